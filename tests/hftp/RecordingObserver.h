#pragma once
// An observer that records every notice it receives, with the body bytes, and
// lets a test wait for the end of the transfer.
#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "hftp/IObserver.h"

struct Notice {
    bool header = false;  // OnHeader rather than OnData
    hftp::DownloadState state = hftp::Receiving;
    std::uint32_t size = 0;
    bool dataNull = true;
    std::int64_t total = 0;
    int httpStatus = 0;
    std::optional<std::string> lastHeader;
    std::optional<int> errorCode;
    DWORD threadId = 0;
};

class RecordingObserver : public hftp::IObserver {
public:
    // Settings, made before the transfer starts.
    int stopAtBlock = 0;        // OnData gives false for this block (1-based); 0: never
    bool headerResult = true;   // what OnHeader gives
    std::uint32_t maxSpeed = 0xFFFFFFFFu;
    bool keepBody = true;
    // Run on the engine's thread after each notice has been recorded.
    std::function<void(const Notice&)> afterNotice;

    bool OnData(hftp::IDataAccessor* data, hftp::IDownloadStatus* status) override;
    bool OnHeader(hftp::IDownloadStatus* status) override;
    std::uint32_t GetMaxReceiveSpeed() override;

    // True once a notice with a state other than Receiving has arrived.
    bool WaitForEnd(unsigned timeoutMs = 30000);
    bool WaitForBytes(std::uint64_t count, unsigned timeoutMs = 30000);

    std::vector<Notice> Notices() const;
    std::vector<Notice> EndNotices() const;
    std::vector<Notice> Blocks() const;
    std::vector<Notice> Headers() const;
    std::string Body() const;
    std::uint64_t BytesReceived() const;
    int SpeedQueries() const { return speedQueries.load(); }

private:
    void Record(const Notice& notice, const char* data);

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::vector<Notice> notices;
    std::string body;
    std::uint64_t received = 0;
    int blocks = 0;
    std::atomic<int> speedQueries{0};
};
