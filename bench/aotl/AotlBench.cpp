// Prints the cost of calls through an active object on this machine: an
// asynchronous call (queued, run later) and a synchronous round trip, on the
// shared worker and on a worker of the object's own.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "aotl/ActiveObject.h"
#include "aotl/DefaultWorkerThreadPolicy.h"
#include "aotl/OwnThread.h"
#include "aotl/SharedThread.h"

namespace {

using std::placeholders::_1;
typedef std::chrono::steady_clock Clock;

class Servant {
public:
    void Touch(int value) { sum_ += value; }
    // A non-void result sends SyncCall through SyncResult<void*>, which stores and returns a
    // value; Touch takes the void path, where only completion is reported.
    void* Self() { return this; }

private:
    long long sum_ = 0;
};

// Only a type argument: SharedThread keeps one worker slot per instantiation, so this tag gives
// the benchmark a slot of its own.
struct BenchTag {};
typedef AOTL::SharedThread<BenchTag, std::exception, AOTL::DefaultWorkerThreadPolicy> Shared;
typedef AOTL::OwnThread<BenchTag, std::exception, AOTL::DefaultWorkerThreadPolicy> Own;

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void Report(const char* policy, const char* what, int calls, double seconds) {
    // For example, 200000 calls in 0.5 s print as 400000 calls/s and 2.50 us/call.
    std::printf("%-7s %-34s %9d calls %8.3f s %12.0f calls/s %8.2f us/call\n", policy, what, calls, seconds,
                calls / seconds, seconds * 1e6 / calls);
}

template <class Policy>
void Measure(const char* name, int asyncCalls, int syncCalls) {
    AOTL::detail::ActiveObject<Servant, Policy> object;
    object.SyncCall([](Servant*) {});  // warm up

    Clock::time_point start = Clock::now();
    for (int i = 0; i < asyncCalls; ++i)
        object.AsyncCall(std::bind(&Servant::Touch, _1, i));
    // The worker runs jobs while this loop posts, so the figure includes contention for the
    // queue's lock.
    double posted = Seconds(start);
    object.SyncCall([](Servant*) {});  // the queue is drained when this returns
    // Counted from the same start as posted, so it covers posting, running and the one closing
    // round trip.
    double drained = Seconds(start);
    Report(name, "async call, posting only", asyncCalls, posted);
    Report(name, "async call, posted and run", asyncCalls, drained);

    start = Clock::now();
    for (int i = 0; i < syncCalls; ++i)
        object.SyncCall(std::bind(&Servant::Self, _1));
    Report(name, "sync round trip (void* result)", syncCalls, Seconds(start));

    start = Clock::now();
    for (int i = 0; i < syncCalls; ++i)
        object.SyncCall(std::bind(&Servant::Touch, _1, i));
    Report(name, "sync round trip (no result)", syncCalls, Seconds(start));
}

}  // namespace

int main(int argc, char** argv) {
    const int asyncCalls = argc > 1 ? std::atoi(argv[1]) : 200000;
    const int syncCalls = argc > 2 ? std::atoi(argv[2]) : 5000;
    Measure<Shared>("shared", asyncCalls, syncCalls);
    // Measure has destroyed its object by now, which DestroyWorker requires: no client may remain,
    // and the caller must not be the worker.
    Shared::DestroyWorker();
    Measure<Own>("own", asyncCalls, syncCalls);
    return 0;
}
