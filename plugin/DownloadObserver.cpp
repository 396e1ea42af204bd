#include "plugin/DownloadObserver.h"

#include <chrono>

#include "hftp/DownloadState.h"
#include "hftp/IDataAccessor.h"
#include "hftp/IDownloadStatus.h"
#include "plugin/ProgressDialog.h"
#include "plugin/WindowMessages.h"

DownloadObserver::DownloadObserver(const std::wstring& path, ProgressDialog* dialog)
    : file(INVALID_HANDLE_VALUE),
      received(0),
      path(path),
      dialog(dialog),
      done(false),
      failed(false),
      pauseBeforeRetry(true) {}

DownloadObserver::~DownloadObserver() = default;

bool DownloadObserver::OnData(hftp::IDataAccessor* data, hftp::IDownloadStatus* status) {
    switch (status->GetState()) {
    case hftp::Receiving:
        return OnBlock(data);
    case hftp::SizeKnown:
    case hftp::Completed:
        // Closed before it is reported, so that a completed file is whole on disk.
        file.Reset(INVALID_HANDLE_VALUE);
        done = true;
        Signal();
        return true;
    case hftp::Aborted:
    case hftp::ConnectionFailed:
    case hftp::ProxyNotResolved:
    case hftp::AccessDenied:
    case hftp::BadUrlOrHost:
    case hftp::TransferFailed:
    case hftp::Failed:
    case hftp::NotFound:
        // Cleared before failed is set: the task never sees an engine error
        // without the cleared pause flag.
        pauseBeforeRetry = false;
        FailAndDelete();
        return false;
    default:
        failed = true;
        Signal();
        return false;
    }
}

bool DownloadObserver::OnBlock(hftp::IDataAccessor* data) {
    if (!file.IsValid()) {
        file.Reset(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    }
    if (!file.IsValid()) {
        // Missing folder, no access, file in use: nothing was created, nothing is deleted.
        failed = true;
        Signal();
        return false;
    }
    const DWORD size = data->GetSize();
    DWORD written = 0;
    if (!WriteFile(file.Get(), data->GetData(), size, &written, nullptr) || written != size) {
        // A file with a gap must not stay behind as if it were good.
        FailAndDelete();
        return false;
    }
    const std::uint64_t sum = received += size;
    const std::int64_t total = data->GetTotalSize();
    const int percent = total > 0 ? static_cast<int>(sum * 100 / static_cast<std::uint64_t>(total)) : 0;
    // Stored before the post: the dialog always finds a value at least as new as the message.
    dialog->percent = percent;
    // Only a window reads the progress: with none (the silent download) a post
    // would land in this worker's own queue, which nothing reads, and each one
    // costs a round trip to the system.
    if (const HWND window = dialog->Handle())
        PostMessageW(window, WM_DOWNLOAD_PROGRESS, 0, 0);
    return true;
}

void DownloadObserver::FailAndDelete() {
    file.Reset(INVALID_HANDLE_VALUE);
    // Also a file that was there before the call: the path must not hold old data
    // that looks like this download.
    DeleteFileW(path.c_str());
    failed = true;
    Signal();
}

void DownloadObserver::Signal() {
    // Taking the lock orders the flag store before a waiter's predicate test.
    { std::lock_guard<std::mutex> lock(endMutex); }
    endSignal.notify_all();
}

bool DownloadObserver::WaitForDone(unsigned timeoutMs) {
    std::unique_lock<std::mutex> lock(endMutex);
    return endSignal.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return done.load(); });
}
