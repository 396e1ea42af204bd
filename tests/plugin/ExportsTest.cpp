// The exports end to end: Brisomel.dll loaded with LoadLibrary, downloads from
// the local server under the progress dialog and silently, and the dialog exports.
#include <gtest/gtest.h>

#include <atomic>
#include <cwchar>
#include <functional>
#include <thread>

#include "tests/common/test_env.h"
#include "tests/plugin/UniqueId.h"
#include "tests/plugin/BrisomelModule.h"

namespace {

const wchar_t kTitle[] = L"Veloquin Installation";

// The module's dialog shown by this process (other test programs may show
// theirs on the same desktop meanwhile), or null.
BOOL CALLBACK MatchOwnDialog(HWND window, LPARAM found) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t className[16] = {};
    wchar_t title[64] = {};
    GetClassNameW(window, className, 16);
    GetWindowTextW(window, title, 64);
    if (process == GetCurrentProcessId() && std::wcscmp(className, L"#32770") == 0 &&
        std::wcscmp(title, kTitle) == 0) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

HWND FindOwnDialog() {
    HWND found = nullptr;
    EnumWindows(MatchOwnDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Watches for the module's dialogs on a thread of its own while an export
// runs, and acts on the first one it finds.
class DialogWatcher {
public:
    explicit DialogWatcher(std::function<void(HWND)> act = nullptr) : act(std::move(act)) {
        thread = std::thread([this] {
            bool acted = false;
            while (!stop) {
                HWND dialog = FindOwnDialog();
                if (dialog && IsWindowVisible(dialog)) {
                    seen = true;
                    if (this->act && !acted) {
                        acted = true;
                        this->act(dialog);
                    }
                }
                Sleep(10);
            }
        });
    }
    ~DialogWatcher() { Stop(); }
    void Stop() {
        stop = true;
        if (thread.joinable()) thread.join();
    }
    bool Seen() const { return seen; }

private:
    std::function<void(HWND)> act;
    std::atomic<bool> stop{false};
    std::atomic<bool> seen{false};
    std::thread thread;
};

void Click(HWND dialog, int id) {
    PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

class ExportsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(TestEnv::ServerPort(), 0);
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir = TestEnv::MakeTempDir(L"exports-" + TestEnv::Widen(info->name()));
        id = UniqueId(info->name());
    }
    BrisomelModule& dll = BrisomelModule::Get();
    std::wstring File(const std::wstring& name) const { return dir + L"\\" + name; }
    std::wstring Url(const std::string& path) const { return TestEnv::ServerUrlW(path); }
    int FlakyCount(const std::string& suffix) {
        const std::wstring out = File(L"count.txt");
        EXPECT_EQ(dll.HTTPDownloadInSilent(Url("/count/" + id + suffix).c_str(), out.c_str()), 1);
        return std::atoi(TestFiles::Read(out).c_str());
    }
    std::string Flaky(const std::string& suffix, int failures, int size) const {
        return "/flaky/" + id + suffix + "/" + std::to_string(failures) + "/" + std::to_string(size);
    }
    std::wstring dir;
    std::string id;
};

TEST_F(ExportsTest, DownloadsSeveralFilesByteExactUnderTheDialog) {
    // Spaces doubled, leading and trailing; the last file arrives slowly enough
    // for the dialog to be seen.
    const std::wstring urls = L"  " + Url("/bytes/1") + L"   " + Url("/bytes/123457") + L" " +
                              Url("/bytes/400000?delay=50&chunk=40000") + L"  ";
    const std::wstring paths = File(L"a") + L" " + File(L"b") + L"  " + File(L"c");
    DialogWatcher watcher;
    EXPECT_EQ(dll.HTTPDownload(urls.c_str(), paths.c_str()), 1);
    watcher.Stop();
    EXPECT_TRUE(watcher.Seen());
    EXPECT_EQ(FindOwnDialog(), nullptr);
    EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"a"), 1));
    EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"b"), 123457));
    EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"c"), 400000));
}

TEST_F(ExportsTest, TranslatedDownloadShowsTheDialogToo) {
    const std::wstring urls = Url("/bytes/200000?delay=50&chunk=20000");
    const std::wstring path = File(L"t");
    DialogWatcher watcher;
    EXPECT_EQ(dll.HTTPDownloadTranslated(urls.c_str(), path.c_str(), L"Status \u00e9", L"Title"), 1);
    watcher.Stop();
    EXPECT_TRUE(watcher.Seen());
    EXPECT_TRUE(TestEnv::FileMatchesPattern(path, 200000));
}

TEST_F(ExportsTest, SilentDownloadShowsNoWindow) {
    const std::wstring urls = Url("/bytes/5000") + L" " + Url("/bytes/200000?delay=50&chunk=20000");
    const std::wstring paths = File(L"s1") + L" " + File(L"s2");
    DialogWatcher watcher;
    EXPECT_EQ(dll.HTTPDownloadInSilent(urls.c_str(), paths.c_str()), 1);
    watcher.Stop();
    EXPECT_FALSE(watcher.Seen());
    EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"s1"), 5000));
    EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"s2"), 200000));
}

TEST_F(ExportsTest, NullArgumentsReturnZeroAndShowNothing) {
    const wchar_t* u = L"http://127.0.0.1:1/x";
    const wchar_t* p = L"C:\\x";
    DialogWatcher watcher;
    EXPECT_EQ(dll.HTTPDownload(nullptr, p), 0);
    EXPECT_EQ(dll.HTTPDownload(u, nullptr), 0);
    EXPECT_EQ(dll.HTTPDownloadInSilent(nullptr, p), 0);
    EXPECT_EQ(dll.HTTPDownloadInSilent(u, nullptr), 0);
    const wchar_t* four[] = {u, p, L"s", L"t"};
    for (int i = 0; i < 4; ++i) {
        const wchar_t* a[4] = {four[0], four[1], four[2], four[3]};
        a[i] = nullptr;
        EXPECT_EQ(dll.HTTPDownloadTranslated(a[0], a[1], a[2], a[3]), 0) << i;
        EXPECT_EQ(dll.ShowErrorWindowTranslated(a[0], a[1], a[2], a[3]), 0) << i;
    }
    EXPECT_EQ(dll.ShowErrorMessage(nullptr, L"b"), 0);
    EXPECT_EQ(dll.ShowErrorMessage(L"h", nullptr), 0);
    Sleep(100);
    watcher.Stop();
    EXPECT_FALSE(watcher.Seen());
}

TEST_F(ExportsTest, EmptyListsReturnZero) {
    for (const wchar_t* list : {L"", L"    "}) {
        EXPECT_EQ(dll.HTTPDownloadInSilent(list, list), 0);
        EXPECT_EQ(dll.HTTPDownload(list, list), 0);
        EXPECT_EQ(dll.HTTPDownloadTranslated(list, list, L"s", L"t"), 0);
    }
}

TEST_F(ExportsTest, AFailingPairMakesTheWholeListFail) {
    const std::wstring urls = Url("/bytes/100") + L" " + Url("/status/404") + L" " + Url("/bytes/300");
    const std::wstring paths = File(L"f1") + L" " + File(L"f2") + L" " + File(L"f3");
    EXPECT_EQ(dll.HTTPDownload(urls.c_str(), paths.c_str()), 0);
    EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"f1"), 100));
    EXPECT_FALSE(TestFiles::Exists(File(L"f2")));
    EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"f3"), 300));
    EXPECT_EQ(dll.HTTPDownloadInSilent(urls.c_str(), paths.c_str()), 0);
}

TEST_F(ExportsTest, EightAttemptsPerFile) {
    // Connections dropped by the server are retried at once.
    const std::wstring a = Url(Flaky("a", 7, 20000)) + L" " + Url(Flaky("b", 7, 30000));
    const std::wstring pa = File(L"a") + L" " + File(L"b");
    EXPECT_EQ(dll.HTTPDownloadInSilent(a.c_str(), pa.c_str()), 1);
    EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"a"), 20000));
    EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"b"), 30000));
    EXPECT_EQ(FlakyCount("a"), 8);
    EXPECT_EQ(FlakyCount("b"), 8);

    const std::wstring c = Url(Flaky("c", 8, 20000));
    EXPECT_EQ(dll.HTTPDownload(c.c_str(), File(L"c").c_str()), 0);
    EXPECT_EQ(FlakyCount("c"), 8);
    EXPECT_FALSE(TestFiles::Exists(File(L"c")));
}

TEST_F(ExportsTest, BadInputGivesZeroAndNoFile) {
    const std::wstring port = std::to_wstring(TestEnv::ServerPort());
    struct Case {
        std::wstring urls;
        std::wstring paths;
    };
    const Case cases[] = {
        // A tab belongs to the entry: one URL that is no valid URL.
        {Url("/bytes/10") + L"\t" + Url("/bytes/20"), File(L"tab")},
        {L"https://127.0.0.1:" + port + L"/bytes/10", File(L"https")},
        // The server closes the connection in the middle of the body.
        {Url("/drop/20000?length=100000"), File(L"drop")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dll.HTTPDownloadInSilent(c.urls.c_str(), c.paths.c_str()), 0) << TestEnv::Narrow(c.urls);
        EXPECT_FALSE(TestFiles::Exists(c.paths));
    }
}

TEST_F(ExportsTest, ErrorStatusDeletesAnOldFileAndEmptyBodyKeepsIt) {
    const std::wstring file = File(L"old");
    TestFiles::Write(file, "old content");
    EXPECT_EQ(dll.HTTPDownloadInSilent(Url("/bytes/0").c_str(), file.c_str()), 1);
    EXPECT_EQ(TestFiles::Read(file), "old content");
    EXPECT_EQ(dll.HTTPDownloadInSilent(Url("/status/404").c_str(), file.c_str()), 0);
    EXPECT_FALSE(TestFiles::Exists(file));
}

TEST_F(ExportsTest, SurplusEntriesAreIgnored) {
    const std::wstring urls = Url("/bytes/10") + L" " + Url("/bytes/20") + L" " + Url("/status/404");
    const std::wstring paths = File(L"u1") + L" " + File(L"u2");
    EXPECT_EQ(dll.HTTPDownloadInSilent(urls.c_str(), paths.c_str()), 1);
    EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"u2"), 20));
    const std::wstring morePaths = paths + L" " + File(L"u3");
    EXPECT_EQ(dll.HTTPDownload(Url("/bytes/30").c_str(), morePaths.c_str()), 1);
    EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"u1"), 30));
    EXPECT_FALSE(TestFiles::Exists(File(L"u3")));
}

TEST_F(ExportsTest, ErrorWindowAnswersTryAgainOrCancel) {
    struct Case {
        int button;  // 0: close the window
        int expected;
    };
    for (const Case c : {Case{1002, 1}, Case{1001, 0}, Case{0, 0}}) {
        for (bool translated : {false, true}) {
            DialogWatcher watcher([&](HWND dialog) {
                Sleep(50);
                if (c.button) Click(dialog, c.button);
                else PostMessageW(dialog, WM_CLOSE, 0, 0);
            });
            const int result = translated
                                   ? dll.ShowErrorWindowTranslated(L"Message", L"No", L"Yes", L"Title")
                                   : dll.ShowErrorWindow();
            watcher.Stop();
            EXPECT_TRUE(watcher.Seen());
            EXPECT_EQ(result, c.expected) << c.button << " " << translated;
        }
    }
}

TEST_F(ExportsTest, ErrorMessageAlwaysAnswersOne) {
    for (bool close : {false, true}) {
        DialogWatcher watcher([&](HWND dialog) {
            Sleep(50);
            if (close) PostMessageW(dialog, WM_CLOSE, 0, 0);
            else Click(dialog, 1001);
        });
        EXPECT_EQ(dll.ShowErrorMessage(L"Heading", L"Body text"), 1);
        watcher.Stop();
        EXPECT_TRUE(watcher.Seen());
    }
}

}  // namespace
