/*
 * Turns each engine callback into a Notice, appends it to a list under one mutex and wakes the
 * waiting test. The test thread waits for the end or for a byte count, then reads copies, so it
 * can look at results while the transfer is still adding to them.
 */
#include "tests/hftp/RecordingObserver.h"

#include <chrono>

namespace {

Notice Describe(hftp::IDownloadStatus* status, bool header) {
    Notice n;
    n.header = header;
    n.state = status->GetState();
    n.httpStatus = status->GetHttpStatus();
    n.lastHeader = status->GetLastHeader();
    n.errorCode = status->GetErrorCode();
    n.threadId = GetCurrentThreadId();
    return n;
}

}  // namespace

bool RecordingObserver::OnData(hftp::IDataAccessor* data, hftp::IDownloadStatus* status) {
    Notice n = Describe(status, false);
    n.size = data->GetSize();
    n.dataNull = data->GetData() == nullptr;
    n.total = data->GetTotalSize();
    bool result = true;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The state is tested first, so end notices do not advance the count. With stopAtBlock 3
        // the third block gives false but is still recorded below; 0 never matches, as the count
        // is at least 1 when compared.
        if (n.state == hftp::Receiving && ++blocks == stopAtBlock)
            result = false;
    }
    Record(n, data->GetData());
    return result;
}

bool RecordingObserver::OnHeader(hftp::IDownloadStatus* status) {
    Notice n = Describe(status, true);
    // Relies on the status object also implementing IDataAccessor, since this callback is handed
    // no accessor.
    n.total = dynamic_cast<hftp::IDataAccessor*>(status)->GetTotalSize();
    Record(n, nullptr);
    return headerResult;
}

std::uint32_t RecordingObserver::GetMaxReceiveSpeed() {
    ++speedQueries;
    return maxSpeed;
}

void RecordingObserver::Record(const Notice& notice, const char* data) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        notices.push_back(notice);
        if (!notice.header && notice.state == hftp::Receiving && data) {
            // Counted even when keepBody is false, so WaitForBytes works without the body being
            // stored.
            received += notice.size;
            if (keepBody)
                body.append(data, notice.size);
        }
    }
    // The lock is released by now, so afterNotice may call Body or Notices, which take the same
    // non-recursive mutex.
    changed.notify_all();
    if (afterNotice)
        afterNotice(notice);
}

bool RecordingObserver::WaitForEnd(unsigned timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex);
    // The condition is checked before the first wait, so an end that came earlier returns at once.
    // On timeout the result is the condition's last value.
    return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] {
        for (const Notice& n : notices)
            if (!n.header && n.state != hftp::Receiving)
                return true;
        return false;
    });
}

bool RecordingObserver::WaitForBytes(std::uint64_t count, unsigned timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [this, count] { return received >= count; });
}

std::vector<Notice> RecordingObserver::Notices() const {
    std::lock_guard<std::mutex> lock(mutex);
    return notices;
}

std::vector<Notice> RecordingObserver::EndNotices() const {
    std::vector<Notice> out;
    // Notices returns a copy and locks for itself, so the filtering runs unlocked; holding the
    // mutex around this call would deadlock.
    for (const Notice& n : Notices())
        if (!n.header && n.state != hftp::Receiving)
            out.push_back(n);
    return out;
}

std::vector<Notice> RecordingObserver::Blocks() const {
    std::vector<Notice> out;
    for (const Notice& n : Notices())
        if (!n.header && n.state == hftp::Receiving)
            out.push_back(n);
    return out;
}

std::vector<Notice> RecordingObserver::Headers() const {
    std::vector<Notice> out;
    for (const Notice& n : Notices())
        if (n.header)
            out.push_back(n);
    return out;
}

std::string RecordingObserver::Body() const {
    std::lock_guard<std::mutex> lock(mutex);
    return body;
}

std::uint64_t RecordingObserver::BytesReceived() const {
    std::lock_guard<std::mutex> lock(mutex);
    return received;
}
