#pragma once
// Helpers shared by the test programs: the local HTTP server and the test state folder.
#include <cstdint>
#include <string>
#include <vector>

namespace TestEnv {

// Folder that the test run owns (Windows path), from BRISOMEL_TEST_STATE.
std::wstring StateDir();
// A fresh empty folder under StateDir() for one test.
std::wstring MakeTempDir(const std::wstring& name);

// Port of the local HTTP server (tests/server/http_server.py); 0 when it is not running.
int ServerPort();
// "http://127.0.0.1:<port><path>" for path beginning with '/'.
std::string ServerUrl(const std::string& path);
std::wstring ServerUrlW(const std::string& path);
// The body of the server's answer to GET path, asked over a socket of its own
// (not through the code under test); empty when the request failed.
std::string ServerGet(const std::string& path);

// The server's body pattern: byte i of every generated body.
inline std::uint8_t PatternByte(std::uint64_t i) {
    return static_cast<std::uint8_t>((i * 31 + (i >> 8)) & 0xFF);
}
// True when data equals the pattern bytes offset .. offset+size.
bool MatchesPattern(const void* data, std::size_t size, std::uint64_t offset = 0);
bool FileMatchesPattern(const std::wstring& path, std::uint64_t size);

// The names in a folder, '.' and '..' left out.
std::vector<std::wstring> FolderNames(const std::wstring& dir);

// Number of threads of this process (Toolhelp snapshot).
int ProcessThreadCount();

std::string Narrow(const std::wstring& s);
std::wstring Widen(const std::string& s);

// The Linux form of a path on Wine's Z: drive ("Z:\tmp\x" -> "/tmp/x"); empty
// for a path elsewhere.
inline std::string UnixPathOf(const std::wstring& path) {
    if (path.size() < 3 || (path[0] | 0x20) != L'z' || path[1] != L':' || path[2] != L'\\')
        return std::string();
    std::string unixPath = Narrow(path.substr(2));
    for (char& c : unixPath)
        if (c == '\\')
            c = '/';
    return unixPath;
}

}  // namespace TestEnv
