#pragma once
// Drive letters presented through Wine's mount manager, for tests that need a
// drive of a given type. Every program of the prefix sees such a drive, so the
// tests that use it run in a prefix of their own.
#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/common/test_env.h"

namespace TestEnv {

// Wine's request to its mount manager that maps a drive letter to a Unix folder
// with a given drive type; an empty folder removes the letter again.
inline bool DefineUnixDrive(wchar_t letter, UINT type, const std::string& unixFolder) {
    const DWORD kDefineUnixDrive =
        CTL_CODE(0x6D /* 'm' */, 32, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS);
    struct UnixDriveRequest {
        ULONG size;
        ULONG type;
        ULONG fsType;
        DWORD serial;
        ULONGLONG unixDevice;
        WCHAR letter;
        USHORT mountPointOffset;
        USHORT deviceOffset;
        USHORT labelOffset;
    };
    HANDLE manager = ::CreateFileW(L"\\\\.\\MountPointManager", GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (manager == INVALID_HANDLE_VALUE)
        return false;
    std::vector<char> request(sizeof(UnixDriveRequest) + unixFolder.size() + 1, 0);
    UnixDriveRequest* drive = reinterpret_cast<UnixDriveRequest*>(request.data());
    drive->size = static_cast<ULONG>(request.size());
    drive->type = type;
    if (type == DRIVE_CDROM)
        drive->fsType = 3;  // ISO 9660
    drive->letter = static_cast<WCHAR>(letter | 0x20);
    if (!unixFolder.empty()) {
        drive->mountPointOffset = sizeof(UnixDriveRequest);
        std::memcpy(request.data() + sizeof(UnixDriveRequest), unixFolder.c_str(), unixFolder.size() + 1);
    }
    DWORD returned = 0;
    const BOOL ok = ::DeviceIoControl(manager, kDefineUnixDrive, request.data(), drive->size, nullptr, 0,
                                      &returned, nullptr);
    ::CloseHandle(manager);
    return ok != FALSE;
}

// Presents a Unix folder as a free letter between M and Y with the given drive
// type; the letter, or 0 when none could be defined.
inline wchar_t DefineFreeUnixDrive(UINT type, const std::string& unixFolder) {
    const DWORD used = ::GetLogicalDrives();
    for (wchar_t letter = L'Y'; letter >= L'M'; --letter)
        if (!(used & (1u << (letter - L'A'))) && DefineUnixDrive(letter, type, unixFolder))
            return letter;
    return 0;
}

}  // namespace TestEnv
