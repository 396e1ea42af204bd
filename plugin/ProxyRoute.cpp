#include "plugin/ProxyRoute.h"

#include <windows.h>

#include <cstdint>
#include <cwchar>
#include <vector>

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
};

// host[:port] after an optional "user:password@"; the text ends at the first
// '/', '?' or '#'.
Authority ParseAuthority(const std::wstring& text) {
    Authority result;
    std::wstring rest = text.substr(0, text.find_first_of(L"/?#"));
    const auto at = rest.rfind(L'@');
    if (at != std::wstring::npos) rest.erase(0, at + 1);
    std::size_t portFrom = std::wstring::npos;
    if (!rest.empty() && rest[0] == L'[') {
        const auto close = rest.find(L']');
        result.ipv6 = true;
        result.host = rest.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1);
        if (close != std::wstring::npos && close + 1 < rest.size() && rest[close + 1] == L':')
            portFrom = close + 2;
    } else {
        const auto colon = rest.find(L':');
        result.host = rest.substr(0, colon);
        if (colon != std::wstring::npos) portFrom = colon + 1;
    }
    if (portFrom != std::wstring::npos) result.port = rest.substr(portFrom);
    result.host = Lower(result.host);
    return result;
}

// "scheme://rest" split; scheme empty when the text has none.
void SplitScheme(const std::wstring& text, std::wstring& scheme, std::wstring& rest) {
    const auto sep = text.find(L"://");
    if (sep == std::wstring::npos) {
        scheme.clear();
        rest = text;
    } else {
        scheme = Lower(text.substr(0, sep));
        rest = text.substr(sep + 3);
    }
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
    std::wstring scheme, rest;
    SplitScheme(url, scheme, rest);
    // The library reads a URL without a scheme as http.
    if (scheme.empty()) scheme = L"http";

    std::wstring proxy = environment((scheme + L"_proxy").c_str());
    if (proxy.empty()) proxy = environment(L"all_proxy");
    if (proxy.empty()) return url;

    const Authority target = ParseAuthority(rest);
    if (IsExempt(target, environment(L"no_proxy"))) return url;

    std::wstring proxyScheme, proxyRest;
    SplitScheme(proxy, proxyScheme, proxyRest);
    Authority via = ParseAuthority(proxyRest);
    if (via.host.empty()) return url;
    // The library's default proxy ports.
    if (via.port.empty()) via.port = proxyScheme == L"https" ? L"443" : L"1080";
    const std::wstring host = via.ipv6 ? L"[" + via.host + L"]" : via.host;
    return L"http://" + host + L":" + via.port + L"/";
}
