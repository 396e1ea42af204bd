// The shell delete refuses roots and whatever else would make the shell delete
// outside what the text names. Shown on a scratch drive: a folder of the test
// that Wine's mount manager presents as a drive of its own, so that a root that
// got through would cost only the test's own files.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/common/import_patch.h"
#include "tests/common/test_env.h"
#include "tests/tools/FileOperationsTestDir.h"
#include "tests/tools/WineDrives.h"
#include "tools/DirectoryDeletion.h"

namespace FT = Tools::FileTools;

namespace {

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Makes a folder the process's current folder while it lives and restores the
// one before, also when a test ends at a failed assertion.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::wstring& folder) {
        const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
        std::vector<wchar_t> old(size + 1);
        if (size && ::GetCurrentDirectoryW(size + 1, old.data()))
            old_ = old.data();
        set_ = !old_.empty() && ::SetCurrentDirectoryW(folder.c_str());
    }
    ~CurrentFolder() {
        if (set_)
            ::SetCurrentDirectoryW(old_.c_str());
    }
    bool IsSet() const { return set_; }

private:
    std::wstring old_;
    bool set_ = false;
};

// Files for the current folder: what a shell that lost the path it walks
// would delete.
void MakeCurrentFolderFiles(const std::wstring& folder) {
    ASSERT_TRUE(::CreateDirectoryW((folder + L"\\keep").c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW((folder + L"\\keep\\inner").c_str(), nullptr));
    ASSERT_NO_FATAL_FAILURE(MakeFile(folder + L"\\t.txt"));
    ASSERT_NO_FATAL_FAILURE(MakeFile(folder + L"\\keep\\inner\\k.txt"));
}

bool CurrentFolderFilesThere(const std::wstring& folder) {
    return Exists(folder + L"\\t.txt") && Exists(folder + L"\\keep\\inner\\k.txt");
}

// Creates the levels of the folders below folder (a relative path) that are
// missing, in the long form, which takes paths of any length, and x.txt in the
// last.
void MakeLongTree(const std::wstring& folder, const std::wstring& below) {
    const std::wstring lp = L"\\\\?\\";
    for (std::wstring::size_type end = below.find(L'\\');; end = below.find(L'\\', end + 1)) {
        const std::wstring level = lp + folder + L"\\" + below.substr(0, end);
        ASSERT_TRUE(::CreateDirectoryW(level.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS)
            << TestEnv::Narrow(level);
        if (end == std::wstring::npos)
            break;
    }
    ASSERT_NO_FATAL_FAILURE(MakeFile(lp + folder + L"\\" + below + L"\\x.txt"));
}

// Twelve folders of 22 characters below deep: on a drive, 'R:\sub\' and these
// make a path of 287 characters.
std::wstring TwelveFoldersBelowDeep() {
    std::wstring below = L"deep";
    for (int level = 0; level < 12; ++level)
        below += L"\\" + std::wstring(22, L'N');
    return below;
}

// A fresh folder of the test (folder_), seen as the root of a fixed drive
// (letter_). Skipped where no such drive can be made.
class ShellDeleteOnAScratchDrive : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = MakeFileTestDir(TestEnv::Widen(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        const std::string unixFolder = TestEnv::UnixPathOf(folder_);
        if (unixFolder.empty())
            GTEST_SKIP() << "the test folder is not on Wine's Unix root drive";
        letter_ = TestEnv::DefineFreeUnixDrive(DRIVE_FIXED, unixFolder);
        if (!letter_)
            GTEST_SKIP() << "no scratch drive can be defined here";
        drive_ = std::wstring(1, letter_) + L":";
        // The drive must show the test's folder and nothing else.
        ASSERT_NO_FATAL_FAILURE(MakeFile(folder_ + L"\\marker"));
        ASSERT_TRUE(Exists(drive_ + L"\\marker"));
    }
    // Presents another folder of the test as the scratch drive.
    void PresentAs(const std::wstring& folder) {
        ASSERT_TRUE(TestEnv::DefineUnixDrive(letter_, DRIVE_FIXED, TestEnv::UnixPathOf(folder)));
    }
    void TearDown() override {
        if (letter_)
            TestEnv::DefineUnixDrive(letter_, DRIVE_NO_ROOT_DIR, std::string());
    }

    std::wstring folder_;
    std::wstring drive_;
    wchar_t letter_ = 0;
};

TEST_F(ShellDeleteOnAScratchDrive, RootsAreRefusedAndNothingIsDeleted) {
    ASSERT_TRUE(::CreateDirectoryW((folder_ + L"\\sub").c_str(), nullptr));
    MakeFile(folder_ + L"\\sub\\inner");
    const std::wstring& d = drive_;
    std::wstring lower = d;
    lower[0] = static_cast<wchar_t>(lower[0] | 0x20);
    const std::wstring roots[] = {d + L"\\",          d,                  d + L"/",           d + L"\\\\",
                                  d + L"/\\",         lower + L"\\",      L"\\\\?\\" + d + L"\\", L"\\\\?\\" + d,
                                  L"\\\\.\\" + d,     d + L"\\.",         d + L"\\sub\\..",   d + L"\\ .",
                                  d + L"\\sub\\..\\"};
    for (const std::wstring& root : roots) {
        EXPECT_EQ(FT::ShellDelete(root), ERROR_ACCESS_DENIED) << TestEnv::Narrow(root);
        ASSERT_TRUE(Exists(folder_ + L"\\marker")) << TestEnv::Narrow(root);
        ASSERT_TRUE(Exists(folder_ + L"\\sub\\inner")) << TestEnv::Narrow(root);
    }

    // The root of the current drive, and the drive's current folder, on the scratch drive.
    wchar_t old[MAX_PATH];
    ASSERT_NE(::GetCurrentDirectoryW(MAX_PATH, old), 0u);
    ASSERT_TRUE(::SetCurrentDirectoryW((d + L"\\sub").c_str()));
    const int backslash = FT::ShellDelete(L"\\");
    const int slash = FT::ShellDelete(L"/");
    const int parent = FT::ShellDelete(L"..");
    const int current = FT::ShellDelete(d);
    ::SetCurrentDirectoryW(old);
    EXPECT_EQ(backslash, ERROR_ACCESS_DENIED);
    EXPECT_EQ(slash, ERROR_ACCESS_DENIED);
    EXPECT_EQ(parent, ERROR_ACCESS_DENIED);
    EXPECT_EQ(current, ERROR_ACCESS_DENIED);
    EXPECT_TRUE(Exists(folder_ + L"\\marker"));
    EXPECT_TRUE(Exists(folder_ + L"\\sub\\inner"));

    // Below the root the shell deletes as before.
    EXPECT_EQ(FT::ShellDelete(d + L"\\sub\\"), 0);
    EXPECT_FALSE(Exists(folder_ + L"\\sub"));
    EXPECT_TRUE(Exists(folder_ + L"\\marker"));
}

// The shell reads '*' and '?' as patterns anywhere in the path, and the text
// after a NUL as a further entry: such texts are refused, as are the forms of
// the drive's current folder that resolve like the bare drive letter. Every file
// of the drive is still there after each.
TEST_F(ShellDeleteOnAScratchDrive, PatternsNulsAndCurrentFolderFormsAreRefused) {
    ASSERT_TRUE(::CreateDirectoryW((folder_ + L"\\sub").c_str(), nullptr));
    MakeFile(folder_ + L"\\sub\\inner");
    const std::wstring& d = drive_;
    auto allThere = [this] {
        return Exists(folder_ + L"\\marker") && Exists(folder_ + L"\\sub\\inner");
    };
    std::wstring secondEntry = d + L"\\sub\\inner";
    secondEntry.push_back(L'\0');
    secondEntry += d + L"\\";
    const std::wstring anywhere[] = {d + L"\\*",          d + L"\\sub\\..\\*", d + L"\\*.*",
                                     d + L"\\su?",        d + L"\\sub\\inn*r",   d + L"\\s*\\inner",
                                     L"\\\\?\\" + d + L"\\*", secondEntry};
    for (const std::wstring& path : anywhere) {
        EXPECT_EQ(FT::ShellDelete(path), ERROR_ACCESS_DENIED) << TestEnv::Narrow(path);
        ASSERT_TRUE(allThere()) << TestEnv::Narrow(path);
    }

    // With the current folder on the drive, 'Q:' names that folder; so do these.
    const std::wstring currentFolder[] = {L"\\*", L"*", d + L".", d + L" ", d + L"...", d + L"sub\\..", d + L"*"};
    wchar_t old[MAX_PATH];
    ASSERT_NE(::GetCurrentDirectoryW(MAX_PATH, old), 0u);
    for (const std::wstring& path : currentFolder) {
        ASSERT_TRUE(::SetCurrentDirectoryW((d + L"\\sub").c_str()));
        const int answer = FT::ShellDelete(path);
        ::SetCurrentDirectoryW(old);
        EXPECT_EQ(answer, ERROR_ACCESS_DENIED) << TestEnv::Narrow(path);
        ASSERT_TRUE(allThere()) << TestEnv::Narrow(path);
    }

    // A NUL that only ends the text changes nothing: the entry goes.
    std::wstring ended = d + L"\\sub\\inner";
    ended.push_back(L'\0');
    EXPECT_EQ(FT::ShellDelete(ended), 0);
    EXPECT_FALSE(Exists(folder_ + L"\\sub\\inner"));
    EXPECT_TRUE(Exists(folder_ + L"\\sub"));
    EXPECT_TRUE(Exists(folder_ + L"\\marker"));
    // The '?' of the long-path prefix is no pattern.
    EXPECT_EQ(FT::ShellDelete(L"\\\\?\\" + d + L"\\sub"), 0);
    EXPECT_FALSE(Exists(folder_ + L"\\sub"));
    EXPECT_TRUE(Exists(folder_ + L"\\marker"));
}

// What a row of the table below leaves gone of its tree.
enum class Gone { Nothing, Sub, Deep, Other };
// What the row puts into sub beside its own files: a folder link to a folder
// off the drive (made on the Linux side under Wine), a folder or a file made
// here, a file made on the Linux side (a name that Windows cannot make), or a
// folder below deep whose path no longer fits in MAX_PATH, or the row's folders
// (name: a path below sub) made at any length, with x.txt in the last.
enum class Extra { None, Link, Folder, File, HostFile, LongFolder, LongTree };
const int kSomeError = -1;  // a row answer: any code but 0

int WINAPI ShellThatDeletesNothing(LPSHFILEOPSTRUCTW) { return 0; }

// The shell reads dots, prefixes and some names otherwise than the system does,
// walks into folder links, and answers 0 for some texts that it did not delete:
// each row shows one such case. Every row gets a fresh tree as the
// drive: R:\marker, R:\a.txt, R:\other\f.txt, R:\sub\f.txt, R:\sub\deep\g.txt and
// the row's extra; a folder off the drive holds t.txt and od\u.txt. The process's
// current folder is another one off the drive, with t.txt and keep\inner\k.txt.
// After each row all of it is there but what the row names.
TEST_F(ShellDeleteOnAScratchDrive, DeletesNothingOutsideWhatItNames) {
    const std::wstring& r = drive_;
    wchar_t device[MAX_PATH] = {};
    ASSERT_NE(::QueryDosDeviceW(r.c_str(), device, MAX_PATH), 0u);
    wchar_t volume[MAX_PATH] = {};
    const std::wstring volumeSub =
        ::GetVolumeNameForVolumeMountPointW((r + L"\\").c_str(), volume, MAX_PATH)
            ? std::wstring(volume) + L"sub"
            : L"\\\\?\\Volume{00000000-0000-0000-0000-000000000000}\\sub";
    const std::wstring longLeaf = L"\\sub\\deep\\" + std::wstring(200, L'n') + L"\\" + std::wstring(60, L'm');
    const std::wstring lp = L"\\\\?\\";
    // Trees whose longest full path on the drive has a given length: a folder
    // of 260 characters; folders whose x.txt has 260 and 259; twelve folders
    // of 22 characters below deep (287; their x.txt 293).
    const std::wstring sub = r + L"\\sub\\";
    const std::wstring::size_type xTxt = std::wcslen(L"\\x.txt");
    const std::wstring folderOf260(260 - sub.size(), L'D');
    const std::wstring fileOf260(260 - sub.size() - xTxt, L'D');
    const std::wstring fileOf259(259 - sub.size() - xTxt, L'D');
    const std::wstring nested = TwelveFoldersBelowDeep();
    struct Row {
        std::wstring path;
        Extra extra;
        const wchar_t* name;
        int answer;
        Gone gone;
        bool shellDeletesNothing;
    } const rows[] = {
        {r + L"\\sub\\...", Extra::Link, nullptr, ERROR_ACCESS_DENIED, Gone::Nothing, false},
        {r + L"\\sub\\...", Extra::None, nullptr, 0, Gone::Sub, false},  // read as R:\sub
        {r + L"\\sub\\....", Extra::Link, nullptr, ERROR_ACCESS_DENIED, Gone::Nothing, false},
        {r + L"/sub/...", Extra::Link, nullptr, ERROR_ACCESS_DENIED, Gone::Nothing, false},
        {r + L"\\sub\\deep\\...\\...", Extra::Link, nullptr, ERROR_ACCESS_DENIED, Gone::Nothing, false},
        {r + L"\\sub\\...\\other", Extra::Link, nullptr, ERROR_ACCESS_DENIED, Gone::Nothing, false},
        {r + L"\\sub", Extra::Folder, L"..other", ERROR_ACCESS_DENIED, Gone::Nothing, false},
        {r + L"\\sub", Extra::File, L"..a.txt", ERROR_ACCESS_DENIED, Gone::Nothing, false},
        {r + L"\\sub", Extra::HostFile, L"x\\..\\..\\a.txt", ERROR_ACCESS_DENIED, Gone::Nothing, false},
        {r + L"\\sub", Extra::HostFile, L"f.txt.", ERROR_ACCESS_DENIED, Gone::Nothing, false},
        {r + L"\\sub", Extra::HostFile, L"a*b", ERROR_ACCESS_DENIED, Gone::Nothing, false},
        {r + L"\\sub", Extra::HostFile, L"nul", ERROR_ACCESS_DENIED, Gone::Nothing, false},
        {r + L"\\sub", Extra::Link, nullptr, ERROR_ACCESS_DENIED, Gone::Nothing, false},
        {r + L"\\sub\\link", Extra::Link, nullptr, ERROR_ACCESS_DENIED, Gone::Nothing, false},
        {lp + r + L"\\sub\\.\\deep", Extra::Link, nullptr, 0, Gone::Deep, false},
        {L"\\\\.\\" + r + L"\\sub\\.\\deep", Extra::Link, nullptr, 0, Gone::Deep, false},
        {lp + r + L"\\sub\\..\\other", Extra::Link, nullptr, 0, Gone::Other, false},
        {lp + r + L"\\sub\\deep.", Extra::Link, nullptr, ERROR_ACCESS_DENIED, Gone::Nothing, false},
        {lp + r + L"\\no-such-folder", Extra::Link, nullptr, kSomeError, Gone::Nothing, false},
        {lp + L"GLOBALROOT\\DosDevices\\" + r + L"\\sub", Extra::Link, nullptr, ERROR_ACCESS_DENIED, Gone::Nothing, false},
        {lp + L"GLOBALROOT" + device + L"\\sub", Extra::Link, nullptr, ERROR_ACCESS_DENIED, Gone::Nothing, false},
        {volumeSub, Extra::Link, nullptr, ERROR_ACCESS_DENIED, Gone::Nothing, false},
        {r + longLeaf, Extra::LongFolder, nullptr, ERROR_FILENAME_EXCED_RANGE, Gone::Nothing, false},
        {r + L"\\sub", Extra::LongTree, folderOf260.c_str(), ERROR_FILENAME_EXCED_RANGE, Gone::Nothing, false},
        {r + L"\\sub", Extra::LongTree, fileOf260.c_str(), ERROR_FILENAME_EXCED_RANGE, Gone::Nothing, false},
        {r + L"\\sub", Extra::LongTree, fileOf259.c_str(), 0, Gone::Sub, false},
        {r + L"\\sub", Extra::LongTree, nested.c_str(), ERROR_FILENAME_EXCED_RANGE, Gone::Nothing, false},
        {r + L"\\sub\\deep", Extra::Link, nullptr, ERROR_FILE_EXISTS, Gone::Nothing, true},
    };
    int n = 0;
    for (const Row& row : rows) {
        std::string shown = TestEnv::Narrow(row.path);
        if (row.extra == Extra::LongTree)
            shown += " with a tree down to " + std::to_string(sub.size() + std::wcslen(row.name) + xTxt) + " characters";
        else if (row.name)
            shown += " with " + TestEnv::Narrow(row.name);
        SCOPED_TRACE(shown);
        const std::wstring tree = MakeFileTestDir(L"ShellDeleteRow" + std::to_wstring(++n));
        const std::wstring outside = MakeFileTestDir(L"ShellDeleteOffTheDrive" + std::to_wstring(n));
        const std::wstring current = MakeFileTestDir(L"ShellDeleteCurrent" + std::to_wstring(n));
        ASSERT_NO_FATAL_FAILURE(MakeCurrentFolderFiles(current));
        ASSERT_TRUE(::CreateDirectoryW((tree + L"\\other").c_str(), nullptr));
        ASSERT_TRUE(::CreateDirectoryW((tree + L"\\sub").c_str(), nullptr));
        ASSERT_TRUE(::CreateDirectoryW((tree + L"\\sub\\deep").c_str(), nullptr));
        ASSERT_TRUE(::CreateDirectoryW((outside + L"\\od").c_str(), nullptr));
        for (const wchar_t* file : {L"\\marker", L"\\a.txt", L"\\other\\f.txt", L"\\sub\\f.txt", L"\\sub\\deep\\g.txt"})
            ASSERT_NO_FATAL_FAILURE(MakeFile(tree + file));
        ASSERT_NO_FATAL_FAILURE(MakeFile(outside + L"\\t.txt"));
        ASSERT_NO_FATAL_FAILURE(MakeFile(outside + L"\\od\\u.txt"));
        std::unique_ptr<FolderLink> link;
        switch (row.extra) {
        case Extra::Link:
            link.reset(new FolderLink(tree + L"\\sub\\link", outside));
            if (!link->IsLink())
                GTEST_SKIP() << "no folder links here";
            break;
        case Extra::Folder:
            ASSERT_TRUE(::CreateDirectoryW((tree + L"\\sub\\" + row.name).c_str(), nullptr));
            ASSERT_NO_FATAL_FAILURE(MakeFile(tree + L"\\sub\\" + row.name + L"\\in.txt"));
            break;
        case Extra::File:
            ASSERT_NO_FATAL_FAILURE(MakeFile(tree + L"\\sub\\" + row.name));
            break;
        case Extra::HostFile: {
            const std::wstring unixSub = TestEnv::Widen(TestEnv::UnixPathOf(tree + L"\\sub"));
            ASSERT_TRUE(StartUnixCommand(L"/bin/touch \"" + unixSub + L"/" + row.name + L"\""));
            ASSERT_TRUE(WaitUntil([&] {
                const std::vector<std::wstring> names = TestEnv::FolderNames(tree + L"\\sub");
                return std::find(names.begin(), names.end(), row.name) != names.end();
            }));
            break;
        }
        case Extra::LongFolder:
            ASSERT_TRUE(::CreateDirectoryW((lp + tree + longLeaf.substr(0, longLeaf.size() - 61)).c_str(), nullptr));
            ASSERT_TRUE(::CreateDirectoryW((lp + tree + longLeaf).c_str(), nullptr));
            break;
        case Extra::LongTree:
            ASSERT_NO_FATAL_FAILURE(MakeLongTree(tree + L"\\sub", row.name));
            break;
        case Extra::None:
            break;
        }
        ASSERT_NO_FATAL_FAILURE(PresentAs(tree));
        ASSERT_TRUE(Exists(r + L"\\marker"));
        const CurrentFolder inCurrent(current);
        ASSERT_TRUE(inCurrent.IsSet());

        int answer = 0;
        if (row.shellDeletesNothing) {
            TestEnv::ImportPatch shell("SHFileOperationW", reinterpret_cast<const void*>(&ShellThatDeletesNothing));
            ASSERT_TRUE(shell.Active());
            answer = FT::ShellDelete(row.path);
        } else {
            answer = FT::ShellDelete(row.path);
        }
        if (row.answer == kSomeError) {
            EXPECT_NE(answer, 0);
        } else {
            EXPECT_EQ(answer, row.answer);
        }

        EXPECT_TRUE(Exists(tree + L"\\marker"));
        EXPECT_TRUE(Exists(tree + L"\\a.txt"));
        EXPECT_EQ(Exists(tree + L"\\other\\f.txt"), row.gone != Gone::Other);
        EXPECT_EQ(Exists(tree + L"\\other"), row.gone != Gone::Other);
        EXPECT_EQ(Exists(tree + L"\\sub\\f.txt"), row.gone != Gone::Sub);
        EXPECT_EQ(Exists(tree + L"\\sub"), row.gone != Gone::Sub);
        EXPECT_EQ(Exists(tree + L"\\sub\\deep\\g.txt"), row.gone != Gone::Sub && row.gone != Gone::Deep);
        EXPECT_EQ(Exists(tree + L"\\sub\\deep"), row.gone != Gone::Sub && row.gone != Gone::Deep);
        if (row.extra == Extra::Folder) {
            EXPECT_TRUE(Exists(tree + L"\\sub\\" + row.name + L"\\in.txt"));
        }
        if (row.extra == Extra::LongFolder) {
            EXPECT_TRUE(Exists(lp + tree + longLeaf));
        }
        if (row.extra == Extra::LongTree) {
            EXPECT_EQ(Exists(lp + tree + L"\\sub\\" + row.name + L"\\x.txt"), row.gone != Gone::Sub);
        }
        EXPECT_TRUE(CurrentFolderFilesThere(current));
        EXPECT_TRUE(Exists(outside + L"\\t.txt"));
        EXPECT_TRUE(Exists(outside + L"\\od\\u.txt"));
    }
}

// Server, share and volume roots are refused before the shell is asked; none
// of these exists.
TEST(ShellDeleteRoots, ServerShareAndVolumeRootsAreRefused) {
    const wchar_t* const roots[] = {L"\\\\nosuchserver.invalid",
                                    L"\\\\nosuchserver.invalid\\share\\",
                                    L"\\\\?\\UNC\\nosuchserver.invalid\\share",
                                    L"\\\\.\\UNC\\nosuchserver.invalid\\share",
                                    L"\\\\.\\unc\\nosuchserver.invalid\\share\\",
                                    L"//nosuchserver.invalid/share",
                                    L"\\\\?\\Volume{00000000-0000-0000-0000-000000000000}\\"};
    for (const wchar_t* root : roots)
        EXPECT_EQ(FT::ShellDelete(root), ERROR_ACCESS_DENIED) << TestEnv::Narrow(root);
}

// A path too long for the shell makes it walk the current folder instead; with
// the current folder on the drive it walks the drive again at every such path,
// deleting all on it, until the stack runs out. The tree is refused before the
// shell is asked. Last of all, so that a crash hides no other result.
class ShellDeleteWithTheCurrentFolderOnTheDrive : public ShellDeleteOnAScratchDrive {};

TEST_F(ShellDeleteWithTheCurrentFolderOnTheDrive, TooLongATreeIsRefused) {
    ASSERT_TRUE(::CreateDirectoryW((folder_ + L"\\sub").c_str(), nullptr));
    ASSERT_NO_FATAL_FAILURE(MakeLongTree(folder_ + L"\\sub", TwelveFoldersBelowDeep()));
    ASSERT_NO_FATAL_FAILURE(MakeFile(folder_ + L"\\sub\\deep\\g.txt"));
    const CurrentFolder onTheDrive(drive_ + L"\\");
    ASSERT_TRUE(onTheDrive.IsSet());
    EXPECT_EQ(FT::ShellDelete(drive_ + L"\\sub"), ERROR_FILENAME_EXCED_RANGE);
    EXPECT_TRUE(Exists(folder_ + L"\\marker"));
    EXPECT_TRUE(Exists(folder_ + L"\\sub\\deep\\g.txt"));
    EXPECT_TRUE(Exists(L"\\\\?\\" + folder_ + L"\\sub\\" + TwelveFoldersBelowDeep() + L"\\x.txt"));
}

}  // namespace
