// Started once per Wine prefix before the tests, with its output going
// nowhere: it makes Wine start its service processes, the desktop (a window)
// and the RPC service (COM), so that none of them becomes a child of a test
// program that ctest waits on.
#include <windows.h>
#include <objbase.h>

int main() {
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (window) DestroyWindow(window);
    if (SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        GUID guid;
        CoCreateGuid(&guid);
        CoUninitialize();
    }
    return 0;
}
