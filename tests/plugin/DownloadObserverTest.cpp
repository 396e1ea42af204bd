/*
 * Drives DownloadObserver with hand-made chunks, without engine or network, and checks what it
 * leaves behind: the file on disk, the percentage in the dialog, and the flags for done, failed
 * and a pause before a retry. Block and End pass one DataChunk as both arguments of OnData and
 * return its answer. SetUp provides the temporary folder, and the dialog has no window, so a
 * progress message in the thread's queue counts as an error.
 */
#include "plugin/DownloadObserver.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "hftp/DataChunk.h"
#include "plugin/ProgressDialog.h"
#include "plugin/WindowMessages.h"
#include "tests/common/test_env.h"

namespace {

const std::optional<std::string> noHeader;
const std::optional<int> noCode;

bool Block(DownloadObserver& observer, const char* data, std::uint32_t size, std::int64_t total) {
    hftp::DataChunk chunk(data, size, hftp::Receiving, total, noHeader, noCode, 200);
    return observer.OnData(&chunk, &chunk);
}

// The error code is 0 for each state, failures included, so the outcome shows what the observer
// makes of the state alone.
bool End(DownloadObserver& observer, hftp::DownloadState state) {
    hftp::DataChunk chunk(nullptr, 0, state, 0, noHeader, std::optional<int>(0), 200);
    return observer.OnData(&chunk, &chunk);
}

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void WriteOld(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(h, "old", 3, &written, nullptr);
    CloseHandle(h);
}

// Returns the largest value when the file cannot be queried, so a missing file does not look like
// an empty one, whose size is 0.
std::uint64_t FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return ~0ull;
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Progress messages that reached this thread's queue; a dialog without a
// window gets none.
int TakeProgressMessages() {
    int count = 0;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_DOWNLOAD_PROGRESS, WM_DOWNLOAD_PROGRESS, PM_REMOVE)) ++count;
    return count;
}

class DownloadObserverTest : public testing::Test {
protected:
    void SetUp() override {
        dir = TestEnv::MakeTempDir(L"observer");
        path = dir + L"\\file.bin";
        // Empties the queue of what an earlier test on this thread may have left, so that later
        // counts start at zero.
        TakeProgressMessages();
    }
    std::wstring dir;
    std::wstring path;
    ProgressDialog dialog{{}, {}};
};

TEST_F(DownloadObserverTest, WritesBlocksAndKeepsTheCompletedFile) {
    std::vector<char> data(3000);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(TestEnv::PatternByte(i));
    {
        DownloadObserver observer(path, &dialog);
        // Constructing the observer creates nothing on disk; the file appears with the first
        // block.
        EXPECT_FALSE(Exists(path));
        EXPECT_TRUE(Block(observer, data.data(), 1000, 3000));
        // Opened without sharing while it is being written.
        EXPECT_EQ(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr),
                  INVALID_HANDLE_VALUE);
        EXPECT_TRUE(Block(observer, data.data() + 1000, 2000, 3000));
        EXPECT_EQ(dialog.percent.load(), 100);
        EXPECT_EQ(TakeProgressMessages(), 0);
        EXPECT_EQ(observer.Received(), 3000u);
        EXPECT_TRUE(End(observer, hftp::Completed));
        EXPECT_TRUE(observer.IsDone());
        EXPECT_FALSE(observer.IsFailed());
        // The answer is to pause even after a success; the engine errors tested below are what
        // turns it off.
        EXPECT_TRUE(observer.PauseBeforeRetry());
    }
    EXPECT_TRUE(TestEnv::FileMatchesPattern(path, 3000));
}

TEST_F(DownloadObserverTest, DestructionClosesAnOpenFileWithoutDeletingIt) {
    {
        DownloadObserver observer(path, &dialog);
        EXPECT_TRUE(Block(observer, "abc", 3, 0));
    }
    // Closed: it opens again without sharing.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    EXPECT_EQ(FileSize(path), 3u);
}

TEST_F(DownloadObserverTest, CompletionWithoutDataLeavesAnOldFileAlone) {
    // SizeKnown counts as a completion too. Without a block the old file is not replaced, so its 3
    // bytes stay.
    for (auto state : {hftp::Completed, hftp::SizeKnown}) {
        WriteOld(path);
        DownloadObserver observer(path, &dialog);
        EXPECT_TRUE(End(observer, state));
        EXPECT_TRUE(observer.IsDone());
        EXPECT_EQ(FileSize(path), 3u) << state;
    }
}

TEST_F(DownloadObserverTest, EngineErrorsDeleteTheFileAndSkipThePause) {
    // Each of these states deletes the file at the path even when this attempt wrote nothing, so
    // an old file is lost as well. That is why the loop writes the old file anew in each round.
    const hftp::DownloadState errors[] = {hftp::Aborted,     hftp::ConnectionFailed, hftp::ProxyNotResolved,
                                          hftp::AccessDenied, hftp::BadUrlOrHost,    hftp::TransferFailed,
                                          hftp::Failed,       hftp::NotFound};
    for (auto state : errors) {
        // An old file before any data, and a partial file of this attempt.
        for (bool partial : {false, true}) {
            WriteOld(path);
            DownloadObserver observer(path, &dialog);
            if (partial) {
                EXPECT_TRUE(Block(observer, "abcdef", 6, 100));
            }
            EXPECT_FALSE(End(observer, state));
            EXPECT_TRUE(observer.IsFailed());
            EXPECT_FALSE(observer.IsDone());
            EXPECT_FALSE(observer.PauseBeforeRetry());
            EXPECT_FALSE(Exists(path)) << "state " << state << " partial " << partial;
        }
    }
}

TEST_F(DownloadObserverTest, UnknownStatesFailWithThePause) {
    // The cast makes a state with no meaning of its own; it must count as a failure, and the pause
    // stays on.
    for (auto state : {hftp::Stopped, static_cast<hftp::DownloadState>(99)}) {
        DownloadObserver observer(path, &dialog);
        EXPECT_FALSE(End(observer, state));
        EXPECT_TRUE(observer.IsFailed());
        EXPECT_TRUE(observer.PauseBeforeRetry());
    }
}

TEST_F(DownloadObserverTest, FileThatCannotBeCreatedFailsWithThePause) {
    const std::wstring missing = dir + L"\\no-such-folder\\file.bin";
    DownloadObserver observer(missing, &dialog);
    EXPECT_FALSE(Block(observer, "abc", 3, 3));
    EXPECT_TRUE(observer.IsFailed());
    EXPECT_TRUE(observer.PauseBeforeRetry());
    EXPECT_FALSE(Exists(missing));
    EXPECT_EQ(TakeProgressMessages(), 0);
}

TEST_F(DownloadObserverTest, FailedWriteDeletesTheFile) {
    DownloadObserver observer(path, &dialog);
    EXPECT_TRUE(Block(observer, "abc", 3, 100));
    // A block the system cannot read from makes WriteFile fail.
    const char* unreadable = reinterpret_cast<const char*>(static_cast<std::uintptr_t>(16));
    // The 3 bytes already written do not save the file: a failed write removes the whole partial
    // download.
    EXPECT_FALSE(Block(observer, unreadable, 4096, 100));
    EXPECT_TRUE(observer.IsFailed());
    EXPECT_FALSE(observer.IsDone());
    EXPECT_FALSE(Exists(path));
}

TEST_F(DownloadObserverTest, PercentageIsZeroWithoutALength) {
    for (std::int64_t total : {std::int64_t(0), std::int64_t(-1)}) {
        DownloadObserver observer(path, &dialog);
        // A value these blocks cannot produce: finding 0 afterwards shows that the observer stored
        // it and did not just skip the update.
        dialog.percent = 55;
        EXPECT_TRUE(Block(observer, "abc", 3, total));
        EXPECT_EQ(dialog.percent.load(), 0);
        EXPECT_TRUE(Block(observer, "abc", 3, total));
        EXPECT_EQ(dialog.percent.load(), 0);
    }
}

TEST_F(DownloadObserverTest, PercentageRisesSteadilyForLargeFiles) {
    const std::uint32_t block = 1 << 20;
    std::vector<char> data(block, 'x');
    {
        // Above 42,949,672 bytes, received * 100 no longer fits 32 bits.
        const std::int64_t total = 48ll * block;
        DownloadObserver observer(path, &dialog);
        int previous = 0;
        for (int k = 1; k <= 48; ++k) {
            ASSERT_TRUE(Block(observer, data.data(), block, total));
            // Integer division rounds down: 24 of 48 blocks give 50, and 47 give 97. A 32-bit
            // product would overflow from block 41 on, at 42,991,616 bytes, and the percentage
            // would fall back.
            EXPECT_EQ(dialog.percent.load(), k * 100 / 48) << k;
            EXPECT_GE(dialog.percent.load(), previous);
            previous = dialog.percent.load();
        }
        EXPECT_EQ(previous, 100);
        EXPECT_EQ(TakeProgressMessages(), 0);
    }
    {
        // A length above 4 GiB must not be cut to 32 bits.
        const std::int64_t total = (4ll << 30) + 100;
        DownloadObserver observer(path, &dialog);
        for (int k = 1; k <= 64; ++k) ASSERT_TRUE(Block(observer, data.data(), block, total));
        // 64 MiB times 100 is 6,710,886,400, and divided by 4,294,967,396 that is 1. Cut to 32
        // bits, the total would be 100 and the result far above 100 percent.
        EXPECT_EQ(dialog.percent.load(), static_cast<int>(64ull * block * 100 / total));
        EXPECT_EQ(dialog.percent.load(), 1);
    }
}

TEST_F(DownloadObserverTest, WaitEndsAtCompletionNotAtFailure) {
    // A failure is left to the task's next check; only a completion ends the wait early.
    for (const auto state : {hftp::ConnectionFailed, hftp::Completed}) {
        DownloadObserver observer(path, &dialog);
        EXPECT_FALSE(observer.WaitForDone(10));
        std::thread engine([&] {
            Sleep(50);
            End(observer, state);
        });
        if (state == hftp::Completed) {
            EXPECT_TRUE(observer.WaitForDone(60000));
        } else {
            // 300 ms is well past the end at 50 ms, so the failure is reported during the wait and
            // still does not cut it short.
            EXPECT_FALSE(observer.WaitForDone(300));
            EXPECT_TRUE(observer.IsFailed());
        }
        // Joined before the observer goes out of scope, because the thread holds a reference to
        // it.
        engine.join();
        // A wait of 0 only polls: completion stays set after the first wait has seen it.
        EXPECT_EQ(observer.WaitForDone(0), state == hftp::Completed);
    }
}

}  // namespace
