#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/import_patch.h"
#include "tests/common/test_env.h"
#include "tests/tools/FileOperationsTestDir.h"
#include "tools/DirectoryCreation.h"
#include "tools/DirectoryDeletion.h"
#include "tools/FileMoving.h"

namespace FT = Tools::FileTools;

namespace {

void WriteFile(const std::wstring& path, const char* text = "x") {
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << TestEnv::Narrow(path);
    DWORD written = 0;
    ::WriteFile(h, text, static_cast<DWORD>(strlen(text)), &written, nullptr);
    ::CloseHandle(h);
}

DWORD Attributes(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()); }
bool IsDir(const std::wstring& path) {
    const DWORD a = Attributes(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}
bool Exists(const std::wstring& path) { return Attributes(path) != INVALID_FILE_ATTRIBUTES; }

class DirectoryTest : public ::testing::Test {
protected:
    // A folder per test: the helper empties only the files of an old one.
    void SetUp() override {
        dir = MakeFileTestDir(TestEnv::Widen(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    }
    std::wstring dir;
};

}  // namespace

TEST_F(DirectoryTest, CreatesMissingLevels) {
    ASSERT_TRUE(::CreateDirectoryW((dir + L"\\a").c_str(), nullptr));
    EXPECT_TRUE(FT::CreateDirectories(dir + L"\\a\\b\\c"));
    EXPECT_TRUE(IsDir(dir + L"\\a\\b\\c"));
    EXPECT_TRUE(FT::CreateDirectories(dir + L"\\a\\b\\c"));   // all there already
    EXPECT_TRUE(FT::CreateDirectories((dir + L"/a/x//y/").c_str()));
    EXPECT_TRUE(IsDir(dir + L"\\a\\x\\y"));
    EXPECT_FALSE(FT::CreateDirectories(static_cast<const wchar_t*>(nullptr)));
    EXPECT_FALSE(FT::CreateDirectories(L""));
}

TEST_F(DirectoryTest, CreatesBelowTheCurrentFolder) {
    wchar_t old[MAX_PATH];
    ASSERT_NE(::GetCurrentDirectoryW(MAX_PATH, old), 0u);
    ASSERT_TRUE(::SetCurrentDirectoryW(dir.c_str()));
    const bool made = FT::CreateDirectories(L"rel\\sub");
    ::SetCurrentDirectoryW(old);
    EXPECT_TRUE(made);
    EXPECT_TRUE(IsDir(dir + L"\\rel\\sub"));
}

TEST_F(DirectoryTest, FileInTheWayFails) {
    ASSERT_TRUE(::CreateDirectoryW((dir + L"\\a").c_str(), nullptr));
    WriteFile(dir + L"\\a\\b");
    EXPECT_FALSE(FT::CreateDirectories(dir + L"\\a\\b\\c"));
    // The last level being a file is no folder either.
    EXPECT_FALSE(FT::CreateDirectories(dir + L"\\a\\b"));
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
}

TEST_F(DirectoryTest, CreatesBeyondTheClassicLimit) {
    std::wstring deep = dir;
    while (deep.size() < 300)
        deep += L"\\level-with-a-long-name";
    EXPECT_TRUE(FT::CreateDirectories(deep));
    EXPECT_TRUE(IsDir(L"\\\\?\\" + deep));
    EXPECT_TRUE(FT::DeleteDirectory(dir + L"\\level-with-a-long-name"));
    EXPECT_FALSE(Exists(dir + L"\\level-with-a-long-name"));
}

TEST_F(DirectoryTest, DeletesTrees) {
    const std::wstring root = dir + L"\\tree";
    ASSERT_TRUE(FT::CreateDirectories(root + L"\\x\\y"));
    ASSERT_TRUE(FT::CreateDirectories(root + L"\\empty"));
    WriteFile(root + L"\\f1");
    WriteFile(root + L"\\x\\f2");
    WriteFile(root + L"\\x\\y\\f3");
    EXPECT_TRUE(FT::DeleteDirectory(root));
    EXPECT_FALSE(Exists(root));
    EXPECT_TRUE(IsDir(dir));

    EXPECT_FALSE(FT::DeleteDirectory(root));          // missing
    EXPECT_FALSE(FT::DeleteDirectory(L""));           // cannot be resolved
    EXPECT_FALSE(FT::DeleteDirectoryTree(L""));
    WriteFile(dir + L"\\plain");
    EXPECT_FALSE(FT::DeleteDirectory(dir + L"\\plain"));  // a file is no folder
    EXPECT_TRUE(Exists(dir + L"\\plain"));
}

TEST_F(DirectoryTest, TrailingSeparatorNamesTheSameFolder) {
    ASSERT_TRUE(FT::CreateDirectories(dir + L"\\t\\u"));
    EXPECT_TRUE(FT::DeleteDirectory(dir + L"\\t\\"));
    EXPECT_FALSE(Exists(dir + L"\\t"));
}

TEST_F(DirectoryTest, ReadOnlyFileStopsTheDelete) {
    const std::wstring root = dir + L"\\ro";
    ASSERT_TRUE(FT::CreateDirectories(root));
    WriteFile(root + L"\\locked");
    ASSERT_TRUE(::SetFileAttributesW((root + L"\\locked").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(FT::DeleteDirectory(root));
    EXPECT_TRUE(Exists(root + L"\\locked"));
    EXPECT_TRUE(IsDir(root));
    ::SetFileAttributesW((root + L"\\locked").c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(FT::DeleteDirectory(root));
}

// A folder that is itself a link is removed as a link or, where the system
// hands out its target in place of the link (a link made on the Linux side
// under Wine), kept with a false answer; its target and everything in it stay
// either way, an empty target too.
TEST_F(DirectoryTest, FolderThatIsALinkIsNeverEntered) {
    const std::wstring full = dir + L"\\full", empty = dir + L"\\empty";
    ASSERT_TRUE(FT::CreateDirectories(full + L"\\sub"));
    ASSERT_TRUE(FT::CreateDirectories(empty));
    WriteFile(full + L"\\keep");
    WriteFile(full + L"\\sub\\inner");
    struct Case {
        const wchar_t* name;
        const std::wstring* target;
        bool (*remove)(const std::wstring&);
    } const cases[] = {{L"tree-full", &full, &FT::DeleteDirectoryTree},
                       {L"tree-empty", &empty, &FT::DeleteDirectoryTree},
                       {L"long-full", &full, &FT::DeleteDirectory},
                       {L"long-empty", &empty, &FT::DeleteDirectory}};
    for (const Case& c : cases) {
        const std::wstring linkPath = dir + L"\\" + c.name;
        FolderLink link(linkPath, *c.target);
        if (!link.IsLink())
            GTEST_SKIP() << "no folder links here (" << TestEnv::Narrow(c.name) << ")";
        const bool removed = c.remove(linkPath);
        if (link.MadeOnTheHost()) {
            EXPECT_FALSE(removed) << TestEnv::Narrow(c.name);
            EXPECT_TRUE(link.IsLink()) << TestEnv::Narrow(c.name);
        } else {
            EXPECT_TRUE(removed) << TestEnv::Narrow(c.name);
            EXPECT_FALSE(Exists(linkPath)) << TestEnv::Narrow(c.name);
        }
        EXPECT_TRUE(Exists(full + L"\\keep")) << TestEnv::Narrow(c.name);
        EXPECT_TRUE(Exists(full + L"\\sub\\inner")) << TestEnv::Narrow(c.name);
        EXPECT_TRUE(IsDir(empty)) << TestEnv::Narrow(c.name);
    }
}

TEST_F(DirectoryTest, LinksInATreeAreNeverEntered) {
    const std::wstring full = dir + L"\\full", empty = dir + L"\\empty", root = dir + L"\\tree";
    ASSERT_TRUE(FT::CreateDirectories(full));
    ASSERT_TRUE(FT::CreateDirectories(empty));
    ASSERT_TRUE(FT::CreateDirectories(root + L"\\plain"));
    WriteFile(full + L"\\keep");
    FolderLink toFull(root + L"\\link-full", full), toEmpty(root + L"\\link-empty", empty);
    if (!toFull.IsLink() || !toEmpty.IsLink())
        GTEST_SKIP() << "no folder links here";
    const bool removed = FT::DeleteDirectory(root);
    if (toFull.MadeOnTheHost() || toEmpty.MadeOnTheHost()) {
        // The first link met stays and stops the delete: the tree stays, with
        // both links.
        EXPECT_FALSE(removed);
        EXPECT_TRUE(IsDir(root));
        EXPECT_TRUE(toFull.IsLink());
        EXPECT_TRUE(toEmpty.IsLink());
    } else {
        EXPECT_TRUE(removed);
        EXPECT_FALSE(Exists(root));
    }
    EXPECT_TRUE(Exists(full + L"\\keep"));
    EXPECT_TRUE(IsDir(empty));
}

namespace {

// Stands in for a file system with reparse points that are no links (the
// placeholders of a cloud-files or a deduplication filter, which hold their own
// content): while it lives, this program's folder searches report the given
// reparse tag for entries of the given name that carry the reparse-point
// attribute, by replacing FindFirstFileW and FindNextFileW in the import table.
class ReparseTagShim {
public:
    ReparseTagShim(const std::wstring& name, DWORD tag)
        : findFirst_("FindFirstFileW", reinterpret_cast<const void*>(&TaggedFindFirst)),
          findNext_("FindNextFileW", reinterpret_cast<const void*>(&TaggedFindNext)) {
        name_ = name;
        tag_ = tag;
        realFindFirst_ = findFirst_.Original<FindFirst>();
        realFindNext_ = findNext_.Original<FindNext>();
    }
    bool Active() const { return findFirst_.Active() && findNext_.Active(); }

private:
    typedef HANDLE(WINAPI* FindFirst)(LPCWSTR, LPWIN32_FIND_DATAW);
    typedef BOOL(WINAPI* FindNext)(HANDLE, LPWIN32_FIND_DATAW);

    static void Tag(WIN32_FIND_DATAW* entry) {
        const bool reparse = (entry->dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        if (reparse && _wcsicmp(entry->cFileName, name_.c_str()) == 0)
            entry->dwReserved0 = tag_;
    }
    static HANDLE WINAPI TaggedFindFirst(LPCWSTR pattern, LPWIN32_FIND_DATAW entry) {
        const HANDLE search = realFindFirst_(pattern, entry);
        if (search != INVALID_HANDLE_VALUE)
            Tag(entry);
        return search;
    }
    static BOOL WINAPI TaggedFindNext(HANDLE search, LPWIN32_FIND_DATAW entry) {
        const BOOL found = realFindNext_(search, entry);
        if (found)
            Tag(entry);
        return found;
    }

    TestEnv::ImportPatch findFirst_;
    TestEnv::ImportPatch findNext_;
    static std::wstring name_;
    static DWORD tag_;
    static FindFirst realFindFirst_;
    static FindNext realFindNext_;
};

std::wstring ReparseTagShim::name_;
DWORD ReparseTagShim::tag_ = 0;
ReparseTagShim::FindFirst ReparseTagShim::realFindFirst_ = nullptr;
ReparseTagShim::FindNext ReparseTagShim::realFindNext_ = nullptr;

}  // namespace

// Only a reparse point whose tag names another object is a link. A folder with
// another reparse point is walked and deleted like any folder, as the folder
// itself and as an entry of a tree. The stand-in for such a folder is a link
// made on the Linux side, reported with the tag of the row: walking it deletes
// its target's content, which for a real placeholder is its own. With a link's
// tag it is kept, as the links above are.
TEST_F(DirectoryTest, OnlyReparsePointsThatNameAnotherObjectAreLinks) {
    struct Case {
        const wchar_t* name;
        DWORD tag;
        bool link;
        bool asEntry;
    } const cases[] = {{L"dedup", IO_REPARSE_TAG_DEDUP, false, false},
                       {L"cloud", IO_REPARSE_TAG_CLOUD, false, true},
                       {L"symlink", IO_REPARSE_TAG_SYMLINK, true, false},
                       {L"junction", IO_REPARSE_TAG_MOUNT_POINT, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(TestEnv::Narrow(c.name));
        const std::wstring content = dir + L"\\" + c.name + L"-content", root = dir + L"\\" + c.name + L"-tree";
        const std::wstring placeholder = (c.asEntry ? root : dir) + L"\\" + c.name;
        ASSERT_TRUE(FT::CreateDirectories(content + L"\\sub"));
        ASSERT_TRUE(FT::CreateDirectories(root));
        WriteFile(content + L"\\own");
        WriteFile(content + L"\\sub\\inner");
        FolderLink link(placeholder, content);
        if (!link.IsLink() || !link.MadeOnTheHost())
            GTEST_SKIP() << "no folder links made on the Linux side here";
        bool removed = false;
        {
            ReparseTagShim shim(c.name, c.tag);
            ASSERT_TRUE(shim.Active());
            removed = c.asEntry ? FT::DeleteDirectory(root) : FT::DeleteDirectoryTree(placeholder);
        }
        if (c.link) {
            EXPECT_FALSE(removed);
            EXPECT_TRUE(link.IsLink());
            EXPECT_TRUE(Exists(content + L"\\own"));
            EXPECT_TRUE(Exists(content + L"\\sub\\inner"));
        } else {
            EXPECT_FALSE(Exists(content + L"\\own"));
            EXPECT_FALSE(Exists(content + L"\\sub"));
            EXPECT_FALSE(Exists(placeholder));
            // Removing the emptied stand-in removes its target under Wine and
            // leaves the Linux link, which then keeps its tree from going.
            if (!c.asEntry) {
                EXPECT_TRUE(removed);
            }
        }
    }
}

TEST_F(DirectoryTest, ShellDeleteRemovesTrees) {
    ASSERT_TRUE(FT::CreateDirectories(dir + L"\\sh\\sub"));
    WriteFile(dir + L"\\sh\\sub\\f");
    EXPECT_EQ(FT::ShellDelete(dir + L"\\sh\\//"), 0);
    EXPECT_FALSE(Exists(dir + L"\\sh"));
    EXPECT_NE(FT::ShellDelete(dir + L"\\sh"), 0);
}

TEST_F(DirectoryTest, MoveCreatesFolders) {
    WriteFile(dir + L"\\src.txt", "payload");
    const std::wstring dest = dir + L"\\new\\sub\\f.txt";
    EXPECT_EQ(FT::MoveFileCreatingFolders(dir + L"\\src.txt", dest, 0), 0u);
    EXPECT_TRUE(Exists(dest));
    EXPECT_FALSE(Exists(dir + L"\\src.txt"));
    EXPECT_EQ(FT::Detail::GetTopmostMissingDirectory(dir + L"\\a\\b\\c"), dir + L"\\a");
    EXPECT_EQ(FT::Detail::GetTopmostMissingDirectory(dir + L"\\new\\x"), dir + L"\\new\\x");
}

TEST_F(DirectoryTest, FailedMoveRemovesOnlyTheFoldersItMade) {
    ASSERT_TRUE(FT::CreateDirectories(dir + L"\\old"));
    WriteFile(dir + L"\\old\\keep");
    EXPECT_EQ(FT::MoveFileCreatingFolders(dir + L"\\missing.txt", dir + L"\\old\\new\\sub\\f.txt", 0),
              static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(Exists(dir + L"\\old\\new"));
    EXPECT_TRUE(Exists(dir + L"\\old\\keep"));

    // Nothing made, nothing removed: the folder was there.
    EXPECT_EQ(FT::MoveFileCreatingFolders(dir + L"\\missing.txt", dir + L"\\old\\f.txt", 0),
              static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(Exists(dir + L"\\old\\keep"));
}

// A level that cannot be made ends the call with its error, before any move;
// the levels made before it stay, as a failed folder creation leaves them.
TEST_F(DirectoryTest, FailedLevelKeepsTheLevelsMadeBeforeIt) {
    ASSERT_TRUE(FT::CreateDirectories(dir + L"\\old"));
    WriteFile(dir + L"\\old\\keep");
    WriteFile(dir + L"\\src.txt");
    // A component longer than any file system allows cannot be made; the code
    // that the system gives for it where its parent exists.
    const std::wstring tooLong(300, L'n');
    ::SetLastError(0);
    ASSERT_FALSE(::CreateDirectoryW((L"\\\\?\\" + dir + L"\\old\\" + tooLong).c_str(), nullptr));
    const DWORD refused = ::GetLastError();
    ASSERT_NE(refused, 0u);
    const std::wstring dest = dir + L"\\old\\new\\sub\\" + tooLong + L"\\f.txt";
    EXPECT_EQ(FT::MoveFileCreatingFolders(dir + L"\\src.txt", dest, 0), refused);
    EXPECT_TRUE(IsDir(dir + L"\\old\\new\\sub"));
    EXPECT_TRUE(Exists(dir + L"\\old\\keep"));
    EXPECT_TRUE(Exists(dir + L"\\src.txt"));
}

// One caller's failed move must not take away what another caller moved into
// the folders it made: every file ends up either moved or still at its source.
// The callers race for making the folders anew in every round.
TEST_F(DirectoryTest, FailedMoveLeavesAConcurrentCallersFiles) {
    const int rounds = 25, perRound = 16;
    ASSERT_TRUE(FT::CreateDirectories(dir + L"\\src"));
    auto source = [&](int r, int i) { return dir + L"\\src\\f" + std::to_wstring(r) + L"-" + std::to_wstring(i); };
    auto target = [&](int r) { return dir + L"\\dst" + std::to_wstring(r) + L"\\new\\sub\\"; };
    int failedCalls = 0, moved = 0, lost = 0, misreported = 0;
    for (int r = 0; r < rounds; ++r) {
        for (int i = 0; i < perRound; ++i)
            WriteFile(source(r, i));
        std::atomic<bool> started{false}, done{false};
        std::thread failing([&] {
            started = true;
            for (int i = 0; !done; ++i) {
                if (FT::MoveFileCreatingFolders(dir + L"\\missing", target(r) + L"g" + std::to_wstring(i), 0) != 0)
                    ++failedCalls;
            }
        });
        while (!started)
            std::this_thread::yield();
        std::vector<DWORD> codes(perRound);
        for (int i = 0; i < perRound; ++i)
            codes[i] = FT::MoveFileCreatingFolders(source(r, i), target(r) + L"f" + std::to_wstring(i), 0);
        done = true;
        failing.join();
        for (int i = 0; i < perRound; ++i) {
            const bool atSource = Exists(source(r, i));
            const bool atTarget = Exists(target(r) + L"f" + std::to_wstring(i));
            moved += atTarget;
            lost += !atSource && !atTarget;
            misreported += (codes[i] == 0) != atTarget;
        }
    }
    EXPECT_GT(failedCalls, 0);
    EXPECT_EQ(lost, 0) << moved << " of " << rounds * perRound << " moved";
    EXPECT_EQ(misreported, 0);
}

TEST_F(DirectoryTest, MoveIntoTheWayOfAFileFails) {
    WriteFile(dir + L"\\src.txt");
    WriteFile(dir + L"\\blocker");
    EXPECT_NE(FT::MoveFileCreatingFolders(dir + L"\\src.txt", dir + L"\\blocker\\f.txt", 0), 0u);
    EXPECT_TRUE(Exists(dir + L"\\src.txt"));
    EXPECT_TRUE(Exists(dir + L"\\blocker"));
}

TEST_F(DirectoryTest, MoveToABareNameUsesTheCurrentFolder) {
    WriteFile(dir + L"\\src.txt");
    wchar_t old[MAX_PATH];
    ASSERT_NE(::GetCurrentDirectoryW(MAX_PATH, old), 0u);
    ASSERT_TRUE(::SetCurrentDirectoryW(dir.c_str()));
    const DWORD code = FT::MoveFileCreatingFolders(dir + L"\\src.txt", L"bare.txt", 0);
    ::SetCurrentDirectoryW(old);
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(Exists(dir + L"\\bare.txt"));
    EXPECT_FALSE(Exists(dir + L"\\bare.txt\\"));
}
