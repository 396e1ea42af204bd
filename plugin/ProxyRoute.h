#pragma once
// Where the HTTP client library's connection for a URL goes. With no proxy
// set in the engine, the library takes one from its environment variables
// (<scheme>_proxy, then all_proxy) unless no_proxy exempts the URL's host; a
// reachability check must connect the same way, or a host that is reachable
// only through the proxy reads as unreachable while its transfer runs.
#include <functional>
#include <string>

// Reads one environment variable; empty when it is not set.
using EnvironmentLookup = std::function<std::wstring(const wchar_t* name)>;

// The process environment (on Windows its names are case-insensitive, as the
// library's own lookup is).
std::wstring ProcessEnvironmentVariable(const wchar_t* name);

// The URL whose server the reachability check connects to:
// "http://<host>:<port>/" of the URL as the library's own parser reads it
// (scheme guessed, IPv4 short forms as dotted quads), or
// "http://<proxy host>:<proxy port>/" when the library would use a proxy. A URL
// that the library cannot parse, or whose scheme has no known port, is
// returned as it is.
std::wstring ReachabilityCheckUrl(const std::wstring& url,
                                  const EnvironmentLookup& environment = ProcessEnvironmentVariable);
