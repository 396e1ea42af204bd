// Finding the tests' own child by name and ending it by id.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/common/import_patch.h"
#include "tests/tools/ProcessTestSupport.h"
#include "tools/ProcessList.h"

namespace ST = Tools::SystemTools;

namespace {

bool Contains(const std::vector<std::uint32_t>& ids, DWORD id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// A sleeping child of this test; ended here if the test did not end it.
class RunningChild : public ::testing::Test {
protected:
    void SetUp() override {
        ZeroMemory(&child_, sizeof(child_));
        std::wstring line = L"\"" + ProcessTest::ChildPath() + L"\" 60000";
        STARTUPINFOW startup;
        ZeroMemory(&startup, sizeof(startup));
        startup.cb = sizeof(startup);
        ::SetEnvironmentVariableW(L"BRISOMEL_CHILD_OUT", nullptr);
        ASSERT_TRUE(::CreateProcessW(ProcessTest::ChildPath().c_str(), &line[0], nullptr, nullptr, FALSE,
                                     0, nullptr, nullptr, &startup, &child_));
    }
    void TearDown() override {
        if (!child_.hProcess)
            return;
        if (::WaitForSingleObject(child_.hProcess, 0) == WAIT_TIMEOUT) {
            ::TerminateProcess(child_.hProcess, 1);
            ::WaitForSingleObject(child_.hProcess, 10000);
        }
        ::CloseHandle(child_.hThread);
        ::CloseHandle(child_.hProcess);
    }

    PROCESS_INFORMATION child_;
};

}  // namespace

TEST_F(RunningChild, FoundByEitherNameIgnoringCaseThenEndedWithCodeZero) {
    std::vector<std::uint32_t> ids;
    ST::FindProcessesByName(L"TOOLS_PROCESS_CHILD.EXE", L"none.exe", ids);
    EXPECT_TRUE(Contains(ids, child_.dwProcessId));
    ST::FindProcessesByName(L"none.exe", L"Tools_Process_Child.exe", ids);
    EXPECT_TRUE(Contains(ids, child_.dwProcessId));
    // Only matches are listed.
    std::vector<std::uint32_t> ours;
    ST::FindProcessesByName(L"tools_process_test.exe", L"none.exe", ours);
    EXPECT_TRUE(Contains(ours, ::GetCurrentProcessId()));
    EXPECT_FALSE(Contains(ours, child_.dwProcessId));

    ST::TerminateProcessById(child_.dwProcessId);
    ASSERT_EQ(::WaitForSingleObject(child_.hProcess, 10000), WAIT_OBJECT_0);
    DWORD code = 1;
    ASSERT_TRUE(::GetExitCodeProcess(child_.hProcess, &code));
    EXPECT_EQ(code, 0u);
}

TEST(ProcessList, NoMatchEmptiesTheList) {
    std::vector<std::uint32_t> ids = {1, 2, 3};
    ST::FindProcessesByName(L"no-such-program.exe", L"no-such-program-either.exe", ids);
    EXPECT_TRUE(ids.empty());
}

// The platform lists a process that is still being started without a name;
// an empty name (no second name wanted) must not pick it up.
TEST_F(RunningChild, EmptyNamesMatchNoProcess) {
    std::vector<std::uint32_t> ids = {1};
    ST::FindProcessesByName(L"", L"", ids);
    EXPECT_TRUE(ids.empty());
    ST::FindProcessesByName(L"tools_process_child.exe", L"", ids);
    EXPECT_TRUE(Contains(ids, child_.dwProcessId));
}

namespace {

// While it lives, this program's OpenProcess records the ids it is asked for
// and then does its work.
class OpenProcessSpy {
public:
    OpenProcessSpy() : patch_("OpenProcess", reinterpret_cast<const void*>(&Open)) {
        ids_.clear();
        original_ = patch_.Original<Function>();
    }
    bool Active() const { return patch_.Active(); }
    const std::vector<DWORD>& Ids() const { return ids_; }

private:
    typedef HANDLE(WINAPI* Function)(DWORD, BOOL, DWORD);
    static HANDLE WINAPI Open(DWORD access, BOOL inherit, DWORD id) {
        ids_.push_back(id);
        return original_(access, inherit, id);
    }
    static inline std::vector<DWORD> ids_;
    static inline Function original_ = nullptr;
    TestEnv::ImportPatch patch_;
};

}  // namespace

// Id 0 is the idle process of the system: it is never opened (this platform
// would refuse to open it anyway, with ERROR_INVALID_PARAMETER). Any other id is.
TEST_F(RunningChild, EndingIdZeroOpensNothing) {
    OpenProcessSpy spy;
    ASSERT_TRUE(spy.Active());
    ST::TerminateProcessById(0);
    EXPECT_TRUE(spy.Ids().empty());
    EXPECT_EQ(::WaitForSingleObject(child_.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    ST::TerminateProcessById(child_.dwProcessId);
    EXPECT_EQ(spy.Ids(), std::vector<DWORD>{child_.dwProcessId});
    EXPECT_EQ(::WaitForSingleObject(child_.hProcess, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
}
