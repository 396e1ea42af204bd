/*
 * Gives the test programs their folders, the local server's address and checks of downloaded
 * bytes. StateDir is the root of it: MakeTempDir creates folders under it, and ServerPort reads
 * the port from a file in it, on which ServerUrl and ServerGet build. The port is read once per
 * process, so the server must have written that file before the first call that needs it.
 */
#include "tests/common/test_env.h"

#include <winsock2.h>
#include <windows.h>
#include <tlhelp32.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace TestEnv {

std::string Narrow(const std::wstring& s) {
    // The conversion call fails for a length of 0, so empty text is answered first. Otherwise one
    // call measures and a second fills; the explicit length keeps the terminator out of the
    // result.
    if (s.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), (int)s.size(), nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, s.data(), (int)s.size(), &out[0], n, nullptr, nullptr);
    return out;
}

std::wstring Widen(const std::string& s) {
    if (s.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), (int)s.size(), nullptr, 0);
    std::wstring out(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), (int)s.size(), &out[0], n);
    return out;
}

std::wstring StateDir() {
    wchar_t buf[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(L"BRISOMEL_TEST_STATE", buf, MAX_PATH);
    // 0 means unset or empty. MAX_PATH or more means that the value did not fit and buf does not
    // hold it, so the temporary folder serves instead.
    if (n == 0 || n >= MAX_PATH) {
        GetTempPathW(MAX_PATH, buf);
        return buf;
    }
    return buf;
}

std::wstring MakeTempDir(const std::wstring& name) {
    // A name no earlier folder had: Wine reuses process ids, most of all in a
    // prefix with few programs, and a folder left by an earlier run (with
    // subfolders or links in it) is not the fresh folder a test expects.
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    unsigned long long stamp = (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    for (;; ++stamp) {
        const std::wstring dir =
            StateDir() + L"\\" + name + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(stamp);
        if (CreateDirectoryW(dir.c_str(), nullptr)) return dir;
        // Only a taken name is worth another stamp. Another error, such as a missing parent
        // folder, would come back for each stamp and loop forever, so the path is returned without
        // a folder behind it.
        if (GetLastError() != ERROR_ALREADY_EXISTS) return dir;
    }
}

std::vector<std::wstring> FolderNames(const std::wstring& dir) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(name);
    } while (FindNextFileW(h, &found));
    FindClose(h);
    return names;
}

int ServerPort() {
    // Set once, by the first caller. A missing or unreadable file leaves p at 0, and that 0 then
    // stays for the life of the process.
    static int port = [] {
        std::ifstream in(Narrow(StateDir()) + "\\server.port");
        int p = 0;
        in >> p;
        return p;
    }();
    return port;
}

std::string ServerUrl(const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(ServerPort()) + path;
}

std::wstring ServerUrlW(const std::string& path) { return Widen(ServerUrl(path)); }

std::string ServerGet(const std::string& path) {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return {};
    std::string answer;
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(ServerPort()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (s != INVALID_SOCKET && connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        if (send(s, request.data(), static_cast<int>(request.size()), 0) == static_cast<int>(request.size())) {
            char buffer[4096];
            // The request asks for Connection: close, so the end of the answer shows as recv
            // giving 0; no Content-Length is parsed.
            for (int got; (got = recv(s, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, got);
        }
    }
    if (s != INVALID_SOCKET) closesocket(s);
    WSACleanup();
    const std::size_t body = answer.find("\r\n\r\n");
    return answer.compare(0, 12, "HTTP/1.1 200") == 0 && body != std::string::npos ? answer.substr(body + 4)
                                                                                     : std::string();
}

// The offset lets a caller check a file piece by piece. Byte 256 of the pattern is (256 * 31 + 1)
// & 0xFF = 1 while byte 0 is 0, so data shifted by 256 bytes is noticed.
bool MatchesPattern(const void* data, std::size_t size, std::uint64_t offset) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i)
        if (p[i] != PatternByte(offset + i)) return false;
    return true;
}

bool FileMatchesPattern(const std::wstring& path, std::uint64_t size) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    std::vector<std::uint8_t> buf(1 << 16);
    std::uint64_t off = 0;
    bool ok = true;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(h, buf.data(), (DWORD)buf.size(), &got, nullptr)) { ok = false; break; }
        if (got == 0) break;
        if (!MatchesPattern(buf.data(), got, off)) { ok = false; break; }
        off += got;
    }
    CloseHandle(h);
    // The bytes read must also add up to size: a file cut short matches the pattern as far as it
    // goes.
    return ok && off == size;
}

int ProcessThreadCount() {
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snap == INVALID_HANDLE_VALUE) return -1;
    THREADENTRY32 te;
    // Thread32First fails unless dwSize is set beforehand.
    te.dwSize = sizeof te;
    int count = 0;
    DWORD self = GetCurrentProcessId();
    if (Thread32First(snap, &te)) {
        do {
            // A thread snapshot covers the whole system whatever process id it is given, hence the
            // filter. The calling thread is counted too.
            if (te.th32OwnerProcessID == self) ++count;
        } while (Thread32Next(snap, &te));
    }
    CloseHandle(snap);
    return count;
}

}  // namespace TestEnv
