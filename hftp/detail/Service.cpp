// Some options of the fixed set are deprecated in newer library versions but
// still accepted; they are set all the same.
#define CURL_DISABLE_DEPRECATION
#include "hftp/detail/Service.h"

#include <winsock2.h>

#include "hftp/DataChunk.h"
#include "hftp/detail/CurlGlobalInit.h"
#include "hftp/detail/HeaderLines.h"

namespace hftp {
namespace detail {

namespace {

// The library lives from module load to module unload.
const CurlGlobalInit curlGlobalInit;

const long ReceiveBufferSize = 4096;
const long MaxRedirects = 50;
const long MaxConnects = 10;

// Winsock compatibility behaviour of the Windows XP stack (not in every SDK's headers).
const DWORD SioSetCompatibilityMode = 0x9800012C;
const DWORD WsaBehaviorAll = 0;
const DWORD NtddiWinXp = 0x05010000;
struct WsaCompatibilityMode {
    DWORD behaviorId;
    DWORD targetOsVersion;
};

// Responses are taken in the identity encoding only. The empty text means
// "everything the build supports", which is identity for a build without
// compression and would add compressed encodings to one with it.
const char* IdentityEncoding() {
    static const char* const encoding = [] {
        const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
        const int compression = CURL_VERSION_LIBZ | CURL_VERSION_BROTLI | CURL_VERSION_ZSTD;
        return info && (info->features & compression) ? "identity" : "";
    }();
    return encoding;
}

bool IsSuccess(int status) { return status >= 200 && status <= 299; }

// An interim answer: another answer follows it.
bool IsInterim(int status) { return status >= 100 && status <= 199; }

}  // namespace

Service::Service(const std::string& url, std::shared_ptr<IObserver> observer,
                 const ProxyInfo& proxy, const std::string& user, const std::string& password,
                 long timeout, const std::vector<std::string>& headers)
    : observer(std::move(observer)),
      proxy(proxy),
      url(url),
      user(user),
      password(password),
      timeout(timeout) {
    AppendHeaders(headers);
    Start();
}

Service::Service(bool noBody, const std::string& url, std::shared_ptr<IObserver> observer,
                 const ProxyInfo& proxy, const std::string& user, const std::string& password,
                 long timeout, const std::string& body, const std::vector<std::string>& headers)
    : observer(std::move(observer)),
      proxy(proxy),
      url(url),
      user(user),
      password(password),
      body(body.begin(), body.end()),
      noBody(noBody),
      requestMode(true),
      timeout(timeout) {
    AppendHeaders(headers);
    Start();
}

Service::Service(const std::string& url, long long from, long long to,
                 std::shared_ptr<IObserver> observer, const ProxyInfo& proxy,
                 const std::string& user, const std::string& password, long timeout)
    : observer(std::move(observer)),
      proxy(proxy),
      url(url),
      user(user),
      password(password),
      rangeFrom(from),
      rangeTo(to),
      sizeOnly(static_cast<std::int64_t>(from) + static_cast<std::int64_t>(to) == 0),
      timeout(timeout) {
    Start();
}

Service::Service(const std::string& url, const std::string& body,
                 std::shared_ptr<IObserver> observer, const ProxyInfo& proxy,
                 const std::string& user, const std::string& password, long timeout)
    : observer(std::move(observer)),
      proxy(proxy),
      url(url),
      user(user),
      password(password),
      body(body.begin(), body.end()),
      timeout(timeout) {
    Start();
}

Service::Service(const std::string& url, const std::vector<unsigned char>& body,
                 std::shared_ptr<IObserver> observer, const ProxyInfo& proxy,
                 const std::string& user, const std::string& password, long timeout)
    : observer(std::move(observer)),
      proxy(proxy),
      url(url),
      user(user),
      password(password),
      body(body),
      timeout(timeout) {
    Start();
}

Service::~Service() {
    if (!finished)
        aborted = true;
    finished = true;
    if (observer && aborted && !completed) {
        DataChunk chunk(nullptr, 0, Aborted, contentLength, std::nullopt, std::nullopt, 0);
        observer->OnData(&chunk, &chunk);
    }
    FreeHandles();
}

void* Service::GetHandle() { return handle; }

void Service::AppendHeaders(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        headers = curl_slist_append(headers, line.c_str());
}

void Service::Start() {
    try {
        SetupHandle();
    } catch (...) {
        FreeHandles();
        throw;
    }
}

void Service::FreeHandles() {
    curl_slist_free_all(headers);
    headers = nullptr;
    if (handle)
        curl_easy_cleanup(handle);
    handle = nullptr;
}

void Service::SetupHandle() {
    handle = curl_easy_init();
    if (!handle)
        return;

    if (!user.empty())
        userPwd = password.empty() ? user : user + ":" + password;

    curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &Service::WriteCallback);
    curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(-1));
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    if (!proxy.name.empty()) {
        curl_easy_setopt(handle, CURLOPT_PROXY, proxy.address.c_str());
        curl_easy_setopt(handle, CURLOPT_PROXYTYPE, static_cast<long>(proxy.type));
        curl_easy_setopt(handle, CURLOPT_PROXYUSERPWD, proxy.credentials.c_str());
    }
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(handle, CURLOPT_NETRC, 0L);
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_UNRESTRICTED_AUTH, 0L);
    curl_easy_setopt(handle, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(handle, CURLOPT_USERPWD, userPwd.c_str());
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, 0L);
    if (timeout > 0) {
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, timeout);
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    }
    curl_easy_setopt(handle, CURLOPT_REFERER, static_cast<char*>(nullptr));
    curl_easy_setopt(handle, CURLOPT_AUTOREFERER, 0L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, MaxRedirects);
    curl_easy_setopt(handle, CURLOPT_CRLF, 0L);
    curl_easy_setopt(handle, CURLOPT_QUOTE, static_cast<curl_slist*>(nullptr));
    curl_easy_setopt(handle, CURLOPT_POSTQUOTE, static_cast<curl_slist*>(nullptr));
    curl_easy_setopt(handle, CURLOPT_PREQUOTE, static_cast<curl_slist*>(nullptr));
    curl_easy_setopt(handle, CURLOPT_SSLVERSION, 0L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_TIMECONDITION, 0L);
    curl_easy_setopt(handle, CURLOPT_TIMEVALUE, 0L);
    curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, static_cast<char*>(nullptr));
    curl_easy_setopt(handle, CURLOPT_HTTPPROXYTUNNEL, 0L);
    curl_easy_setopt(handle, CURLOPT_INTERFACE, static_cast<char*>(nullptr));
    curl_easy_setopt(handle, CURLOPT_KRBLEVEL, static_cast<char*>(nullptr));
    curl_easy_setopt(handle, CURLOPT_TELNETOPTIONS, static_cast<curl_slist*>(nullptr));
    curl_easy_setopt(handle, CURLOPT_RANDOM_FILE, static_cast<char*>(nullptr));
    curl_easy_setopt(handle, CURLOPT_EGDSOCKET, static_cast<char*>(nullptr));
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 0L);
    curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, IdentityEncoding());
    curl_easy_setopt(handle, CURLOPT_IPRESOLVE, 0L);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &Service::HeaderCallback);
    curl_easy_setopt(handle, CURLOPT_WRITEHEADER, this);
    curl_easy_setopt(handle, CURLOPT_MAXCONNECTS, MaxConnects);
    SetRange();
    curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, ReceiveBufferSize);
    if (!body.empty()) {
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    }
    if (requestMode) {
        if (timeout > 0) {
            curl_easy_setopt(handle, CURLOPT_TIMEOUT, timeout);
            curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, timeout);
        }
        curl_easy_setopt(handle, CURLOPT_FAILONERROR, 0L);
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
        if (noBody)
            curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
    }
    if (headers)
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);

    // HTTP alone, also after redirects, whatever else the build speaks.
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http");
#else
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP));
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP));
#endif
    curl_easy_setopt(handle, CURLOPT_SOCKOPTFUNCTION, &Service::SocketOptionCallback);
}

void Service::SetRange() {
    if (rangeFrom >= 0)
        rangeSpec = std::to_string(rangeFrom);
    if (rangeFrom >= 0 || rangeTo >= 0) {
        rangeSpec += "-";
        if (rangeTo >= 0)
            rangeSpec += std::to_string(rangeTo);
    }
    if (!sizeOnly && !rangeSpec.empty())
        curl_easy_setopt(handle, CURLOPT_RANGE, rangeSpec.c_str());
    if (sizeOnly)
        curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
}

int Service::SocketOptionCallback(void*, curl_socket_t socket, curlsocktype) {
    WsaCompatibilityMode mode = {WsaBehaviorAll, NtddiWinXp};
    DWORD returned = 0;
    // The socket is used whatever the stack answers.
    WSAIoctl(socket, SioSetCompatibilityMode, &mode, sizeof mode, nullptr, 0, &returned, nullptr,
             nullptr);
    return CURL_SOCKOPT_OK;
}

size_t Service::WriteCallback(char* ptr, size_t size, size_t nmemb, void* userdata) {
    return static_cast<Service*>(userdata)->OnBlock(ptr, size * nmemb);
}

size_t Service::HeaderCallback(char* ptr, size_t size, size_t nmemb, void* userdata) {
    return static_cast<Service*>(userdata)->OnHeaderLine(ptr, size * nmemb);
}

size_t Service::OnBlock(const char* data, size_t size) {
    size_t n = size;
    if (finished || !observer)
        return n;
    if (!requestMode && !IsSuccess(httpStatus)) {
        // The library hands on only the body of the final answer. When that
        // is no success (a redirect without a target, a 304 with a body) the
        // body is not the resource: the transfer ends as an error status
        // ends it, and nothing of the body is delivered.
        finished = true;
        Notify(ConnectionFailed, static_cast<int>(CURLE_HTTP_RETURNED_ERROR));
        return 0;
    }
    if (PartInsteadOfWhole(static_cast<std::int64_t>(n))) {
        // A 206 to a request without a range is the file only when it shows
        // the whole of it; a part is never handed on as if it were the file.
        finished = true;
        Notify(TransferFailed, static_cast<int>(CURLE_PARTIAL_FILE));
        return 0;
    }
    const std::int64_t expected = ExpectedInRange();
    curl_easy_setopt(handle, CURLOPT_MAX_RECV_SPEED_LARGE,
                     static_cast<curl_off_t>(observer->GetMaxReceiveSpeed()));
    if (HasRange()) {
        // A closed range is cut at its last byte; the short count then ends the
        // transfer. An open range whose end the server did not announce runs
        // to the end of the response.
        if (expected > 0 && bytesInRange + static_cast<std::int64_t>(n) > expected) {
            n = static_cast<size_t>(expected - bytesInRange);
            bytesInRange = expected;
        } else {
            bytesInRange += static_cast<std::int64_t>(n);
        }
    }
    if (n == 0)
        return 0;
    if (sizeOnly)
        return n;
    bodyBytes += static_cast<std::int64_t>(n);
    DataChunk chunk(data, static_cast<std::uint32_t>(n), Receiving, contentLength, lastHeaderLine,
                    std::nullopt, httpStatus);
    return observer->OnData(&chunk, &chunk) ? n : 0;
}

size_t Service::OnHeaderLine(const char* data, size_t size) {
    std::string line(data, size);
    // An answer's header section runs from its status line to its empty
    // line; only the first line of a section is a status line (other lines
    // may name a version too: "Via: HTTP/1.1 ...", "Server: BaseHTTP/0.6").
    // The library also takes a first line whose version is in another letter
    // case; HTTP writes it in upper case, and any other line begins no answer.
    // Lines between sections are the trailers of a chunked body, whatever
    // they look like: no header fields, they change no status, size or range.
    const bool statusLine = !inHeaderSection && NextAnswerMayBegin() && IsStatusLine(line);
    if (!statusLine && !inHeaderSection)
        return size;
    const bool sectionEnd = !statusLine && EndsHeaderSection(line);
    inHeaderSection = !sectionEnd;
    lastHeaderLine = std::move(line);
    if (finished)
        return size;

    const std::string_view text = WithoutLineEnd(*lastHeaderLine);
    if (statusLine)
        return BeginAnswer(text) ? size : 0;
    if (!NotifyHeader())
        return 0;
    if (sectionEnd)
        return EndSection() ? size : 0;
    const std::optional<HeaderField> field = SplitField(text);
    return !field || ReadField(field->name, field->value) ? size : 0;
}

bool Service::BeginAnswer(std::string_view statusLine) {
    // Each answer starts over: its own range, its own body, its own framing.
    wholeSize = -1;
    bodyBytes = 0;
    section = HeaderSection();
    // A status line without a blank leaves the status as it was.
    const std::optional<int> status = StatusCode(statusLine);
    if (status)
        httpStatus = *status;
    // The observer sees the line with the status it sets.
    return NotifyHeader() && JudgeStatus(status.value_or(0));
}

bool Service::NotifyHeader() {
    if (!observer)
        return true;
    DataChunk chunk(nullptr, 0, Receiving, contentLength, lastHeaderLine, std::nullopt,
                    httpStatus);
    if (observer->OnHeader(&chunk))
        return true;
    // Stopped by the observer's own wish: no further notice.
    finished = true;
    return false;
}

bool Service::JudgeStatus(int status) {
    if (requestMode)
        return true;
    if (status == 206) {
        if (!sizeOnly)
            partial = true;
        return true;
    }
    if (status >= 400 && !EndedByLibrary(status)) {
        finished = true;
        Notify(status == 404 ? NotFound : Failed);
        return false;
    }
    return true;
}

bool Service::ReadField(std::string_view name, std::string_view value) {
    // Only the name of the line counts: a line that merely contains one
    // names another field ("X-Original-Content-Length"). "Connection: CLOSE"
    // only tells how the connection ends; the body still arrives in full and
    // the transfer ends as any other.
    if (IsFieldName(name, "Transfer-Encoding")) {
        section.transferEncoded = true;
        return true;
    }
    if (IsFieldName(name, "Content-Length"))
        return ReadContentLength(value);
    if (partial && IsFieldName(name, "Content-Range"))
        ReadContentRange(value);
    return true;
}

bool Service::ReadContentLength(std::string_view value) {
    // The answer's framing is judged when its header section is complete:
    // a Transfer-Encoding line may still follow and void every length.
    const std::optional<std::int64_t> length = ContentLengthValue(value);
    if (!length || (section.announcedLength && *section.announcedLength != *length))
        section.lengthInvalid = true;
    else
        section.announcedLength = length;
    // The total of a part is the one its Content-Range names.
    if (!partial)
        contentLength = ReadNumber(value);
    if (!sizeOnly)
        return true;
    // The size is the first length read; one that is no valid length gives no size.
    finished = true;
    if (length)
        Notify(SizeKnown);
    else
        Notify(TransferFailed, static_cast<int>(CURLE_PARTIAL_FILE));
    return false;
}

void Service::ReadContentRange(std::string_view value) {
    contentLength = ContentRangeTotal(value);
    // A part that names more than one range is no whole resource,
    // whichever of them the last line shows.
    wholeSize = ++section.contentRanges == 1 ? WholeResourceSize(value) : -1;
    if (rangeTo == -1)
        rangeTo = contentLength - 1;
}

bool Service::EndSection() {
    // Only an interim answer has no body; after any other the next answer
    // needs a new request.
    answerMayBegin = IsInterim(httpStatus);
    requestBytesSent = RequestBytesSent();
    if (!FramingInvalid())
        return true;
    // The client library reads such lengths leniently and would frame the
    // body by one of them; HTTP makes the answer invalid.
    finished = true;
    Notify(TransferFailed, static_cast<int>(CURLE_PARTIAL_FILE));
    return false;
}

long Service::RequestBytesSent() const {
    long bytes = 0;
    curl_easy_getinfo(handle, CURLINFO_REQUEST_SIZE, &bytes);
    return bytes;
}

bool Service::NextAnswerMayBegin() const {
    // The library counts the bytes of every request it sends within the
    // transfer: a redirect it follows, a retry.
    return answerMayBegin || RequestBytesSent() != requestBytesSent;
}

bool Service::FramingInvalid() const {
    // Interim answers frame no body; an error status that the library ends
    // by itself in download mode is never read. Any Transfer-Encoding
    // overrides Content-Length.
    if (!section.lengthInvalid || section.transferEncoded || IsInterim(httpStatus))
        return false;
    return requestMode || !(httpStatus >= 400 && EndedByLibrary(httpStatus));
}

bool Service::PartInsteadOfWhole(std::int64_t more) const {
    return httpStatus == 206 && WantsWholeResource() &&
           (wholeSize < 0 || bodyBytes + more > wholeSize);
}

bool Service::EndedByLibrary(int status) const {
    // Download mode fails on error statuses: once the response's headers are
    // in, the library ends the transfer itself (CURLE_HTTP_RETURNED_ERROR),
    // except a 401 while user credentials are set (always) and a 407 while
    // proxy credentials are set (whenever the proxy is on).
    return !(status == 401 || (status == 407 && !proxy.name.empty()));
}

void Service::Perform() {
    // A transfer without a handle ends as the library ends a call on a null handle.
    OnComplete(handle ? curl_easy_perform(handle) : CURLE_BAD_FUNCTION_ARGUMENT);
}

void Service::OnComplete(CURLcode code) {
    finished = true;
    int reportedCode = static_cast<int>(code);
    const DownloadState state = EndState(code, reportedCode);
    if (state == Aborted)
        aborted = true;
    if (state == Completed)
        completed = true;
    if (!observer)
        return;
    const std::int64_t expected = ExpectedInRange();
    if (HasRange() && expected > 0 && bytesInRange == expected && code == CURLE_WRITE_ERROR) {
        // The engine itself cut the response at the end of the requested range.
        completed = true;
        Notify(Completed, static_cast<int>(code));
        return;
    }
    if (state != Stopped)
        Notify(state, reportedCode);
}

DownloadState Service::EndState(CURLcode code, int& reportedCode) const {
    if (code != CURLE_OK || requestMode || sizeOnly)
        return MapCurlCode(code);
    if (!IsSuccess(httpStatus)) {
        // An answer the library does not fail on (a 304, a redirect without a
        // target) ends as an error status does.
        reportedCode = static_cast<int>(CURLE_HTTP_RETURNED_ERROR);
        return MapCurlCode(CURLE_HTTP_RETURNED_ERROR);
    }
    // The library itself ends a body short of its Content-Length (code 18),
    // and a chunked body has no length to compare. A 206 to a request without
    // a range is the one answer whose body it cannot judge against the
    // whole: it must hold exactly the total its Content-Range shows.
    if (httpStatus == 206 && WantsWholeResource() && (wholeSize < 0 || bodyBytes != wholeSize)) {
        reportedCode = static_cast<int>(CURLE_PARTIAL_FILE);
        return MapCurlCode(CURLE_PARTIAL_FILE);
    }
    return MapCurlCode(code);
}

void Service::Notify(DownloadState state, const std::optional<int>& errorCode) {
    if (!observer)
        return;
    DataChunk chunk(nullptr, 0, state, contentLength, lastHeaderLine, errorCode, httpStatus);
    observer->OnData(&chunk, &chunk);
}

DownloadState Service::MapCurlCode(CURLcode code) {
    const int c = static_cast<int>(code);
    switch (c) {
    case 0:
        return Completed;
    case 42:
        return Aborted;
    case 23:
        return Stopped;
    case 7: case 15: case 16: case 19: case 22: case 26: case 28: case 30: case 45:
        return ConnectionFailed;
    case 5:
        return ProxyNotResolved;
    case 9: case 10: case 11: case 12: case 13: case 46: case 58: case 59: case 60: case 67:
        return AccessDenied;
    case 1: case 3: case 4: case 6: case 24: case 34: case 62:
        return BadUrlOrHost;
    case 18: case 20: case 29: case 31: case 32: case 33: case 36: case 37: case 47: case 55:
    case 56: case 65:
        return TransferFailed;
    case 2: case 8: case 14: case 17: case 21: case 25: case 27: case 35: case 38: case 39:
    case 40: case 41: case 43: case 44: case 48: case 49: case 50: case 51: case 52: case 53:
    case 54: case 57: case 61: case 63: case 64: case 66: case 75: case 76:
        return Failed;
    default:
        // Codes of later library versions than the table knows end the
        // transfer as failed rather than as a state that ends nothing.
        return c > 83 ? Failed : Receiving;
    }
}

}  // namespace detail
}  // namespace hftp
