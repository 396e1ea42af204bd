// The four folder exports through the loaded DLL.
#include <gtest/gtest.h>

#include <shlobj.h>
#include <wtsapi32.h>

#include <string>
#include <vector>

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

TEST(Folders, OnlyExactlyYesSelectsTheConsoleUser) {
    HANDLE consoleToken = nullptr;
    const bool haveConsoleToken = WTSQueryUserToken(WTSGetActiveConsoleSessionId(), &consoleToken);
    for (const auto& f : Folders()) {
        const std::wstring own = Expected(f.csidl, nullptr);
        ASSERT_FALSE(own.empty()) << f.name;
        for (const wchar_t* off : {L"", L"No", L"yes", L"YES", L"Yes ", L" Yes", L"Yes\t"}) {
            EXPECT_EQ(Written(Call(f.call, off)), own) << f.name << " " << TestEnv::Narrow(off);
        }
        // The console user's folder, or empty when that user's token cannot be had
        // (no LocalSystem): never a fallback to the calling user.
        const std::wstring console = haveConsoleToken ? Expected(f.csidl, consoleToken) : std::wstring();
        EXPECT_EQ(Written(Call(f.call, L"Yes")), console) << f.name;
    }
    if (haveConsoleToken) CloseHandle(consoleToken);
}

TEST(Folders, NullArgumentsWriteNothing) {
    for (const auto& f : Folders()) {
        const std::vector<wchar_t> buffer = Call(f.call, nullptr);
        EXPECT_EQ(std::count(buffer.begin(), buffer.end(), kFill), static_cast<long>(buffer.size())) << f.name;
        f.call(L"No", nullptr);
        f.call(L"Yes", nullptr);
    }
}

// The machine's Start menu programs folder, set to a path of the greatest
// length for the duration of a test and put back afterwards.
class LongCommonPrograms {
public:
    explicit LongCommonPrograms(const std::wstring& path) {
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        DWORD type = 0;
        DWORD size = sizeof old;
        hadOld = RegQueryValueExW(key, kValue, nullptr, &type, reinterpret_cast<BYTE*>(old), &size) ==
                 ERROR_SUCCESS;
        oldType = type;
        oldSize = size;
        RegSetValueExW(key, kValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                       static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
    }
    ~LongCommonPrograms() {
        if (hadOld) RegSetValueExW(key, kValue, 0, oldType, reinterpret_cast<const BYTE*>(old), oldSize);
        else RegDeleteValueW(key, kValue);
        RegCloseKey(key);
    }

private:
    static constexpr const wchar_t* kKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    static constexpr const wchar_t* kValue = L"Common Programs";
    HKEY key = nullptr;
    bool hadOld = false;
    DWORD oldType = 0;
    DWORD oldSize = 0;
    wchar_t old[2048] = {};
};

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
    LongCommonPrograms folder(path);
    if (Expected(CSIDL_COMMON_PROGRAMS, nullptr) != path) GTEST_SKIP() << "the platform does not take the folder";
    const std::vector<wchar_t> buffer = Call(BrisomelModule::Get().GetCommonPrograms, L"No");
    EXPECT_EQ(Written(buffer), path);
    EXPECT_EQ(buffer[259], L'\0');
    EXPECT_EQ(buffer[260], kFill);
}

}  // namespace
