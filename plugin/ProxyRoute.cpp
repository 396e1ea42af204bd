#include "plugin/ProxyRoute.h"

#include <windows.h>

#include <curl/curl.h>

#include <cstdint>
#include <cwchar>
#include <vector>

#include "tools/StringTools.h"

namespace {

std::wstring Lower(std::wstring text) {
    for (auto& c : text)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return text;
}

struct Authority {
    std::wstring host;  // without brackets, lower case
    bool ipv6 = false;
    std::wstring port;  // digits, or empty
    std::wstring scheme;  // lower case
};

// The HTTP client library's URL handle, freed once.
class UrlHandle {
public:
    UrlHandle() : handle(curl_url()) {}
    ~UrlHandle() { curl_url_cleanup(handle); }
    UrlHandle(const UrlHandle&) = delete;
    UrlHandle& operator=(const UrlHandle&) = delete;
    CURLU* get() const { return handle; }

private:
    CURLU* handle;
};

// One part of a parsed URL; empty when the URL has none.
std::wstring Part(CURLU* handle, CURLUPart part, unsigned int flags) {
    char* text = nullptr;
    if (curl_url_get(handle, part, &text, flags) != CURLUE_OK || !text) return std::wstring();
    std::wstring wide;
    const bool converted = Tools::StringTools::TryConvertToUtf16(text, wide);
    curl_free(text);
    return converted ? wide : std::wstring();
}

// Scheme, host and port as the library's own URL parser reads the text, with
// the flags its transfer (and its proxy setup) parses with: a missing scheme
// is guessed from the host, any scheme is taken, and a short form of an IPv4
// address comes back as a dotted quad. False when the text does not parse.
// `defaultPort` fills in the scheme's port when the text names none.
bool Parse(const std::wstring& text, bool defaultPort, Authority& result) {
    std::string utf8;
    // As the engine converts it; a URL that does not convert reaches the
    // library empty, and its transfer fails.
    if (!Tools::StringTools::TryConvertToUtf8(text, utf8)) return false;
    UrlHandle url;
    if (!url.get() ||
        curl_url_set(url.get(), CURLUPART_URL, utf8.c_str(), CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME) !=
            CURLUE_OK)
        return false;
    result.scheme = Lower(Part(url.get(), CURLUPART_SCHEME, 0));
    result.host = Lower(Part(url.get(), CURLUPART_HOST, 0));
    result.port = Part(url.get(), CURLUPART_PORT, defaultPort ? CURLU_DEFAULT_PORT : 0);
    result.ipv6 = result.host.size() >= 2 && result.host.front() == L'[' && result.host.back() == L']';
    if (result.ipv6) result.host = result.host.substr(1, result.host.size() - 2);
    return !result.scheme.empty() && !result.host.empty();
}

std::wstring HttpUrl(const Authority& server) {
    const std::wstring host = server.ipv6 ? L"[" + server.host + L"]" : server.host;
    return L"http://" + host + L":" + server.port + L"/";
}

bool ParseIpv4(const std::wstring& text, std::uint32_t& address) {
    unsigned parts[4];
    wchar_t tail = 0;
    if (swscanf(text.c_str(), L"%u.%u.%u.%u%lc", &parts[0], &parts[1], &parts[2], &parts[3], &tail) != 4)
        return false;
    address = 0;
    for (unsigned part : parts) {
        if (part > 255) return false;
        address = (address << 8) | part;
    }
    return true;
}

bool MatchesIpv4(std::uint32_t host, const std::wstring& entry) {
    std::wstring text = entry;
    unsigned bits = 32;
    const auto slash = text.find(L'/');
    if (slash != std::wstring::npos) {
        bits = static_cast<unsigned>(std::wcstoul(text.c_str() + slash + 1, nullptr, 10));
        text.erase(slash);
        if (bits == 0) bits = 32;
    }
    std::uint32_t network = 0;
    if (bits > 32 || !ParseIpv4(text, network)) return false;
    const std::uint32_t mask = bits == 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> bits);
    return (host & mask) == (network & mask);
}

// no_proxy: "*" exempts every host; otherwise entries separated by commas or
// blanks, each matching the host itself or a domain that contains it (a
// leading dot is ignored); IPv4 entries may carry a /bits suffix.
bool IsExempt(const Authority& url, const std::wstring& noProxy) {
    if (noProxy == L"*") return true;
    std::wstring host = url.host;
    std::uint32_t address = 0;
    const bool ipv4 = !url.ipv6 && ParseIpv4(host, address);
    if (!ipv4 && !url.ipv6 && !host.empty() && host.back() == L'.') host.pop_back();
    if (host.empty()) return false;

    std::size_t from = 0;
    while (from < noProxy.size()) {
        const auto end = noProxy.find_first_of(L", \t", from);
        std::wstring entry = Lower(noProxy.substr(from, end == std::wstring::npos ? std::wstring::npos : end - from));
        from = end == std::wstring::npos ? noProxy.size() : end + 1;
        if (entry.empty()) continue;
        if (ipv4) {
            if (MatchesIpv4(address, entry)) return true;
            continue;
        }
        if (url.ipv6) {
            if (entry == host) return true;
            continue;
        }
        if (entry.back() == L'.') entry.pop_back();
        if (!entry.empty() && entry[0] == L'.') entry.erase(0, 1);
        if (entry.empty()) continue;
        if (entry == host) return true;
        if (entry.size() < host.size() && host.compare(host.size() - entry.size(), entry.size(), entry) == 0 &&
            host[host.size() - entry.size() - 1] == L'.')
            return true;
    }
    return false;
}

}  // namespace

std::wstring ProcessEnvironmentVariable(const wchar_t* name) {
    std::vector<wchar_t> buffer(256);
    for (;;) {
        const DWORD length = GetEnvironmentVariableW(name, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return std::wstring();
        if (length < buffer.size()) return std::wstring(buffer.data(), length);
        buffer.resize(length);
    }
}

std::wstring ReachabilityCheckUrl(const std::wstring& url, const EnvironmentLookup& environment) {
    Authority target;
    // What the library cannot parse, its transfer does not fetch either.
    if (!Parse(url, true, target)) return url;
    // The check connects to the host and port of the parse: WinINet does not
    // read every form that the library accepts (no scheme, "http:/host").
    const std::wstring direct = target.port.empty() ? url : HttpUrl(target);

    std::wstring proxy = environment((target.scheme + L"_proxy").c_str());
    if (proxy.empty()) proxy = environment(L"all_proxy");
    if (proxy.empty()) return direct;
    if (IsExempt(target, environment(L"no_proxy"))) return direct;

    Authority via;
    if (!Parse(proxy, false, via)) return direct;
    // The library's default proxy ports.
    if (via.port.empty()) via.port = via.scheme == L"https" ? L"443" : L"1080";
    return HttpUrl(via);
}
