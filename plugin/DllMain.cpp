#include <windows.h>

// The module prepares nothing of its own at load: the HTTP client library's
// global start and the path constants are static objects of their libraries.
BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}
