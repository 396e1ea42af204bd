// Figures of the download exports, with Brisomel.dll loaded as an installer
// loads it, against the local test server:
//   PluginBench.exe <Brisomel.dll> <server port> <work folder>
// - 20 files of 1 KiB through HTTPDownloadInSilent, and the same 20 through
//   the engine directly (one pooled transfer after the other);
// - one large file through HTTPDownloadInSilent: MB/s and the peak working set,
//   next to that of a small file, to show that memory does not grow with size;
// - 256 MiB through HTTPDownloadInSilent against a plain libcurl easy transfer
//   into a file with the same 4096-byte receive buffer and the same server,
//   alternating, with the ratio of their times.
#include <windows.h>
#include <psapi.h>

#include <curl/curl.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "hftp/IDataAccessor.h"
#include "hftp/IDownloadStatus.h"
#include "hftp/IObserver.h"
#include "hftp/IServiceFactory.h"
#include "hftp/detail/ServicesManager.h"
#include "plugin/ServiceFactory.h"

namespace {

using Download = int(__cdecl*)(const wchar_t*, const wchar_t*);

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double PeakWorkingSetMiB() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PeakWorkingSetSize / 1048576.0;
}

// Writes one transfer to its file and reports its end; the least an engine
// client has to do.
class FileObserver : public hftp::IObserver {
public:
    explicit FileObserver(const std::wstring& path)
        : file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr)) {}
    ~FileObserver() override {
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
    bool OnData(hftp::IDataAccessor* data, hftp::IDownloadStatus* status) override {
        if (status->GetState() == hftp::Receiving) {
            DWORD written = 0;
            return WriteFile(file, data->GetData(), data->GetSize(), &written, nullptr) != FALSE;
        }
        std::lock_guard<std::mutex> lock(mutex);
        ended = true;
        ok = status->GetState() == hftp::Completed;
        signal.notify_all();
        return true;
    }
    bool Wait() {
        std::unique_lock<std::mutex> lock(mutex);
        signal.wait(lock, [this] { return ended; });
        return ok;
    }

private:
    HANDLE file;
    std::mutex mutex;
    std::condition_variable signal;
    bool ended = false;
    bool ok = false;
};

size_t WriteToFile(char* data, size_t size, size_t count, void* file) {
    DWORD written = 0;
    const DWORD n = static_cast<DWORD>(size * count);
    return WriteFile(static_cast<HANDLE>(file), data, n, &written, nullptr) && written == n ? n : 0;
}

// What the silent export does at the least: one easy transfer with the
// engine's receive buffer, each block appended to the file.
bool PlainEasyTransfer(const std::string& url, const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 4096L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteToFile);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, file);
    const bool ok = curl_easy_perform(easy) == CURLE_OK;
    curl_easy_cleanup(easy);
    CloseHandle(file);
    return ok;
}

std::string Narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: PluginBench <Brisomel.dll> <server port> <work folder>\n");
        return 2;
    }
    HMODULE dll = LoadLibraryW(argv[1]);
    Download silent = dll ? reinterpret_cast<Download>(reinterpret_cast<void*>(
                                GetProcAddress(dll, "HTTPDownloadInSilent")))
                          : nullptr;
    if (!silent) {
        std::fprintf(stderr, "cannot load %ls\n", argv[1]);
        return 3;
    }
    const std::wstring base = L"http://127.0.0.1:" + std::wstring(argv[2]);
    const std::wstring dir = argv[3];
    CreateDirectoryW(dir.c_str(), nullptr);

    // 20 files of 1 KiB.
    const int count = 20;
    std::wstring urls, paths;
    std::vector<std::wstring> urlList, pathList;
    for (int i = 0; i < count; ++i) {
        urlList.push_back(base + L"/bytes/1024?n=" + std::to_wstring(i));
        pathList.push_back(dir + L"\\small" + std::to_wstring(i) + L".bin");
        urls += (i ? L" " : L"") + urlList.back();
        paths += (i ? L" " : L"") + pathList.back();
    }
    silent(urlList[0].c_str(), pathList[0].c_str());  // warm up: DNS-free, but the first connect and thread starts
    auto start = std::chrono::steady_clock::now();
    const int smallResult = silent(urls.c_str(), paths.c_str());
    const double smallSeconds = Seconds(start);
    std::printf("20 x 1 KiB  HTTPDownloadInSilent   %.3f s  (result %d)\n", smallSeconds, smallResult);

    start = std::chrono::steady_clock::now();
    bool engineOk = true;
    for (int i = 0; i < count; ++i) {
        auto observer = std::make_shared<FileObserver>(pathList[i]);
        auto service = CreateServiceFactory()->CreatePooledService(urlList[i], observer, nullptr, L"", L"", 0,
                                                                   std::vector<std::wstring>());
        engineOk = observer->Wait() && engineOk;
        service.reset();
    }
    hftp::detail::ServicesManager::DestroyInstance();
    hftp::detail::ServicesManager::SharedPolicy::DestroyWorker();
    std::printf("20 x 1 KiB  engine directly        %.3f s  (%s)\n", Seconds(start), engineOk ? "ok" : "FAILED");

    // A small and a large file: throughput and the peak working set after each.
    for (long long size : {16ll << 20, 256ll << 20}) {
        const std::wstring url = base + L"/bytes/" + std::to_wstring(size);
        const std::wstring path = dir + L"\\large.bin";
        start = std::chrono::steady_clock::now();
        const int result = silent(url.c_str(), path.c_str());
        const double seconds = Seconds(start);
        std::printf("%4lld MiB    HTTPDownloadInSilent   %.2f s  %.1f MB/s  peak working set %.1f MiB  (result %d)\n",
                    size >> 20, seconds, size / seconds / 1e6, PeakWorkingSetMiB(), result);
        DeleteFileW(path.c_str());
    }
    {
        // The same large file through the engine directly, for comparison.
        const long long size = 256ll << 20;
        const std::wstring path = dir + L"\\large.bin";
        start = std::chrono::steady_clock::now();
        auto observer = std::make_shared<FileObserver>(path);
        auto service = CreateServiceFactory()->CreatePooledService(base + L"/bytes/" + std::to_wstring(size), observer,
                                                                   nullptr, L"", L"", 0, std::vector<std::wstring>());
        const bool ok = observer->Wait();
        service.reset();
        observer.reset();
        hftp::detail::ServicesManager::DestroyInstance();
        hftp::detail::ServicesManager::SharedPolicy::DestroyWorker();
        const double seconds = Seconds(start);
        std::printf("%4lld MiB    engine directly        %.2f s  %.1f MB/s  (%s)\n", size >> 20, seconds,
                    size / seconds / 1e6, ok ? "ok" : "FAILED");
        DeleteFileW(path.c_str());
    }
    {
        // The export against the plain transfer, in turns, so that both meet
        // the same state of the machine.
        const long long size = 256ll << 20;
        const std::wstring url = base + L"/bytes/" + std::to_wstring(size);
        const std::wstring path = dir + L"\\large.bin";
        double exportSeconds = 0, plainSeconds = 0;
        bool ok = true;
        const int rounds = 2;
        for (int round = 0; round < rounds; ++round) {
            start = std::chrono::steady_clock::now();
            ok = PlainEasyTransfer(Narrow(url), path) && ok;
            const double plain = Seconds(start);
            DeleteFileW(path.c_str());
            start = std::chrono::steady_clock::now();
            ok = silent(url.c_str(), path.c_str()) == 1 && ok;
            const double exported = Seconds(start);
            DeleteFileW(path.c_str());
            std::printf("%4lld MiB    round %d: plain easy transfer (4096-byte buffer) %.2f s, HTTPDownloadInSilent %.2f s\n",
                        size >> 20, round + 1, plain, exported);
            plainSeconds += plain;
            exportSeconds += exported;
        }
        std::printf("%4lld MiB    ratio HTTPDownloadInSilent / plain easy transfer: %.2f  (%s)\n", size >> 20,
                    exportSeconds / plainSeconds, ok ? "ok" : "FAILED");
    }
    for (const auto& p : pathList) DeleteFileW(p.c_str());
    FreeLibrary(dll);
    return 0;
}
