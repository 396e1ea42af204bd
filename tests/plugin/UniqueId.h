#pragma once
// A name no earlier run has used: the server keeps its request counters for
// as long as it runs, and Wine reuses process ids.
#include <windows.h>

#include <string>

inline std::string UniqueId(const std::string& prefix) {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const unsigned long long ticks = (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    return prefix + "-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(ticks);
}
