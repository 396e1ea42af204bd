#pragma once
// Receives one download attempt from the engine and writes it to its file:
// creates the file on the first block, appends every block, reports the
// percentage to the progress dialog, keeps the file on completion and
// deletes it on failure.
#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "hftp/IObserver.h"
#include "tools/Handles.h"

class ProgressDialog;

class DownloadObserver : public hftp::IObserver {
public:
    DownloadObserver(const std::wstring& path, ProgressDialog* dialog);
    DownloadObserver(const DownloadObserver&) = delete;
    DownloadObserver& operator=(const DownloadObserver&) = delete;
    // Closes a file that is still open; never deletes it.
    ~DownloadObserver() override;

    // Called on the engine's worker for every data block and for the end state.
    bool OnData(hftp::IDataAccessor* data, hftp::IDownloadStatus* status) override;

    bool IsDone() const { return done.load(); }
    bool IsFailed() const { return failed.load(); }
    // False once the engine reported an error: the next attempt starts at once.
    bool PauseBeforeRetry() const { return pauseBeforeRetry.load(); }
    // Bytes written to the file so far; the task watches it for stalls.
    std::uint64_t Received() const { return received.load(); }
    // Waits up to timeoutMs; returns early, with true, once done is set.
    bool WaitForDone(unsigned timeoutMs);

private:
    bool OnBlock(hftp::IDataAccessor* data);
    void FailAndDelete();
    void Signal();

    Tools::FileHandle file;
    std::atomic<std::uint64_t> received;
    std::wstring path;
    ProgressDialog* dialog;
    std::atomic<bool> done;
    std::atomic<bool> failed;
    std::atomic<bool> pauseBeforeRetry;

    std::mutex endMutex;
    std::condition_variable endSignal;
};
