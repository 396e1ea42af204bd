#include "plugin/DownloadTask.h"

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <exception>

#include "hftp/IService.h"
#include "hftp/IServiceFactory.h"
#include "hftp/detail/ServicesManager.h"
#include "plugin/DownloadObserver.h"
#include "plugin/ProxyRoute.h"
#include "plugin/ServiceFactory.h"
#include "tools/PathSyntax.h"
#include "tools/SystemTools.h"

namespace {

// Removes the engine's process-wide objects, so that no engine thread outlives
// a download call: first the services manager (whose pump stops and whose pool
// goes on the shared worker), then the shared worker itself.
void TearDownEngine() noexcept {
    try {
        hftp::detail::ServicesManager::DestroyInstance();
    } catch (...) {
    }
    try {
        hftp::detail::ServicesManager::SharedPolicy::DestroyWorker();
    } catch (...) {
    }
}

// Each path in its full form, against the current folder of this moment: every
// create and delete of every attempt then names the same file, even when the
// caller's process changes its current folder meanwhile. A path the system
// cannot resolve stays as it is (and fails as it would have). A path with a
// "\\?\" or "\\.\" prefix is already full and stays as written: after
// "\\?\" the system takes every name literally, and resolving would name
// another file ('name.' would become 'name').
std::vector<std::wstring> ResolvedPaths(const std::vector<std::wstring>& paths) {
    std::vector<std::wstring> resolved(paths);
    for (std::wstring& path : resolved) {
        if (!path.empty() && !Tools::FileTools::HasDevicePrefix(path))
            Tools::FileTools::Detail::MakeFullPath(path);
    }
    return resolved;
}

}  // namespace

DownloadTask::DownloadTask(const std::vector<std::wstring>& urls, const std::vector<std::wstring>& paths)
    : DownloadTask(urls, paths, Settings()) {}

DownloadTask::DownloadTask(const std::vector<std::wstring>& urls, const std::vector<std::wstring>& paths,
                           const Settings& settings)
    : urls(urls), paths(ResolvedPaths(paths)), settings(settings) {}

bool DownloadTask::Run(ProgressDialog& dialog) {
    bool allCompleted = false;
    try {
        // Pairs run up to the end of the shorter list; the rest is ignored.
        const std::size_t pairs = std::min(urls.size(), paths.size());
        allCompleted = pairs > 0;
        for (std::size_t i = 0; i < pairs; ++i) {
            // Every pair gets its own attempts: one file that completed must not
            // make a later failure look like success.
            if (!RunPair(urls[i], paths[i], dialog)) allCompleted = false;
        }
    } catch (...) {
        allCompleted = false;
    }
    TearDownEngine();
    return allCompleted;
}

bool DownloadTask::RunPair(const std::wstring& url, const std::wstring& path, ProgressDialog& dialog) {
    // A pair without a URL or a path gets no attempt, and is not a downloaded file.
    if (url.empty() || path.empty()) return false;
    for (unsigned attempt = 0; attempt < std::max(1u, settings.maxAttempts); ++attempt) {
        if (RunAttempt(url, path, dialog)) return true;
    }
    return false;
}

bool DownloadTask::RunAttempt(const std::wstring& url, const std::wstring& path, ProgressDialog& dialog) {
    const auto started = std::chrono::steady_clock::now();
    std::shared_ptr<DownloadObserver> observer;
    bool completed = false;
    bool paused = false;
    try {
        observer = std::make_shared<DownloadObserver>(path, &dialog);
        std::shared_ptr<hftp::IService> service;
        {
            const auto factory = settings.createFactory ? settings.createFactory() : CreateServiceFactory();
            // No low-speed limit in the engine: the task bounds stalls itself.
            service = factory->CreatePooledService(url, observer, nullptr, std::wstring(), std::wstring(), 0,
                                                   std::vector<std::wstring>());
        }
        // From here on the engine delivers data and states on its own thread.
        const AttemptEnd end = WaitForAttempt(url, *observer);
        // Judged before the service goes: a completion reported during the pause
        // below does not count.
        completed = observer->IsDone();
        // A stalled transfer is retried as a dropped one: at once.
        if (!completed && end != AttemptEnd::Stalled && observer->PauseBeforeRetry()) {
            Sleep(settings.retryPauseMs);
            paused = true;
        }
        // Releasing the service cancels an unfinished transfer; the observer then
        // deletes the partial file before the release returns.
        service.reset();
        // A stalled transfer may still have completed before the cancellation
        // reached it; its file is then whole and kept.
        if (end == AttemptEnd::Stalled) completed = observer->IsDone();
    } catch (...) {
        // The engine could not start the transfer (memory, threads): a failed
        // attempt, also when the failure came after the judgement above.
        completed = false;
        if (observer && observer->PauseBeforeRetry()) {
            Sleep(settings.retryPauseMs);
            paused = true;
        }
    }
    // A failure that ended its attempt at the first check (a host whose name
    // the engine and the check both fail to find at once) still waits for the
    // next one: attempts that follow each other at once would spend all of
    // them on a short outage.
    if (!completed && !paused) {
        const auto next = started + std::chrono::milliseconds(settings.pollIntervalMs);
        const auto now = std::chrono::steady_clock::now();
        if (now < next)
            Sleep(static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count()));
    }
    return completed;
}

bool DownloadTask::IsReachable(const std::wstring& checkUrl) const {
    if (settings.isReachable) return settings.isReachable(checkUrl);
    return InternetCheckConnectionW(checkUrl.c_str(), FLAG_ICC_FORCE_CONNECTION, 0) != FALSE;
}

DownloadTask::AttemptEnd DownloadTask::WaitForAttempt(const std::wstring& url, DownloadObserver& observer) {
    using Clock = std::chrono::steady_clock;
    struct Sample {
        Clock::time_point when;
        std::uint64_t received;
    };
    // Connects where the transfer connects: to the proxy when one is used.
    const std::wstring checkUrl = ReachabilityCheckUrl(url);
    const auto window = std::chrono::milliseconds(settings.stallWindowMs);
    // The file's size at the checks, back to the newest one at least a window old.
    std::deque<Sample> samples{{Clock::now(), 0}};
    for (bool first = true;; first = false) {
        if (observer.IsDone()) return AttemptEnd::Done;
        // A failure counts from the first check after the start on, so that the
        // next attempt keeps the spacing of the checks: retries that follow each
        // other at once would spend all attempts on a short outage.
        if (!first && observer.IsFailed()) return AttemptEnd::Failed;
        if (!Tools::SystemTools::IsInternetConnected()) return AttemptEnd::Unreachable;
        if (!IsReachable(checkUrl)) return AttemptEnd::Unreachable;
        if (!first) {
            const Sample now{Clock::now(), observer.Received()};
            samples.push_back(now);
            while (samples.size() > 1 && now.when - samples[1].when >= window) samples.pop_front();
            if (now.when - samples.front().when >= window &&
                now.received - samples.front().received < settings.stallMinBytes)
                return AttemptEnd::Stalled;
        }
        // Wakes at once when the transfer completes; a failure waits for the next check.
        observer.WaitForDone(settings.pollIntervalMs);
    }
}
