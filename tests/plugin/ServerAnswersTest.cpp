// Server answers that are not the resource, through the silent download
// export of the loaded DLL: a part of the file, a status the client library
// does not fail on, a header line that names another status or another
// length field, a length that HTTP ignores beside a chunked body, lengths that
// make the framing invalid, a trailer that would show the whole file. Also: without a
// window the observer posts no progress messages.
#include <gtest/gtest.h>

#include "hftp/DataChunk.h"
#include "plugin/DownloadObserver.h"
#include "plugin/DownloadTask.h"
#include "plugin/ProgressDialog.h"
#include "plugin/WindowMessages.h"
#include "tests/common/test_env.h"
#include "tests/plugin/BrisomelModule.h"

namespace {

class ServerAnswersTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(TestEnv::ServerPort(), 0);
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir = TestEnv::MakeTempDir(TestEnv::Widen(info->name()));
    }
    std::wstring dir;
};

struct SilentCase {
    const char* name;
    std::string path;
    bool oldFile;     // a file is at the path before the call
    int result;       // of HTTPDownloadInSilent
    int fileSize;     // afterwards; -1: no file
    int percent = -1; // the dialog's last percentage after the task; -1: not checked
};

// Indexes into Cases() of the rows that also run through the export.
const size_t PartOfTheFile = 0, NamingA401 = 3, OtherLengthField = 6, LowerCasePart = 8,
             LengthsThatDiffer = 10;

const std::vector<SilentCase>& Cases() {
    static const std::vector<SilentCase> cases = {
        {"206 with part of the file", "/answer/206?n=500&h=Content-Range:+bytes+0-499/2000", false, 0, -1},
        {"302 without Location", "/answer/302?n=100", false, 0, -1},
        {"304 over an old file", "/answer/304", true, 0, -1},
        {"200 naming a 401 in its Via line", "/answer/200?n=3000&h=Via:+HTTP/1.1+401+gateway", false, 1, 3000, 100},
        {"204 over an old file", "/answer/204", true, 1, 3},
        {"206 with the whole file", "/answer/206?n=2000&h=Content-Range:+bytes+0-1999/2000", false, 1, 2000, 100},
        // Only a line named Content-Length gives the size, also for the percentage.
        {"200 with X-Original-Content-Length after its length",
         "/answer/200?n=30000&length=none&h=Content-Length:+30000&h=X-Original-Content-Length:+150000",
         false, 1, 30000, 100},
        {"chunked 200 with a larger length", "/answer/200?n=50000&chunked=1&length=250000", false, 1, 50000},
        // An error state deletes the old file: it is never replaced by a part of the new one.
        {"206 of a part, lower-case content-range, over an old file",
         "/answer/206?n=10000&h=content-range:+bytes+0-9999/20000", true, 0, -1},
        {"206 of an unknown total over an old file", "/answer/206?n=10000&h=Content-Range:+bytes+0-9999/*",
         true, 0, -1},
        // HTTP calls such framing invalid; the client library would keep the first 10,000 bytes.
        {"200 with two lengths that differ",
         "/answer/200?n=20000&length=none&h=Content-Length:+20000&h=Content-Length:+10000", false, 0, -1},
        {"chunked 206 whose trailer shows a whole range, over an old file",
         "/answer/206?n=10000&chunked=1&h=Content-Range:+bytes+0-19999/20000&t=Content-Range:+bytes+0-9999/10000",
         true, 0, -1},
    };
    return cases;
}

void ExpectFile(const SilentCase& c, const std::wstring& file) {
    if (c.fileSize < 0) {
        EXPECT_FALSE(TestFiles::Exists(file));
    } else if (c.oldFile) {
        EXPECT_EQ(TestFiles::Read(file), "old");
    } else {
        EXPECT_TRUE(TestEnv::FileMatchesPattern(file, static_cast<std::uint64_t>(c.fileSize)));
    }
}

TEST_F(ServerAnswersTest, DownloadTaskKeepsOnlyWholeSuccessAnswers) {
    // Short checks, so that the eight failing attempts of a pair pass quickly.
    DownloadTask::Settings fast;
    fast.pollIntervalMs = 100;
    fast.retryPauseMs = 200;
    for (size_t i = 0; i < Cases().size(); ++i) {
        const SilentCase& c = Cases()[i];
        SCOPED_TRACE(c.name);
        const std::wstring file = dir + L"\\task" + std::to_wstring(i);
        if (c.oldFile)
            TestFiles::Write(file, "old");
        ProgressDialog dialog{{}, {}};
        DownloadTask task({TestEnv::ServerUrlW(c.path)}, {file}, fast);
        EXPECT_EQ(task.Run(dialog), c.result == 1);
        ExpectFile(c, file);
        if (c.percent >= 0) {
            EXPECT_EQ(dialog.percent.load(), c.percent);
        }
    }
}

TEST_F(ServerAnswersTest, SilentExportKeepsOnlyWholeSuccessAnswers) {
    // Through the loaded DLL with its own timings: a part of the file fails
    // all its attempts, also over an old file, and good answers with
    // misleading lines succeed.
    BrisomelModule& dll = BrisomelModule::Get();
    for (size_t i : {PartOfTheFile, NamingA401, OtherLengthField, LowerCasePart, LengthsThatDiffer}) {
        const SilentCase& c = Cases()[i];
        SCOPED_TRACE(c.name);
        const std::wstring file = dir + L"\\export" + std::to_wstring(i);
        if (c.oldFile)
            TestFiles::Write(file, "old");
        EXPECT_EQ(dll.HTTPDownloadInSilent(TestEnv::ServerUrlW(c.path).c_str(), file.c_str()), c.result);
        ExpectFile(c, file);
    }
}

TEST_F(ServerAnswersTest, ObserverWithoutAWindowPostsNoProgress) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_DOWNLOAD_PROGRESS, WM_DOWNLOAD_PROGRESS, PM_REMOVE)) {
    }
    ProgressDialog dialog{{}, {}};
    ASSERT_EQ(dialog.Handle(), nullptr);
    {
        DownloadObserver observer(dir + L"\\file", &dialog);
        const char block[100] = {};
        for (int i = 0; i < 3; ++i) {
            hftp::DataChunk chunk(block, sizeof block, hftp::Receiving, 300, std::nullopt, std::nullopt, 200);
            EXPECT_TRUE(observer.OnData(&chunk, &chunk));
        }
        // The percentage is kept all the same.
        EXPECT_EQ(dialog.percent.load(), 100);
    }
    // A post to no window would land in this thread's own queue.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_DOWNLOAD_PROGRESS, WM_DOWNLOAD_PROGRESS, PM_REMOVE));
}

}  // namespace
