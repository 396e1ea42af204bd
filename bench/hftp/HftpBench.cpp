// Prints what the download engine costs on this machine against the local
// test server: throughput and CPU time of one large pooled download, of the
// same through a loner service, of a plain blocking libcurl transfer and of
// the curl command-line tool; the aggregate throughput of parallel pooled
// downloads; server-connection requests that collect 4, 8 and 16 MiB bodies
// in memory, next to pooled GETs of the same bodies; and the CPU that an idle
// pump uses.
//
//   HftpBench.exe <server port> [curl.exe path] [MiB]
#include <windows.h>

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "hftp/IServerConnection.h"
#include "hftp/ServiceFactory.h"
#include "hftp/detail/PooledService.h"
#include "hftp/detail/ServicesManager.h"

namespace {

typedef std::chrono::steady_clock Clock;

// Adds kernel and user time over all threads of the process. Callers take the difference of two
// readings; a failed query reads as 0.
double ProcessCpuSeconds(HANDLE process) {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
        return 0;
    auto seconds = [](const FILETIME& t) {
        // FILETIME counts 100-nanosecond units in two 32-bit halves, so the high half weighs 2^32
        // and 1e7 units make a second: high 0 and low 25000000 give 2.5 s.
        return (static_cast<double>(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

// A default instance already describes a failed run, so a function can return it unchanged when
// its measurement never started.
struct Figures {
    double seconds = 0;
    double cpu = 0;
    unsigned long long bytes = 0;
    bool ok = false;
};

// A negative cpu is not known.
void Print(const char* what, const Figures& f) {
    char cpu[32] = "CPU    n/a";
    if (f.cpu >= 0)
        std::snprintf(cpu, sizeof cpu, "CPU %6.2f s", f.cpu);
    // Size is in binary units and rate in decimal ones: 268435456 bytes in 2 s print as 256.0 MiB
    // and 134.2 MB/s.
    std::printf("%-46s %7.1f MiB %8.2f s %8.1f MB/s  %s%s\n", what, f.bytes / 1048576.0,
                f.seconds, f.bytes / f.seconds / 1e6, cpu, f.ok ? "" : "  (FAILED)");
}

// Counts the bytes and signals the end; nothing else.
class CountingObserver : public hftp::IObserver {
public:
    // Manual-reset and initially unset: once signalled it stays so, and a download that ends
    // before anyone waits is not missed.
    CountingObserver() : done(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~CountingObserver() override { CloseHandle(done); }
    // Any state other than Receiving counts as the end. The state is stored before the event is
    // set, so a waiter woken by done reads the final one.
    bool OnData(hftp::IDataAccessor* data, hftp::IDownloadStatus* status) override {
        if (status->GetState() == hftp::Receiving) {
            bytes += data->GetSize();
        } else {
            state = status->GetState();
            SetEvent(done);
        }
        return true;
    }
    // Atomic because the thread that waits on done reads these fields while OnData may be called
    // on another.
    std::atomic<unsigned long long> bytes{0};
    std::atomic<int> state{-1};
    HANDLE done;
};

class Factory : public hftp::ServiceFactory {
public:
    // Every service made through this factory gets default proxy settings.
    hftp::ProxyInfo GetProxyInfo() override { return hftp::ProxyInfo(); }
};

// Turns each char into one wchar_t without decoding, so only ASCII text keeps its meaning.
std::wstring Widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

void TearDownEngine() {
    hftp::detail::ServicesManager::DestroyInstance();
    hftp::detail::PooledService::Policy::DestroyWorker();
}

// Starts count downloads of one URL together and reports them as a single figure: bytes are
// summed, ok needs every download to be Completed, and the time runs from before the first service
// is created until the last one ends.
Figures EngineDownloads(const std::string& url, int count, bool loner) {
    Factory factory;
    std::vector<std::shared_ptr<CountingObserver>> observers;
    std::vector<std::shared_ptr<hftp::IService>> services;
    const double cpu = ProcessCpuSeconds(GetCurrentProcess());
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < count; ++i) {
        observers.push_back(std::make_shared<CountingObserver>());
        if (loner)
            services.push_back(factory.CreateLonerService(Widen(url), observers.back(), nullptr,
                                                          L"", L"", 0, {}));
        else
            services.push_back(factory.CreatePooledService(Widen(url), observers.back(), nullptr,
                                                           L"", L"", 0, {}));
    }
    Figures f;
    f.ok = true;
    // Waiting in creation order still yields the time of the slowest: if the downloads end after
    // 3, 1 and 2 s, the first wait takes 3 s and the others return at once.
    for (auto& o : observers) {
        WaitForSingleObject(o->done, INFINITE);
        f.bytes += o->bytes;
        f.ok = f.ok && o->state == hftp::Completed;
    }
    f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    f.cpu = ProcessCpuSeconds(GetCurrentProcess()) - cpu;
    // The services are released before the engine is torn down, and both happen after the figures
    // are taken, so neither is timed.
    services.clear();
    TearDownEngine();
    return f;
}

size_t CountBytes(char*, size_t size, size_t nmemb, void* userdata) {
    *static_cast<unsigned long long*>(userdata) += size * nmemb;
    // libcurl aborts the transfer when the callback returns a count other than the one it was
    // given.
    return size * nmemb;
}

// bufferSize 0 keeps the library's default.
Figures PlainEasyTransfer(const std::string& url, long bufferSize) {
    Figures f;
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    if (bufferSize > 0)
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, bufferSize);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CountBytes);
    // CountBytes casts this pointer back to unsigned long long*, so the type of Figures::bytes has
    // to match that cast.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &f.bytes);
    const double cpu = ProcessCpuSeconds(GetCurrentProcess());
    const Clock::time_point start = Clock::now();
    f.ok = curl_easy_perform(easy) == CURLE_OK;
    f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    f.cpu = ProcessCpuSeconds(GetCurrentProcess()) - cpu;
    curl_easy_cleanup(easy);
    return f;
}

// The tool's output goes to NUL and is not counted; size is what the caller knows the URL
// delivers, and it is credited only when the tool exits with 0.
Figures CurlTool(const std::string& curlExe, const std::string& url, unsigned long long size) {
    Figures f;
    // The quotes keep a path with spaces together as one argument.
    std::wstring command =
        L"\"" + Widen(curlExe) + L"\" -s -o NUL \"" + Widen(url) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const Clock::time_point start = Clock::now();
    // CreateProcessW may write into its command line, hence a modifiable buffer rather than
    // c_str().
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return f;
    WaitForSingleObject(process.hProcess, INFINITE);
    f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Wine's times of another process are not usable; run.sh measures them.
    f.cpu = -1;
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    f.ok = exitCode == 0;
    f.bytes = f.ok ? size : 0;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return f;
}

// One request through a server connection, timed to its answer.
Figures ServerConnectionRequest(const std::string& url) {
    Factory factory;
    std::shared_ptr<hftp::IServerConnection> connection = factory.CreateServerConnection();
    HANDLE answered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    Figures f;
    const Clock::time_point start = Clock::now();
    // The callback writes into the local f and signals last, so the wait below both keeps f alive
    // for it and makes the fields complete before they are read.
    connection->Request(1, url, "", [&f, answered](int, int state, const std::string& text) {
        f.ok = state == hftp::Completed;
        f.bytes = text.size();
        SetEvent(answered);
    });
    WaitForSingleObject(answered, INFINITE);
    f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Negative, so Print shows the CPU time as n/a.
    f.cpu = -1;
    CloseHandle(answered);
    TearDownEngine();
    return f;
}

// Takes the same measurement twice, before and after the engine is brought up, so that the
// process's own idle cost can be told from the pump's.
void IdlePump(double seconds) {
    auto measure = [seconds] {
        const double cpu = ProcessCpuSeconds(GetCurrentProcess());
        Sleep(static_cast<DWORD>(seconds * 1000));
        // CPU time per second of wall time: 0.05 s used over a 5 s sleep gives 0.01.
        return (ProcessCpuSeconds(GetCurrentProcess()) - cpu) / seconds;
    };
    // Valid as a baseline only while no engine exists; the earlier measurements each end with
    // TearDownEngine.
    const double quiet = measure();
    // Called for its effect alone: the instance has to exist during the second measurement.
    hftp::detail::ServicesManager::Instance();
    const double pumping = measure();
    TearDownEngine();
    std::printf("%-46s %8.4f CPU s per s (process without the engine: %.4f)\n",
                "idle pump (10-ms passes over an empty pool)", pumping, quiet);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <server port> [curl.exe] [MiB]\n", argv[0]);
        return 2;
    }
    const std::string base = std::string("http://127.0.0.1:") + argv[1];
    const std::string curlExe = argc > 2 ? argv[2] : "";
    const unsigned long long mib = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 256;
    const unsigned long long size = mib * 1048576ull;
    // The size is part of the path: 256 MiB asks for /bytes/268435456.
    const std::string url = base + "/bytes/" + std::to_string(size);
    const int parallel = 16;
    // The parts together make up one large download: 268435456 / 16 is 16777216 bytes each.
    const std::string part = base + "/bytes/" + std::to_string(size / parallel);

    std::printf("one download of %llu MiB from %s (MB = 10^6 bytes)\n", mib, base.c_str());
    const Figures pooled = EngineDownloads(url, 1, false);
    Print("pooled service (factory, 4096-byte buffer)", pooled);
    const Figures loner = EngineDownloads(url, 1, true);
    Print("loner service (factory, 4096-byte buffer)", loner);
    const Figures plain = PlainEasyTransfer(url, 0);
    Print("plain libcurl easy transfer (default buffer)", plain);
    Print("plain libcurl easy transfer (4096-byte buffer)", PlainEasyTransfer(url, 4096));
    if (!curlExe.empty()) {
        // The tool's own start under Wine is measured apart and taken off.
        const Figures start = CurlTool(curlExe, base + "/bytes/1", 1);
        const Figures whole = CurlTool(curlExe, url, size);
        Figures tool = whole;
        // If the 1-byte run takes 0.4 s and the whole one 1.9 s, 1.5 s is left for the transfer.
        // For a small size the difference can reach zero or less; ok then turns false and the
        // ratios are skipped.
        tool.seconds = whole.seconds - start.seconds;
        tool.ok = whole.ok && start.ok && tool.seconds > 0;
        std::printf("%-46s %8.2f s\n", "curl.exe start and 1-byte request", start.seconds);
        Print("curl.exe -o NUL, start taken off (reference)", tool);
        if (tool.ok) {
            // Both sides moved the same bytes, so the throughput ratio is the inverse ratio of
            // times: 2.0 s for the tool against 2.5 s pooled gives 0.800, and values above 1 mean
            // that the engine was faster.
            std::printf("%-46s %8.3f\n", "ratio pooled / reference throughput",
                        tool.seconds / pooled.seconds);
            std::printf("%-46s %8.3f\n", "ratio loner / reference throughput",
                        tool.seconds / loner.seconds);
        }
    }
    const Figures many = EngineDownloads(part, parallel, false);
    Print(("16 parallel pooled downloads of " + std::to_string(mib / parallel) + " MiB").c_str(),
          many);
    bool answersOk = true;
    for (int bodyMiB : {4, 8, 16}) {
        // Shifting by 20 turns MiB into bytes: 4 becomes 4194304.
        const std::string bodyUrl = base + "/bytes/" + std::to_string(bodyMiB << 20);
        const Figures answer = ServerConnectionRequest(bodyUrl);
        Print(("server connection, " + std::to_string(bodyMiB) + " MiB body in memory").c_str(), answer);
        Print(("pooled GET of the same " + std::to_string(bodyMiB) + " MiB").c_str(),
              EngineDownloads(bodyUrl, 1, false));
        // Only the server connection's answer counts towards the exit code; the pooled GET beside
        // it is printed for comparison.
        answersOk = answersOk && answer.ok;
    }
    IdlePump(5.0);
    // The curl.exe reference does not affect the exit code either, since it is optional.
    return pooled.ok && loner.ok && plain.ok && many.ok && answersOk ? 0 : 1;
}
