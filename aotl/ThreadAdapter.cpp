/*
 * Starts a std::thread and lets its owner stop and join it; Stop runs the stored function before
 * it takes mutex_, so that function may itself call Join.
 */
#include "aotl/ThreadAdapter.h"

#include <utility>

namespace Tools {
namespace ThreadAdapter {

Thread::Thread(std::function<void()> run, std::function<void()> stop, std::string /*name*/)
    : stop_(std::move(stop)), stopped_(false) {
    thread_ = std::thread(run);
}

Thread::~Thread() {
    if (thread_.joinable())
        thread_.detach();
}

void Thread::Stop() {
    stop_();
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
}

void Thread::Join() {
    if (thread_.joinable())
        thread_.join();
}

}  // namespace ThreadAdapter
}  // namespace Tools
