#pragma once
// The header of a CD-audio track file (.cda) on a CD-ROM drive. Failures give a
// null header, 0 or false; nothing throws apart from lack of memory.
#include <cstdint>
#include <string>

namespace Tools {
namespace FileTools {

// The 44 bytes at the start of a track file, all numbers little-endian.
struct CdaHeader {
    char riffId[4];                 // "RIFF"
    std::uint32_t riffSize;
    char formType[4];               // "CDDA"
    char fmtId[4];                  // "fmt "
    std::uint32_t fmtSize;
    std::uint16_t version;
    std::int16_t trackNumber;
    std::uint32_t serialNumber;     // of the disc's volume
    std::uint32_t firstSector;
    std::uint32_t sectorCount;
    std::uint8_t startMsf[4];       // frame, second, minute, 0
    std::uint8_t lengthMsf[4];      // frame, second, minute, 0
};
static_assert(sizeof(CdaHeader) == 44, "a track file's header is 44 bytes");

// Reads the header of the track file into the one buffer that the process has
// for it and returns its address, or null when the path is not on a CD-ROM drive
// or the file cannot be read or is no track file. Every call that reads
// overwrites the buffer, so the functions of this group must not run on two
// threads at once.
const CdaHeader* ReadCdaHeader(const std::wstring& path);

// Each reads the file afresh; 0 when there is no header.
int GetCdaTrackNumber(const std::wstring& path);
std::uint32_t GetCdaFirstSector(const std::wstring& path);
std::uint32_t GetCdaSectorCount(const std::wstring& path);
// Minutes and seconds of the track's length; the frames are ignored.
int GetCdaTrackLengthSeconds(const std::wstring& path);

// True when the first entry that the folder lists has the extension "cda".
bool IsAudioCdFolder(const std::wstring& folder);

}  // namespace FileTools
}  // namespace Tools
