// The four folder exports through the loaded DLL.
#include <gtest/gtest.h>

#include <shlobj.h>
#include <wtsapi32.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/common/import_patch.h"
#include "tests/common/test_env.h"
#include "tests/plugin/BrisomelModule.h"

namespace {

using FolderExport = void(__cdecl*)(const wchar_t*, wchar_t*);

struct Folder {
    const char* name;
    FolderExport call;
    int csidl;
};

std::vector<Folder> Folders() {
    BrisomelModule& dll = BrisomelModule::Get();
    return {{"GetProgramFiles", dll.GetProgramFiles, CSIDL_PROGRAM_FILES},
            {"GetCommonDesktop", dll.GetCommonDesktop, CSIDL_COMMON_DESKTOPDIRECTORY},
            {"GetCommonPrograms", dll.GetCommonPrograms, CSIDL_COMMON_PROGRAMS},
            {"GetLocalAppData", dll.GetLocalAppData, CSIDL_LOCAL_APPDATA}};
}

std::wstring Expected(int csidl, HANDLE token) {
    wchar_t path[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, csidl, token, SHGFP_TYPE_CURRENT, path);
    return path;
}

const wchar_t kFill = L'#';

// Calls the export on a buffer larger than it may write, filled with a mark.
std::vector<wchar_t> Call(FolderExport call, const wchar_t* useConsoleUser) {
    std::vector<wchar_t> buffer(400, kFill);
    call(useConsoleUser, buffer.data());
    return buffer;
}

// The text up to the first 0, and a check that nothing behind that 0 was written.
std::wstring Written(const std::vector<wchar_t>& buffer) {
    const std::wstring text(buffer.data(), std::find(buffer.begin(), buffer.end(), L'\0') - buffer.begin());
    for (std::size_t i = text.size() + 1; i < buffer.size(); ++i) {
        if (buffer[i] != kFill) {
            ADD_FAILURE() << "written behind the terminator at " << i;
            break;
        }
    }
    return text;
}

// A shell folder of the prefix's registry (a "User Shell Folders" value under
// root\hive), set to path for the duration of a test and put back afterwards.
class ShellFolderValue {
public:
    ShellFolderValue(HKEY root, const std::wstring& hive, const wchar_t* value, const std::wstring& path)
        : value(value) {
        const std::wstring name = hive.empty() ? kKey : hive + L"\\" + kKey;
        RegCreateKeyExW(root, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        DWORD type = 0;
        DWORD size = sizeof old;
        hadOld = RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<BYTE*>(old), &size) ==
                 ERROR_SUCCESS;
        oldType = type;
        oldSize = size;
        RegSetValueExW(key, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                       static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
    }
    ~ShellFolderValue() {
        if (hadOld) RegSetValueExW(key, value, 0, oldType, reinterpret_cast<const BYTE*>(old), oldSize);
        else RegDeleteValueW(key, value);
        RegCloseKey(key);
    }

private:
    static constexpr const wchar_t* kKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    const wchar_t* value;
    HKEY key = nullptr;
    bool hadOld = false;
    DWORD oldType = 0;
    DWORD oldSize = 0;
    wchar_t old[2048] = {};
};

// Under the test platform any process gets its own token from the console
// session's token query, so the console-user path would look like the
// caller's. The module's imports of the token query, the console session,
// the folder lookup and CloseHandle are replaced here: the query answers as
// the fixture says, and the other three are recorded and passed through.
class ConsoleUser : public testing::Test {
protected:
    static constexpr DWORD kConsoleSession = 5;

    void SetUp() override {
        calls = Calls{};
        ASSERT_TRUE(query.Active());
        ASSERT_TRUE(session.Active());
        ASSERT_TRUE(lookup.Active());
        ASSERT_TRUE(close.Active());
        realLookup = lookup.Original<decltype(&SHGetFolderPathW)>();
        realClose = close.Original<decltype(&CloseHandle)>();
    }

    struct Lookup {
        int csidl;
        HANDLE token;
        DWORD flags;
    };
    struct Calls {
        bool querySucceeds = false;
        HANDLE handedOver = nullptr;  // what a successful query gives
        bool handedOverIsReal = false;  // else CloseHandle must not see it
        std::vector<DWORD> querySessions;
        std::vector<Lookup> lookups;
        int closesOfHandedOver = 0;
    };
    static Calls calls;

private:
    static BOOL WINAPI Query(ULONG sessionId, PHANDLE token) {
        calls.querySessions.push_back(sessionId);
        if (!calls.querySucceeds) {
            SetLastError(ERROR_PRIVILEGE_NOT_HELD);
            return FALSE;
        }
        *token = calls.handedOver;
        return TRUE;
    }
    static DWORD WINAPI Session() { return kConsoleSession; }
    static HRESULT WINAPI FolderPath(HWND window, int csidl, HANDLE token, DWORD flags, LPWSTR path) {
        calls.lookups.push_back({csidl, token, flags});
        return realLookup(window, csidl, token, flags, path);
    }
    static BOOL WINAPI Close(HANDLE handle) {
        if (calls.handedOver != nullptr && handle == calls.handedOver) {
            ++calls.closesOfHandedOver;
            if (!calls.handedOverIsReal)
                return TRUE;
        }
        return realClose(handle);
    }

    static decltype(&SHGetFolderPathW) realLookup;
    static decltype(&CloseHandle) realClose;

    HMODULE dll = BrisomelModule::Get().Handle();
    TestEnv::ImportPatch query{"WTSQueryUserToken", reinterpret_cast<const void*>(&Query), dll};
    TestEnv::ImportPatch session{"WTSGetActiveConsoleSessionId", reinterpret_cast<const void*>(&Session), dll};
    TestEnv::ImportPatch lookup{"SHGetFolderPathW", reinterpret_cast<const void*>(&FolderPath), dll};
    TestEnv::ImportPatch close{"CloseHandle", reinterpret_cast<const void*>(&Close), dll};
};

ConsoleUser::Calls ConsoleUser::calls;
decltype(&SHGetFolderPathW) ConsoleUser::realLookup = nullptr;
decltype(&CloseHandle) ConsoleUser::realClose = nullptr;

TEST_F(ConsoleUser, OnlyExactlyYesAsksForTheConsoleSessionsToken) {
    // A query that would succeed, so that a switch taken wrongly shows.
    calls.querySucceeds = true;
    calls.handedOver = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-1));
    for (const auto& f : Folders()) {
        const std::wstring own = Expected(f.csidl, nullptr);
        ASSERT_FALSE(own.empty()) << f.name;
        for (const wchar_t* off : {L"", L"No", L"yes", L"YES", L"Yes ", L" Yes", L"Yes\t", L"Ye"}) {
            SCOPED_TRACE(std::string(f.name) + " \"" + TestEnv::Narrow(off) + "\"");
            calls.lookups.clear();
            EXPECT_EQ(Written(Call(f.call, off)), own);
            EXPECT_TRUE(calls.querySessions.empty());
            ASSERT_EQ(calls.lookups.size(), 1u);
            EXPECT_EQ(calls.lookups[0].csidl, f.csidl);
            EXPECT_EQ(calls.lookups[0].token, nullptr);
            EXPECT_EQ(calls.lookups[0].flags, static_cast<DWORD>(SHGFP_TYPE_CURRENT));
        }
        calls.querySessions.clear();
        Call(f.call, L"Yes");
        EXPECT_EQ(calls.querySessions, std::vector<DWORD>{kConsoleSession}) << f.name;
        calls.querySessions.clear();
    }
}

TEST_F(ConsoleUser, AFailedQueryGivesTheEmptyTextAndNoLookup) {
    calls.querySucceeds = false;
    for (const auto& f : Folders()) {
        calls.lookups.clear();
        const std::vector<wchar_t> buffer = Call(f.call, L"Yes");
        EXPECT_EQ(Written(buffer), L"") << f.name;
        EXPECT_TRUE(calls.lookups.empty()) << f.name;
    }
    EXPECT_EQ(calls.querySessions.size(), Folders().size());
}

// Two tokens: the default user's pseudo token, whose local application data
// folder the platform reads from the default user's registry (set here to a
// folder of its own, unlike the caller's), and a real token handle, which
// must be closed.
TEST_F(ConsoleUser, TheFolderIsLookedUpWithTheHandedOverTokenWhichIsClosedOnce) {
    const HANDLE defaultUser = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-1));
    const std::wstring defaultsFolder = TestEnv::MakeTempDir(L"folders-default-user");
    ShellFolderValue defaults(HKEY_USERS, L".Default", L"Local AppData", defaultsFolder);
    HANDLE own = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE | TOKEN_IMPERSONATE, &own));
    struct Token {
        const char* name;
        HANDLE handle;
        bool real;
    };
    ASSERT_EQ(Expected(CSIDL_LOCAL_APPDATA, defaultUser), defaultsFolder);
    ASSERT_NE(Expected(CSIDL_LOCAL_APPDATA, nullptr), defaultsFolder);
    for (const Token& token : {Token{"default user", defaultUser, false}, Token{"own token", own, true}}) {
        for (const auto& f : Folders()) {
            SCOPED_TRACE(std::string(token.name) + " " + f.name);
            HANDLE handle = token.handle;
            if (token.real) {
                ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), &handle, 0, FALSE,
                                            DUPLICATE_SAME_ACCESS));
            }
            calls = Calls{};
            calls.querySucceeds = true;
            calls.handedOver = handle;
            calls.handedOverIsReal = token.real;
            const std::wstring expected = Expected(f.csidl, handle);
            ASSERT_FALSE(expected.empty());
            EXPECT_EQ(Written(Call(f.call, L"Yes")), expected);
            ASSERT_EQ(calls.lookups.size(), 1u);
            EXPECT_EQ(calls.lookups[0].csidl, f.csidl);
            EXPECT_EQ(calls.lookups[0].token, handle);
            EXPECT_EQ(calls.lookups[0].flags, static_cast<DWORD>(SHGFP_TYPE_CURRENT));
            EXPECT_EQ(calls.closesOfHandedOver, 1);
            if (token.real) {
                DWORD flags = 0;
                EXPECT_FALSE(GetHandleInformation(handle, &flags)) << "the token was left open";
            }
        }
    }
    CloseHandle(own);
}

TEST(Folders, NullArgumentsWriteNothing) {
    for (const auto& f : Folders()) {
        const std::vector<wchar_t> buffer = Call(f.call, nullptr);
        EXPECT_EQ(std::count(buffer.begin(), buffer.end(), kFill), static_cast<long>(buffer.size())) << f.name;
        f.call(L"No", nullptr);
        f.call(L"Yes", nullptr);
    }
}

TEST(Folders, PathOfTheGreatestLengthIsWrittenWhole) {
    // 259 characters and the terminator: all of MAX_PATH.
    const std::wstring base = TestEnv::MakeTempDir(L"folders");
    std::wstring path = base;
    while (259 - path.size() > 41) path += L"\\" + std::wstring(40, L'd');
    if (259 - path.size() == 1) path.back() = L'\\';  // ends on a folder of one letter more below
    path += std::wstring(259 - path.size(), L'e');
    for (std::size_t i = base.size() + 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == L'\\') CreateDirectoryW(path.substr(0, i).c_str(), nullptr);
    }
    ASSERT_EQ(path.size(), 259u);
    ShellFolderValue folder(HKEY_LOCAL_MACHINE, L"", L"Common Programs", path);
    if (Expected(CSIDL_COMMON_PROGRAMS, nullptr) != path) GTEST_SKIP() << "the platform does not take the folder";
    const std::vector<wchar_t> buffer = Call(BrisomelModule::Get().GetCommonPrograms, L"No");
    EXPECT_EQ(Written(buffer), path);
    EXPECT_EQ(buffer[259], L'\0');
    EXPECT_EQ(buffer[260], kFill);
}

}  // namespace
