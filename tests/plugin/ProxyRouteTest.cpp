// Which server the reachability check connects to, for the proxy settings of
// the HTTP client library's environment variables.
#include "plugin/ProxyRoute.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <map>

namespace {

// One row of the table: the variables that are set, the URL to download and the URL that the check
// has to connect to. The text in why is printed when the row fails.
struct Case {
    const char* why;
    // Names are compared exactly here, so the rows use the lower-case spelling. The test at the
    // end of the file covers other spellings.
    std::map<std::wstring, std::wstring> environment;
    std::wstring url;
    std::wstring expected;
};

TEST(ProxyRoute, CheckUrlFollowsTheProxyDecision) {
    // Port, path and query are all present, so the direct answer shows what is kept: host and port
    // stay, path and query shrink to a single slash.
    const std::wstring url = L"http://files.example.com:8080/a/b.bin?x=1";
    const std::wstring direct = L"http://files.example.com:8080/";
    const Case cases[] = {
        {"no proxy", {}, url, direct},
        {"http_proxy", {{L"http_proxy", L"http://proxy.lan:3128"}}, url, L"http://proxy.lan:3128/"},
        {"without scheme, credentials, path",
         {{L"http_proxy", L"user:pw@10.0.0.5:8000/"}}, url, L"http://10.0.0.5:8000/"},
        {"default proxy port", {{L"http_proxy", L"proxy.lan"}}, url, L"http://proxy.lan:1080/"},
        {"https proxy default port", {{L"http_proxy", L"https://proxy.lan"}}, url, L"http://proxy.lan:443/"},
        {"IPv6 proxy", {{L"http_proxy", L"http://[fd00::1]:3128"}}, url, L"http://[fd00::1]:3128/"},
        {"IPv4 short form proxy", {{L"http_proxy", L"127.1:3128"}}, url, L"http://127.0.0.1:3128/"},
        {"all_proxy when http_proxy is missing", {{L"all_proxy", L"socks5://s.lan:1081"}}, url,
         L"http://s.lan:1081/"},
        {"http_proxy before all_proxy",
         {{L"http_proxy", L"a.lan:1"}, {L"all_proxy", L"b.lan:2"}}, url, L"http://a.lan:1/"},
        {"no_proxy *", {{L"http_proxy", L"p:1"}, {L"no_proxy", L"*"}}, url, direct},
        {"no_proxy exact host, case-insensitive",
         {{L"http_proxy", L"p:1"}, {L"no_proxy", L"FILES.example.com"}}, url, direct},
        {"no_proxy domain", {{L"http_proxy", L"p:1"}, {L"no_proxy", L"other.org,example.com"}}, url, direct},
        {"no_proxy leading dot", {{L"http_proxy", L"p:1"}, {L"no_proxy", L".example.com"}}, url, direct},
        {"no_proxy blank-separated", {{L"http_proxy", L"p:1"}, {L"no_proxy", L"a.org example.com"}}, url, direct},
        {"no_proxy is no substring match",
         {{L"http_proxy", L"p:1"}, {L"no_proxy", L"le.com,files.example"}}, url, L"http://p:1/"},
        {"no_proxy IPv4", {{L"http_proxy", L"p:1"}, {L"no_proxy", L"127.0.0.1"}}, L"http://127.0.0.1:9/x",
         L"http://127.0.0.1:9/"},
        {"no_proxy IPv4 network", {{L"http_proxy", L"p:1"}, {L"no_proxy", L"10.1.0.0/16"}},
         L"http://10.1.200.3/x", L"http://10.1.200.3:80/"},
        {"no_proxy IPv4 other network", {{L"http_proxy", L"p:1"}, {L"no_proxy", L"10.1.0.0/16"}},
         L"http://10.2.0.3/x", L"http://p:1/"},
        {"no_proxy name does not match an address",
         {{L"http_proxy", L"p:1"}, {L"no_proxy", L"localhost"}}, L"http://127.0.0.1/x", L"http://p:1/"},
        // The library's parser writes IPv4 short forms as dotted quads, and
        // no_proxy networks match them so.
        {"IPv4 short form", {}, L"http://127.1:9/x", L"http://127.0.0.1:9/"},
        {"IPv4 short form in a no_proxy network",
         {{L"http_proxy", L"p:1"}, {L"no_proxy", L"127.0.0.0/8"}}, L"http://127.1:9/x", L"http://127.0.0.1:9/"},
        {"IPv4 as one number matches no_proxy",
         {{L"http_proxy", L"p:1"}, {L"no_proxy", L"127.0.0.1"}}, L"http://2130706433:9/x",
         L"http://127.0.0.1:9/"},
        {"IPv4 short form outside a no_proxy network",
         {{L"http_proxy", L"p:1"}, {L"no_proxy", L"10.0.0.0/8"}}, L"http://127.1:9/x", L"http://p:1/"},
        // Forms that the library fetches and WinINet does not read.
        {"no scheme", {}, L"127.0.0.1:8000/file", L"http://127.0.0.1:8000/"},
        {"one slash", {}, L"http:/127.0.0.1:8000/file", L"http://127.0.0.1:8000/"},
        {"three slashes", {}, L"http:///h:8000/file", L"http://h:8000/"},
        {"scheme and host in capitals", {}, L"HTTP://H.Example:8000/f", L"http://h.example:8000/"},
        {"IPv6 host", {}, L"http://[::1]:8000/f", L"http://[::1]:8000/"},
        {"URL with credentials and no scheme",
         {{L"http_proxy", L"p:1"}, {L"no_proxy", L"example.com"}}, L"me:pw@files.example.com/x",
         L"http://files.example.com:80/"},
        {"no scheme uses http_proxy", {{L"http_proxy", L"p:1"}}, L"files.example.com/x", L"http://p:1/"},
        {"another scheme uses its own variable",
         {{L"http_proxy", L"p:1"}, {L"ftp_proxy", L"f:2"}}, L"ftp://h/x", L"http://f:2/"},
        // What the library cannot parse goes to the check as it is, proxy or not.
        {"unparsable", {{L"http_proxy", L"p:1"}}, L"http://[::1/x", L"http://[::1/x"},
        {"a tab in the URL", {{L"http_proxy", L"p:1"}}, L"http://h/x\tx", L"http://h/x\tx"},
        {"a blank in the URL", {}, L"not a url", L"not a url"},
        {"a scheme without a known port", {}, L"made-up://h/x", L"made-up://h/x"},
    };
    for (const auto& c : cases) {
        // Stands in for the process environment, so the rows depend neither on the machine's
        // settings nor on each other. A variable that is not in the row reads as empty text.
        const auto lookup = [&c](const wchar_t* name) {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? std::wstring() : found->second;
        };
        EXPECT_EQ(ReachabilityCheckUrl(c.url, lookup), c.expected) << c.why;
    }
}

// Without a lookup argument the function reads the real environment. Windows ignores case in
// variable names, so HTTP_PROXY set here must act like the http_proxy of the table.
TEST(ProxyRoute, ReadsTheProcessEnvironmentWithoutRegardToCase) {
    SetEnvironmentVariableW(L"HTTP_PROXY", L"http://upper.lan:3128");
    // Passing null removes a variable. Both are removed first, because a NO_PROXY or ALL_PROXY
    // inherited from the machine could change the answers below.
    SetEnvironmentVariableW(L"NO_PROXY", nullptr);
    SetEnvironmentVariableW(L"ALL_PROXY", nullptr);
    EXPECT_EQ(ReachabilityCheckUrl(L"http://h/x"), L"http://upper.lan:3128/");
    // The proxy is still set at this point, so the direct answer, with port 80 filled in, can only
    // come from the exemption for h.
    SetEnvironmentVariableW(L"no_proxy", L"h");
    EXPECT_EQ(ReachabilityCheckUrl(L"http://h/x"), L"http://h:80/");
    // Removes what the test has set, since the environment is shared by the whole process. It also
    // prepares the last check: with no_proxy gone too, the direct answer follows from the missing
    // proxy and no longer from an exemption.
    SetEnvironmentVariableW(L"HTTP_PROXY", nullptr);
    SetEnvironmentVariableW(L"no_proxy", nullptr);
    EXPECT_EQ(ReachabilityCheckUrl(L"http://h/x"), L"http://h:80/");
}

}  // namespace
