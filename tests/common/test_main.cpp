#include <windows.h>

#include <gmock/gmock.h>

// What a program answers when every test that ran passed but some skipped
// (ctest's SKIP_RETURN_CODE, see BrisomelTesting.cmake): a skipped test must not
// count as passed, and a failure must not hide behind a skip.
const int kSkippedExitCode = 77;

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
    if (result == 0 && ::testing::UnitTest::GetInstance()->skipped_test_count() > 0)
        return kSkippedExitCode;
    return result;
}
