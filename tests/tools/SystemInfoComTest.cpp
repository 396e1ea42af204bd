// GUID texts, shell shortcuts and the media player's version. The library does
// not initialise COM: each test does, on a thread of its own.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>

#include "tests/common/test_env.h"
#include "tools/Shortcut.h"
#include "tools/SystemError.h"
#include "tools/SystemFolders.h"
#include "tools/SystemInfo.h"
#include "tools/WMVersionExtractor.h"

namespace ST = Tools::SystemTools;

namespace {

// COM initialised for the length of one test.
class ComTest : public ::testing::Test {
protected:
    // COM is initialised per thread. SUCCEEDED also accepts S_FALSE, the answer when the thread
    // already has it in this mode; that too must be balanced by the CoUninitialize in TearDown.
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
    void TearDown() override { ::CoUninitialize(); }
};

bool IsGuidText(const std::wstring& text) {
    // 38 characters are 32 hex digits, 4 hyphens and 2 braces. The length is tested first, so
    // front, back and the indexes below are valid.
    if (text.size() != 38 || text.front() != L'{' || text.back() != L'}')
        return false;
    for (std::size_t i = 1; i < 37; ++i) {
        // Digit groups of 8, 4, 4, 4 and 12 follow the brace at index 0, so the first hyphen is at
        // 1 + 8 = 9 and the next at 9 + 1 + 4 = 14.
        const bool hyphen = i == 9 || i == 14 || i == 19 || i == 24;
        const wchar_t c = text[i];
        // A hyphen is required at those places and refused elsewhere, and lower-case digits fail.
        if (hyphen ? c != L'-' : !((c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F')))
            return false;
    }
    return true;
}

}  // namespace

TEST(SystemInfoCom, GuidTextsAreBracedUpperCaseAndNew) {
    std::set<std::wstring> seen;
    for (int i = 0; i < 20; ++i) {
        const std::wstring guid = ST::CreateGuidString();
        EXPECT_TRUE(IsGuidText(guid)) << TestEnv::Narrow(guid);
        seen.insert(guid);
    }
    // The set drops duplicates, so 20 entries mean that no text came twice.
    EXPECT_EQ(seen.size(), 20u);
}

TEST_F(ComTest, ShortcutPointsAtItsTargetAndItsFolder) {
    const std::wstring dir = TestEnv::MakeTempDir(L"SystemInfoShortcut");
    std::wstring target;
    // The test's own executable serves as a target that surely exists; 0 is the success result.
    ASSERT_EQ(ST::GetModulePath(target), 0u);
    const std::wstring link = dir + L"\\test.lnk";
    ASSERT_TRUE(ST::CreateShortcut(link, target, L"A test shortcut"));

    // The link is read back through the shell's own object, so the check does not depend on the
    // library's code.
    IShellLinkW* shell = nullptr;
    ASSERT_TRUE(SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                             reinterpret_cast<void**>(&shell))));
    IPersistFile* file = nullptr;
    ASSERT_TRUE(SUCCEEDED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))));
    // From here on the checks are EXPECT, so a failed one still reaches the Release calls. Both
    // interfaces have to be released before TearDown closes COM.
    EXPECT_TRUE(SUCCEEDED(file->Load(link.c_str(), STGM_READ)));
    wchar_t text[1024] = {0};
    EXPECT_TRUE(SUCCEEDED(shell->GetPath(text, 1024, nullptr, 0)));
    EXPECT_EQ(_wcsicmp(text, target.c_str()), 0) << TestEnv::Narrow(text);
    EXPECT_TRUE(SUCCEEDED(shell->GetWorkingDirectory(text, 1024)));
    // The working folder is the target up to its last backslash, without it: C:\a\b.exe gives
    // C:\a. Case is ignored, as Windows does for paths.
    EXPECT_EQ(_wcsicmp(text, target.substr(0, target.rfind(L'\\')).c_str()), 0) << TestEnv::Narrow(text);
    EXPECT_TRUE(SUCCEEDED(shell->GetDescription(text, 1024)));
    EXPECT_STREQ(text, L"A test shortcut");
    file->Release();
    shell->Release();
}

TEST_F(ComTest, ShortcutIntoAMissingFolderFails) {
    const std::wstring dir = TestEnv::MakeTempDir(L"SystemInfoShortcutMissing");
    EXPECT_FALSE(ST::CreateShortcut(dir + L"\\missing\\test.lnk", L"C:\\windows\\notepad.exe", L""));
}

TEST(SystemInfoCom, ShortcutWithoutComFails) {
    // Starts as true, so the false checked below can only come from the call. The new thread has
    // not initialised COM, and join makes its result readable here.
    bool made = true;
    std::thread([&] { made = ST::CreateShortcut(L"C:\\never.lnk", L"C:\\windows\\notepad.exe", L""); }).join();
    EXPECT_FALSE(made);
}

// This platform has the media player object; its failure to be created is
// shown without COM below.
TEST_F(ComTest, MediaPlayerVersionIsTheObjectsVersionText) {
    const std::wstring version = ST::GetMediaPlayerVersion();
    EXPECT_FALSE(version.empty());
    ST::WMVersionExtractor extractor;
    EXPECT_EQ(extractor.GetVersion(), version);
    // A second call on the same object has to give the same text again.
    EXPECT_EQ(extractor.GetVersion(), version);
}

TEST(SystemInfoCom, MediaPlayerWithoutComThrowsTheFailedResult) {
    long result = 0;
    bool threw = false;
    // The exception has to be caught inside the thread: one that leaves a thread's function ends
    // the whole program.
    std::thread([&] {
        try {
            ST::GetMediaPlayerVersion();
        } catch (const ST::SystemError& e) {
            threw = true;
            // The pointer is null when the exception carries no result code; result then stays 0
            // and the last check fails.
            if (const long* hr = boost::get_error_info<ST::ErrorInfo>(e))
                result = *hr;
            EXPECT_NE(boost::get_error_info<boost::throw_function>(e), nullptr);
            EXPECT_NE(boost::get_error_info<boost::throw_line>(e), nullptr);
        }
    }).join();
    EXPECT_TRUE(threw);
    EXPECT_EQ(result, static_cast<long>(CO_E_NOTINITIALIZED));
}
