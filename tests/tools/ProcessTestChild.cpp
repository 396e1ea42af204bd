// Child program of the process tests. Writes its command line, current folder
// and start options to the file named by BRISOMEL_CHILD_OUT (when set), then
// sleeps for the milliseconds of its first argument (when given).
#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <string>

int main() {
    wchar_t out[1024] = {0};
    if (::GetEnvironmentVariableW(L"BRISOMEL_CHILD_OUT", out, 1024) > 0) {
        wchar_t cwd[1024] = {0};
        ::GetCurrentDirectoryW(1024, cwd);
        STARTUPINFOW startup;
        ::GetStartupInfoW(&startup);
        std::wstring text = std::wstring(::GetCommandLineW()) + L"\n" + cwd + L"\n" +
                            std::to_wstring(startup.dwFlags & STARTF_USESHOWWINDOW) + L" " +
                            std::to_wstring(startup.wShowWindow) + L"\n";
        // Written aside and moved into place, so that a reader never sees half of it.
        std::wstring temp = std::wstring(out) + L".part";
        HANDLE file = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return 2;
        DWORD written = 0;
        ::WriteFile(file, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written, nullptr);
        ::CloseHandle(file);
        ::MoveFileExW(temp.c_str(), out, MOVEFILE_REPLACE_EXISTING);
    }
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (argv && argc > 1)
        ::Sleep(static_cast<DWORD>(std::wcstoul(argv[1], nullptr, 10)));
    ::LocalFree(argv);
    return 0;
}
