#pragma once
// Downloads a list of URLs into a list of paths, one pair after the other,
// with several attempts per pair, while it watches whether the network and
// the URL's server stay reachable.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hftp {
class IServiceFactory;
}

class DownloadObserver;
class ProgressDialog;

class DownloadTask {
public:
    // Timings and limits of the task. The exports always use the defaults; tests
    // shorten them to walk the retry paths quickly.
    struct Settings {
        unsigned pollIntervalMs = 2000;   // cadence of the reachability checks
        unsigned retryPauseMs = 10000;    // pause before retrying after a lost connection
        unsigned maxAttempts = 8;         // attempts per pair
        // An attempt whose file grew by fewer than stallMinBytes over the last
        // stallWindowMs ends as a failed transfer and is retried at once, so a
        // server that trickles or stops cannot hold the dialog open for ever.
        // Judged at the checks, over the whole window however the bytes are spaced.
        unsigned stallWindowMs = 60000;
        std::uint64_t stallMinBytes = 60;
        // Makes the factory of each attempt; empty means CreateServiceFactory().
        std::function<std::shared_ptr<hftp::IServiceFactory>()> createFactory;
        // Whether a connection to the server of checkUrl (the URL's own, or the
        // proxy's that the transfer goes through) can be made now; empty means
        // WinINet's InternetCheckConnectionW with FLAG_ICC_FORCE_CONNECTION.
        std::function<bool(const std::wstring& checkUrl)> isReachable;
    };

    DownloadTask(const std::vector<std::wstring>& urls, const std::vector<std::wstring>& paths);
    DownloadTask(const std::vector<std::wstring>& urls, const std::vector<std::wstring>& paths,
                 const Settings& settings);

    // Blocks until every pair has been handled and the engine has been torn
    // down. True only when there was at least one pair and every pair's file
    // was downloaded completely. Never throws. Called once per task.
    bool Run(ProgressDialog& dialog);

private:
    // Why the wait of an attempt ended.
    enum class AttemptEnd { Done, Failed, Unreachable, Stalled };

    bool RunPair(const std::wstring& url, const std::wstring& path, ProgressDialog& dialog);
    bool RunAttempt(const std::wstring& url, const std::wstring& path, ProgressDialog& dialog);
    AttemptEnd WaitForAttempt(const std::wstring& url, DownloadObserver& observer);
    bool IsReachable(const std::wstring& checkUrl) const;

    std::vector<std::wstring> urls;
    std::vector<std::wstring> paths;
    Settings settings;
};
