#include <windows.h>

#include <gmock/gmock.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // A program whose Wine server goes away ends with exit code 0 wherever it
    // was; the runner takes this file as the sign that every test ran.
    wchar_t doneFile[MAX_PATH];
    const DWORD n = GetEnvironmentVariableW(L"BRISOMEL_DONE_FILE", doneFile, MAX_PATH);
    if (result == 0 && n > 0 && n < MAX_PATH) {
        HANDLE h = CreateFileW(doneFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
    return result;
}
