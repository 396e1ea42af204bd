// The exports end to end: Brisomel.dll loaded with LoadLibrary, downloads from
// the local server under the progress dialog and silently, and the dialog exports.
#include "tests/plugin/ExportsFixture.h"

#include <thread>

namespace {

// Entries pair by position, however many blanks separate them: file a gets 1 byte, b gets 123457
// and c gets 400000. A size of its own for each file makes a swapped or skipped pair fail the
// pattern checks at the end.
TEST_F(ExportsTest, DownloadsSeveralFilesByteExactUnderTheDialog) {
    // Spaces doubled, leading and trailing; the server holds the last file's
    // answer until the dialog has been seen.
    const std::wstring urls = L"  " + Url("/bytes/1") + L"   " + Url("/bytes/123457") + L" " +
                              Url("/hold/" + id + "/400000?delay=50&chunk=40000") + L"  ";
    const std::wstring paths = File(L"a") + L" " + File(L"b") + L"  " + File(L"c");
    // The id in the release request must match the one in the hold URL. Without this request the
    // last download would not get its answer, so the export can return 1 only after the dialog was
    // found.
    DialogWatcher watcher([&](HWND) { TestEnv::ServerGet("/release/" + id); });
    EXPECT_EQ(dll.HTTPDownload(urls.c_str(), paths.c_str()), 1);
    // The watcher is stopped before its result is read, here and in the other tests.
    watcher.Stop();
    EXPECT_TRUE(watcher.Seen());
    // The dialog must be gone by the time the export has returned, not merely hidden behind a
    // finished download.
    EXPECT_EQ(FindOwnDialog(), nullptr);
    EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"a"), 1));
    EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"b"), 123457));
    EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"c"), 400000));
}

// The same hold and release handshake as above, for the export that takes its own status text and
// title. The status text contains a letter outside ASCII.
TEST_F(ExportsTest, TranslatedDownloadShowsTheDialogToo) {
    const std::wstring urls = Url("/hold/" + id + "/200000?delay=50&chunk=20000");
    const std::wstring path = File(L"t");
    DialogWatcher watcher([&](HWND) { TestEnv::ServerGet("/release/" + id); });
    EXPECT_EQ(dll.HTTPDownloadTranslated(urls.c_str(), path.c_str(), L"Status \u00e9", L"Title"), 1);
    watcher.Stop();
    EXPECT_TRUE(watcher.Seen());
    EXPECT_TRUE(TestEnv::FileMatchesPattern(path, 200000));
}

TEST_F(ExportsTest, SilentDownloadShowsNoWindow) {
    // The second file comes in 10 chunks of 20000 bytes with 50 ms for each, so the call lasts
    // about half a second and a window shown by mistake would have time to be noticed.
    const std::wstring urls = Url("/bytes/5000") + L" " + Url("/bytes/200000?delay=50&chunk=20000");
    const std::wstring paths = File(L"s1") + L" " + File(L"s2");
    DialogWatcher watcher;
    EXPECT_EQ(dll.HTTPDownloadInSilent(urls.c_str(), paths.c_str()), 1);
    watcher.Stop();
    EXPECT_FALSE(watcher.Seen());
    EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"s1"), 5000));
    EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"s2"), 200000));
}

TEST_F(ExportsTest, TheDialogBelongsToTheCallingThreadsActiveWindow) {
    // The installer's window, active on this thread.
    const HWND installer = CreateWindowExW(0, L"STATIC", L"installer", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 60,
                                           600, 500, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(installer, nullptr);
    SetActiveWindow(installer);
    ASSERT_EQ(GetActiveWindow(), installer);
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    for (const bool onWorker : {false, true}) {
        SCOPED_TRACE(onWorker ? "called on a worker thread" : "called on the window's thread");
        const std::string hold = id + (onWorker ? "w" : "m");
        HWND owner = reinterpret_cast<HWND>(1);
        bool installerEnabled = false;
        RECT place{};
        DialogWatcher watcher([&](HWND dialog) {
            owner = GetWindow(dialog, GW_OWNER);
            installerEnabled = IsWindowEnabled(installer) != FALSE;
            GetWindowRect(dialog, &place);
            TestEnv::ServerGet("/release/" + hold);
        });
        const std::wstring url = Url("/hold/" + hold + "/1000");
        const std::wstring path = File(L"o");
        int result = -1;
        if (onWorker) {
            // The window's thread goes on handling its messages, as an installer's does.
            std::atomic<bool> returned{false};
            std::thread worker([&] {
                result = dll.HTTPDownload(url.c_str(), path.c_str());
                returned = true;
            });
            for (MSG msg; !returned; Sleep(10)) {
                while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
            }
            worker.join();
        } else {
            result = dll.HTTPDownload(url.c_str(), path.c_str());
        }
        watcher.Stop();
        ASSERT_TRUE(watcher.Seen());
        EXPECT_EQ(result, 1);
        if (onWorker) {
            // No owner: centred on the screen, and the installer's window stays usable.
            EXPECT_EQ(owner, nullptr);
            EXPECT_TRUE(installerEnabled);
            EXPECT_NEAR((place.left + place.right) / 2, (area.left + area.right) / 2, 1);
            EXPECT_NEAR((place.top + place.bottom) / 2, (area.top + area.bottom) / 2, 1);
        } else {
            EXPECT_EQ(owner, installer);
            EXPECT_FALSE(installerEnabled);
        }
    }
    DestroyWindow(installer);
}

// Each call has exactly one null argument and otherwise usable text, so a result of 0 can be put
// down to that null alone.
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
        // A fresh copy for each pass keeps the other three arguments set. With i = 2, for example,
        // the call gets u, p, null and L"t".
        const wchar_t* a[4] = {four[0], four[1], four[2], four[3]};
        a[i] = nullptr;
        EXPECT_EQ(dll.HTTPDownloadTranslated(a[0], a[1], a[2], a[3]), 0) << i;
        EXPECT_EQ(dll.ShowErrorWindowTranslated(a[0], a[1], a[2], a[3]), 0) << i;
    }
    EXPECT_EQ(dll.ShowErrorMessage(nullptr, L"b"), 0);
    EXPECT_EQ(dll.ShowErrorMessage(L"h", nullptr), 0);
    // Gives a window that appears late the time to be seen before the watcher stops.
    Sleep(100);
    watcher.Stop();
    EXPECT_FALSE(watcher.Seen());
}

// A list without entries, whether empty or made of blanks only, counts as a failure and not as a
// download of nothing that succeeded.
TEST_F(ExportsTest, EmptyListsReturnZero) {
    for (const wchar_t* list : {L"", L"    "}) {
        EXPECT_EQ(dll.HTTPDownloadInSilent(list, list), 0);
        EXPECT_EQ(dll.HTTPDownload(list, list), 0);
        EXPECT_EQ(dll.HTTPDownloadTranslated(list, list, L"s", L"t"), 0);
    }
}

TEST_F(ExportsTest, OverlappingCallsReturnZeroAndTouchNoFile) {
    // Four silent calls released together; the download takes about 3 s, so
    // they overlap. Every path holds an old file.
    const std::wstring url = Url("/bytes/300000?delay=200&chunk=20000");
    std::vector<std::wstring> paths;
    for (int i = 0; i < 4; ++i) {
        paths.push_back(File(L"o" + std::to_wstring(i)));
        // The old content shows whether a refused call touched its path: a file that was emptied,
        // deleted or replaced would no longer read the same.
        TestFiles::Write(paths.back(), "old content");
    }
    // A start gate: each thread counts itself in and then spins until the count is 0, so that no
    // call begins before all four threads are running.
    std::atomic<int> waiting{4};
    // The start value -1 is neither of the two expected results, so a slot that was not filled
    // fails the checks below.
    int results[4] = {-1, -1, -1, -1};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        // The index is captured by value because the loop goes on changing i while the threads
        // run. Each thread writes only its own slot of results, so the slots need no lock.
        threads.emplace_back([&, i] {
            --waiting;
            while (waiting > 0) Sleep(0);
            results[i] = dll.HTTPDownloadInSilent(url.c_str(), paths[i].c_str());
        });
    }
    // Joining comes before any slot or file is read, since the winning call is still writing until
    // then.
    for (auto& t : threads) t.join();
    int winners = 0;
    for (int i = 0; i < 4; ++i) {
        // Which thread wins is up to the scheduler, so the check sorts the calls by result instead
        // of expecting a certain index.
        if (results[i] == 1) {
            ++winners;
            EXPECT_TRUE(TestEnv::FileMatchesPattern(paths[i], 300000)) << i;
        } else {
            EXPECT_EQ(results[i], 0) << i;
            EXPECT_EQ(TestFiles::Read(paths[i]), "old content") << i;
        }
    }
    // No winner would mean that the calls shut each other out, and more than one that two
    // downloads ran at once.
    EXPECT_EQ(winners, 1);

    // Under the dialog as well: the other two exports refuse while it runs.
    int silent = -1, translated = -1;
    // The callback runs when the dialog has been found, while the outer download still has most of
    // its 3 s to go. Both inner calls must therefore come back refused, without waiting for it.
    DialogWatcher watcher([&](HWND) {
        silent = dll.HTTPDownloadInSilent(Url("/bytes/10").c_str(), File(L"x1").c_str());
        translated = dll.HTTPDownloadTranslated(Url("/bytes/10").c_str(), File(L"x2").c_str(), L"s", L"t");
    });
    EXPECT_EQ(dll.HTTPDownload(url.c_str(), File(L"d").c_str()), 1);
    watcher.Stop();
    EXPECT_TRUE(watcher.Seen());
    EXPECT_EQ(silent, 0);
    EXPECT_EQ(translated, 0);
    EXPECT_FALSE(TestFiles::Exists(File(L"x1")));
    EXPECT_FALSE(TestFiles::Exists(File(L"x2")));
    // Once the calls are over, the next one runs.
    EXPECT_EQ(dll.HTTPDownloadInSilent(Url("/bytes/10").c_str(), File(L"x1").c_str()), 1);
}

TEST_F(ExportsTest, BadInputGivesZeroAndNoFile) {
    const std::wstring port = std::to_wstring(TestEnv::ServerPort());
    struct Case {
        std::wstring urls;
        std::wstring paths;
    };
    // Each path is a new name, so a file found there afterwards can only come from the failed
    // call.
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

TEST_F(ExportsTest, UrlFormsThatTheClientLibraryReadsAreCheckedAsItReadsThem) {
    // No scheme, and one slash after it: the library fetches both, and the
    // reachability check must connect to the same server, or every attempt
    // ends in the pause and the file is fetched eight times.
    const std::wstring server = L"127.0.0.1:" + std::to_wstring(TestEnv::ServerPort());
    // The suffix becomes part of the id in the URL and the name of the file, which keeps the
    // request counts and files of the two forms apart.
    const struct {
        const char* suffix;
        std::wstring prefix;
    } forms[] = {{"n", server}, {"s", L"http:/" + server}};
    for (const auto& form : forms) {
        const std::wstring url = form.prefix + TestEnv::Widen("/status-then/" + id + form.suffix + "/0/500/54321");
        const std::wstring file = File(TestEnv::Widen(form.suffix));
        EXPECT_EQ(dll.HTTPDownloadInSilent(url.c_str(), file.c_str()), 1) << TestEnv::Narrow(url);
        EXPECT_TRUE(TestEnv::FileMatchesPattern(file, 54321)) << TestEnv::Narrow(url);
        // One request shows that the first attempt was enough. The result and the file alone would
        // look the same after repeated fetches.
        EXPECT_EQ(FlakyCount(form.suffix), 1) << TestEnv::Narrow(url);
    }
}

// The order matters: the empty body must leave the old file in place, so that the 404 after it has
// a file to delete.
TEST_F(ExportsTest, ErrorStatusDeletesAnOldFileAndEmptyBodyKeepsIt) {
    const std::wstring file = File(L"old");
    TestFiles::Write(file, "old content");
    EXPECT_EQ(dll.HTTPDownloadInSilent(Url("/bytes/0").c_str(), file.c_str()), 1);
    EXPECT_EQ(TestFiles::Read(file), "old content");
    EXPECT_EQ(dll.HTTPDownloadInSilent(Url("/status/404").c_str(), file.c_str()), 0);
    EXPECT_FALSE(TestFiles::Exists(file));
}

TEST_F(ExportsTest, APrefixedPathNamesItsFileLiterally) {
    // After "\\?\" a trailing dot belongs to the name: 'name.' is a file of
    // its own beside 'name', which no attempt may replace or delete.
    const std::wstring literal = L"\\\\?\\" + File(L"name.");
    const struct {
        const char* url;
        int result;
    } rows[] = {{"/bytes/2000", 1}, {"/status/404", 0}};
    for (const auto& row : rows) {
        TestFiles::Write(File(L"name"), "unrelated");
        EXPECT_EQ(dll.HTTPDownloadInSilent(Url(row.url).c_str(), literal.c_str()), row.result) << row.url;
        EXPECT_TRUE(TestFiles::Read(File(L"name")) == "unrelated") << row.url;
        if (row.result == 1)
            EXPECT_TRUE(TestEnv::FileMatchesPattern(literal, 2000)) << row.url;
        else
            EXPECT_FALSE(TestFiles::Exists(literal)) << row.url;
    }
}

TEST_F(ExportsTest, SurplusEntriesAreIgnored) {
    // The third URL has no path to go with it. It would answer 404 and fail the call if it were
    // fetched, so the result 1 proves that it was left out.
    const std::wstring urls = Url("/bytes/10") + L" " + Url("/bytes/20") + L" " + Url("/status/404");
    const std::wstring paths = File(L"u1") + L" " + File(L"u2");
    EXPECT_EQ(dll.HTTPDownloadInSilent(urls.c_str(), paths.c_str()), 1);
    EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"u2"), 20));
    const std::wstring morePaths = paths + L" " + File(L"u3");
    // The reverse case, one URL for three paths. u1 already holds 10 bytes from the first call and
    // must be replaced by the 30 new ones, while u3 must not be created.
    EXPECT_EQ(dll.HTTPDownload(Url("/bytes/30").c_str(), morePaths.c_str()), 1);
    EXPECT_TRUE(TestEnv::FileMatchesPattern(File(L"u1"), 30));
    EXPECT_FALSE(TestFiles::Exists(File(L"u3")));
}

TEST_F(ExportsTest, ErrorWindowAnswersTryAgainOrCancel) {
    struct Case {
        int button;  // 0: close the window
        int expected;
    };
    // Button 1002 answers 1, while button 1001 and closing the window both answer 0. Each case
    // runs against the plain and the translated export, which must agree.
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

// The result does not depend on how the message is dismissed: button 1001, which gives 0 in the
// error window, gives 1 here, and so does closing.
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
