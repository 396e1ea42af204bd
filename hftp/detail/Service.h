#pragma once
// One HTTP transfer over one easy handle of the HTTP client library. Created,
// driven and destroyed on one worker thread by an active object: a loner
// service runs Perform as one blocking job, a pooled service hands the handle
// to the pool, which drives it and reports the end through OnComplete.
#include <curl/curl.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hftp/DownloadState.h"
#include "hftp/IObserver.h"
#include "hftp/IService.h"
#include "hftp/ProxyInfo.h"

namespace hftp {
namespace detail {

class Service : public IService {
public:
    // Texts are UTF-8. A: GET with extra header lines.
    Service(const std::string& url, std::shared_ptr<IObserver> observer, const ProxyInfo& proxy,
            const std::string& user, const std::string& password, long timeout,
            const std::vector<std::string>& headers);
    // B: request mode (no redirects, error statuses arrive as data); noBody asks for the head only.
    Service(bool noBody, const std::string& url, std::shared_ptr<IObserver> observer,
            const ProxyInfo& proxy, const std::string& user, const std::string& password,
            long timeout, const std::string& body, const std::vector<std::string>& headers);
    // C: byte range from..to, negative meaning open; from + to == 0 asks only for the size.
    Service(const std::string& url, long long from, long long to,
            std::shared_ptr<IObserver> observer, const ProxyInfo& proxy, const std::string& user,
            const std::string& password, long timeout);
    // D: POST of a text body, GET when it is empty.
    Service(const std::string& url, const std::string& body, std::shared_ptr<IObserver> observer,
            const ProxyInfo& proxy, const std::string& user, const std::string& password,
            long timeout);
    // E: POST of a byte body, GET when it is empty.
    Service(const std::string& url, const std::vector<unsigned char>& body,
            std::shared_ptr<IObserver> observer, const ProxyInfo& proxy, const std::string& user,
            const std::string& password, long timeout);
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;
    // Reports a transfer that has not ended as Aborted, then frees the handle.
    ~Service() override;

    // The easy handle; null when it could not be made.
    void* GetHandle();
    // Runs the whole transfer with the blocking interface and reports its end.
    void Perform();
    // Ends the transfer with the client library's result code and reports it.
    void OnComplete(CURLcode code);

    static DownloadState MapCurlCode(CURLcode code);

private:
    static size_t WriteCallback(char* ptr, size_t size, size_t nmemb, void* userdata);
    static size_t HeaderCallback(char* ptr, size_t size, size_t nmemb, void* userdata);
    static int SocketOptionCallback(void* clientp, curl_socket_t socket, curlsocktype purpose);

    void AppendHeaders(const std::vector<std::string>& lines);
    // Prepares the handle; frees what was made when that fails.
    void Start();
    void SetupHandle();
    void FreeHandles();
    void SetRange();
    size_t OnBlock(const char* data, size_t size);
    size_t OnHeaderLine(const char* data, size_t size);
    // The steps of reading a header line. The observer sees each line before
    // it is judged or read, a status line with the status it sets; the steps
    // that give a bool give false to end the transfer.
    bool BeginAnswer(std::string_view statusLine);
    // Download mode's verdict on the status a status line names (0: none).
    bool JudgeStatus(int status);
    bool ReadField(std::string_view name, std::string_view value);
    bool ReadContentLength(std::string_view value);
    void ReadContentRange(std::string_view value);
    // The empty line: judges the framing the section announced.
    bool EndSection();
    // Shows the latest header line to the observer; false when it wants no more.
    bool NotifyHeader();
    // An error status that the library ends by itself in download mode.
    bool EndedByLibrary(int status) const;
    bool HasRange() const { return rangeFrom + rangeTo > 0; }
    // A byte range was asked for (set once the handle is prepared).
    bool RangeRequested() const { return !sizeOnly && !rangeSpec.empty(); }
    // A download-mode body request without a range: only the whole resource will do.
    bool WantsWholeResource() const { return !requestMode && !sizeOnly && rangeSpec.empty(); }
    // Outside a header section: whether a line may be the status line of
    // a next answer rather than a trailer of the latest one's body.
    bool NextAnswerMayBegin() const;
    long RequestBytesSent() const;
    // The latest answer's lengths make its framing invalid (HTTP): one is no
    // plain decimal number, or they differ, and no Transfer-Encoding voids them.
    bool FramingInvalid() const;
    // The latest answer is a 206 to such a request, and with more body bytes
    // it would not be (or could not become) the whole resource.
    bool PartInsteadOfWhole(std::int64_t more) const;
    // The end state of a transfer the library ended with code: in download
    // mode a clean end is a whole file only after a success status, and a
    // 206 to a request without a range only with the whole resource.
    DownloadState EndState(CURLcode code, int& reportedCode) const;
    std::int64_t ExpectedInRange() const { return rangeTo > 0 ? rangeTo - rangeFrom + 1 : 0; }
    // One notice without data; the result is not used by any caller.
    void Notify(DownloadState state, const std::optional<int>& errorCode = std::nullopt);

    CURL* handle = nullptr;
    std::shared_ptr<IObserver> observer;
    ProxyInfo proxy;
    std::string url;
    std::string userPwd;
    std::string user;
    std::string password;
    std::int64_t rangeFrom = -1;
    std::int64_t rangeTo = -1;
    std::string rangeSpec;
    std::vector<unsigned char> body;
    std::int64_t bytesInRange = 0;
    bool finished = false;
    bool partial = false;
    bool sizeOnly = false;
    bool aborted = false;
    bool completed = false;
    bool noBody = false;
    bool requestMode = false;
    long timeout = 0;
    int httpStatus = 0;
    std::int64_t contentLength = 0;
    // Of the latest response only: the total of a Content-Range that shows
    // the whole resource (-1: none such) and the body bytes delivered.
    std::int64_t wholeSize = -1;
    std::int64_t bodyBytes = 0;
    // What the latest answer's header section says about its body: its
    // Content-Range lines, the length its Content-Length lines agree on,
    // whether they disagree or one is invalid, and whether it names a
    // Transfer-Encoding. Each status line starts a new one.
    struct HeaderSection {
        int contentRanges = 0;
        std::optional<std::int64_t> announcedLength;
        bool lengthInvalid = false;
        bool transferEncoded = false;
    };
    HeaderSection section;
    // Whether the latest section's empty line is still to come.
    bool inHeaderSection = false;
    // Since the latest section ended: whether an answer may follow without
    // a new request (before the first, after an interim one), and the bytes
    // of requests sent by then.
    bool answerMayBegin = true;
    long requestBytesSent = 0;
    curl_slist* headers = nullptr;
    std::optional<std::string> lastHeaderLine;
};

}  // namespace detail
}  // namespace hftp
