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

// The server's body pattern: byte i of every generated body.
inline std::uint8_t PatternByte(std::uint64_t i) {
    return static_cast<std::uint8_t>((i * 31 + (i >> 8)) & 0xFF);
}
// True when data equals the pattern bytes offset .. offset+size.
bool MatchesPattern(const void* data, std::size_t size, std::uint64_t offset = 0);
bool FileMatchesPattern(const std::wstring& path, std::uint64_t size);

// Number of threads of this process (Toolhelp snapshot).
int ProcessThreadCount();

std::string Narrow(const std::wstring& s);
std::wstring Widen(const std::string& s);

}  // namespace TestEnv
