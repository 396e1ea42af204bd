#include "plugin/DownloadTask.h"

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <exception>

#include "hftp/IService.h"
#include "hftp/IServiceFactory.h"
#include "hftp/detail/ServicesManager.h"
#include "plugin/DownloadObserver.h"
#include "plugin/ServiceFactory.h"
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

}  // namespace

DownloadTask::DownloadTask(const std::vector<std::wstring>& urls, const std::vector<std::wstring>& paths)
    : DownloadTask(urls, paths, Settings()) {}

DownloadTask::DownloadTask(const std::vector<std::wstring>& urls, const std::vector<std::wstring>& paths,
                           const Settings& settings)
    : urls(urls), paths(paths), settings(settings) {}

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
    std::shared_ptr<DownloadObserver> observer;
    bool completed = false;
    try {
        observer = std::make_shared<DownloadObserver>(path, &dialog);
        std::shared_ptr<hftp::IService> service;
        {
            const auto factory = settings.createFactory ? settings.createFactory() : CreateServiceFactory();
            service = factory->CreatePooledService(url, observer, nullptr, std::wstring(), std::wstring(),
                                                   settings.stallTimeoutSeconds, std::vector<std::wstring>());
        }
        // From here on the engine delivers data and states on its own thread.
        WaitForAttempt(url, *observer);
        // Judged before the service goes: a completion reported during the pause
        // below does not count.
        completed = observer->IsDone();
        if (!completed && observer->PauseBeforeRetry()) Sleep(settings.retryPauseMs);
        // Releasing the service cancels an unfinished transfer; the observer then
        // deletes the partial file before the release returns.
        service.reset();
    } catch (...) {
        // The engine could not start the transfer (memory, threads): a failed attempt.
        if (observer && observer->PauseBeforeRetry()) Sleep(settings.retryPauseMs);
        return false;
    }
    return completed;
}

void DownloadTask::WaitForAttempt(const std::wstring& url, DownloadObserver& observer) {
    for (;;) {
        if (observer.IsDone() || observer.IsFailed()) return;
        if (!Tools::SystemTools::IsInternetConnected()) return;
        if (!InternetCheckConnectionW(url.c_str(), FLAG_ICC_FORCE_CONNECTION, 0)) return;
        // Wakes at once when the observer reports the end of the transfer.
        observer.WaitForEnd(settings.pollIntervalMs);
    }
}
