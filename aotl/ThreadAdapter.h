#pragma once
// A started operating-system thread together with the function that asks it to stop.
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace Tools {
namespace ThreadAdapter {

class Thread {
public:
    // Starts the thread on a copy of run and keeps a copy of stop. name only
    // describes the thread; no thread name is set from it. A thread that
    // cannot be started leaves the constructor with std::system_error.
    Thread(std::function<void()> run, std::function<void()> stop, std::string name);
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    // A thread that still runs is detached, never joined, here: owners call
    // Stop and Join first, except where a thread drops its own adapter.
    ~Thread();

    // Calls the stop function (std::bad_function_call when it is empty), then
    // marks the adapter stopped. Does not join: the stop function may.
    void Stop();
    // Waits for the thread to end; does nothing once it has been joined.
    void Join();

private:
    std::thread thread_;
    std::function<void()> stop_;
    std::mutex mutex_;
    bool stopped_;
};

}  // namespace ThreadAdapter
}  // namespace Tools
