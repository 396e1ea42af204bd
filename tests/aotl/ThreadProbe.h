#pragma once
// Test helpers: watch a thread by id, and a one-shot gate between threads.
#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace AotlTest {

// Holds a thread open by id, so that its end can be awaited even after the
// thread has been detached.
class ThreadProbe {
public:
    explicit ThreadProbe(DWORD id) : handle_(::OpenThread(SYNCHRONIZE, FALSE, id)) {}
    ~ThreadProbe() {
        if (handle_)
            ::CloseHandle(handle_);
    }
    ThreadProbe(const ThreadProbe&) = delete;
    ThreadProbe& operator=(const ThreadProbe&) = delete;

    bool Valid() const { return handle_ != nullptr; }
    bool Running() const { return ::WaitForSingleObject(handle_, 0) == WAIT_TIMEOUT; }
    // True once the thread has ended, waiting at most ms.
    bool Ended(DWORD ms = 10000) const { return ::WaitForSingleObject(handle_, ms) == WAIT_OBJECT_0; }

private:
    HANDLE handle_;
};

class Gate {
public:
    void Open() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        condition_.notify_all();
    }
    // False when the gate stayed shut for ms.
    bool WaitOpen(int ms = 10000) {
        std::unique_lock<std::mutex> lock(mutex_);
        return condition_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable condition_;
    bool open_ = false;
};

}  // namespace AotlTest
