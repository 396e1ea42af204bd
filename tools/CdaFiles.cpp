/*
 * Reads the fixed header of a CD track file and answers questions from it. ReadCdaHeader checks
 * the drive type, the file's size and the three signatures and leaves the bytes in a static
 * buffer; the getters call it, copy one value out of that buffer and turn a null result into 0.
 * IsAudioCdFolder stands apart: it looks at a folder listing and opens no track file.
 */
#include "tools/CdaFiles.h"

#include <windows.h>

#include <cstring>

#include "tools/Handles.h"
#include "tools/PathSyntax.h"
#include "tools/StringTools.h"

namespace Tools {
namespace FileTools {

namespace {

CdaHeader g_cdaHeader;

}  // namespace

const CdaHeader* ReadCdaHeader(const std::wstring& path) {
    const std::wstring root = GetRootName(path);
    // The drive is tested before anything is opened, so a path on another kind of drive leaves the
    // buffer as it was.
    if (::GetDriveTypeW(root.c_str()) != DRIVE_CDROM)
        return nullptr;

    FileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file)
        return nullptr;
    if (::GetFileSize(file.Get(), nullptr) < sizeof(CdaHeader))
        return nullptr;
    if (::SetFilePointer(file.Get(), 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        return nullptr;
    DWORD read = 0;
    if (!::ReadFile(file.Get(), &g_cdaHeader, sizeof(CdaHeader), &read, nullptr) ||
        read < sizeof(CdaHeader))
        return nullptr;
    // The signatures are checked in the buffer itself, so even a rejected file has replaced the
    // header that an earlier result points to.
    if (std::memcmp(g_cdaHeader.riffId, "RIFF", 4) != 0 || std::memcmp(g_cdaHeader.formType, "CDDA", 4) != 0 ||
        std::memcmp(g_cdaHeader.fmtId, "fmt ", 4) != 0)
        return nullptr;
    return &g_cdaHeader;
}

int GetCdaTrackNumber(const std::wstring& path) {
    const CdaHeader* header = ReadCdaHeader(path);
    return header ? header->trackNumber : 0;
}

std::uint32_t GetCdaFirstSector(const std::wstring& path) {
    const CdaHeader* header = ReadCdaHeader(path);
    return header ? header->firstSector : 0;
}

std::uint32_t GetCdaSectorCount(const std::wstring& path) {
    const CdaHeader* header = ReadCdaHeader(path);
    return header ? header->sectorCount : 0;
}

int GetCdaTrackLengthSeconds(const std::wstring& path) {
    const CdaHeader* header = ReadCdaHeader(path);
    if (!header)
        return 0;
    const int seconds = static_cast<signed char>(header->lengthMsf[1]);
    const int minutes = static_cast<signed char>(header->lengthMsf[2]);
    // Length bytes 40, 25, 3, 0 give 3 * 60 + 25 = 205 seconds.
    return minutes * 60 + seconds;
}

bool IsAudioCdFolder(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    FindHandle search(::FindFirstFileW(AppendPath(folder, L"\\*.*").c_str(), &entry));
    if (!search)
        return false;
    return StringTools::EqualNoCase(GetExtension(entry.cFileName), L"cda");
}

}  // namespace FileTools
}  // namespace Tools
