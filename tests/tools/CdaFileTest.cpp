// CD-audio track files, on a folder that Wine's mount manager presents as a
// CD-ROM drive for the length of each test.
#include <windows.h>
#include <winioctl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/common/test_env.h"
#include "tests/tools/WineDrives.h"
#include "tools/CdaFiles.h"

namespace FT = Tools::FileTools;

namespace {

// The 44 bytes of a track file's header.
std::string MakeHeader(std::int16_t track, std::uint32_t firstSector, std::uint32_t sectorCount,
                       std::uint8_t frames, std::uint8_t seconds, std::uint8_t minutes) {
    // The header is built by copying each field to its fixed offset in 44 zero bytes, so no struct
    // padding can shift it. Numbers go in with the machine's own byte order, little-endian on
    // Windows.
    std::string h(44, '\0');
    auto put = [&h](std::size_t at, const void* data, std::size_t size) { std::memcpy(&h[at], data, size); };
    // Both sizes count the bytes after their own field: 44 - 8 = 36 and 44 - 20 = 24.
    const std::uint32_t riffSize = 36, fmtSize = 24, serial = 0x1234ABCD;
    const std::uint16_t version = 1;
    put(0, "RIFF", 4);
    put(4, &riffSize, 4);
    put(8, "CDDA", 4);
    put(12, "fmt ", 4);
    put(16, &fmtSize, 4);
    put(20, &version, 2);
    put(22, &track, 2);
    put(24, &serial, 4);
    put(28, &firstSector, 4);
    put(32, &sectorCount, 4);
    // Times are stored smallest part first: frames, seconds, minutes, then a zero byte. The start
    // time is a constant and does not follow firstSector.
    const std::uint8_t start[4] = {1, 2, 0, 0};
    const std::uint8_t length[4] = {frames, seconds, minutes, 0};
    put(36, start, 4);
    put(40, length, 4);
    return h;
}

// CREATE_ALWAYS empties an existing file, so a test may write one name repeatedly with different
// lengths. A failed ASSERT leaves only this helper; the calling test goes on.
void WriteBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    ::CloseHandle(h);
}

// Each getter takes the path itself, so each is checked separately. Without a header they return
// plain zero, and only the null pointer of ReadCdaHeader tells that apart from a stored zero.
void ExpectNoHeader(const std::wstring& path) {
    EXPECT_EQ(FT::ReadCdaHeader(path), nullptr);
    EXPECT_EQ(FT::GetCdaTrackNumber(path), 0);
    EXPECT_EQ(FT::GetCdaFirstSector(path), 0u);
    EXPECT_EQ(FT::GetCdaSectorCount(path), 0u);
    EXPECT_EQ(FT::GetCdaTrackLengthSeconds(path), 0);
}

// A fresh folder of the test, seen both on the fixed disk (folder_) and as the
// root of a CD-ROM drive (root_). Skipped where no such drive can be made.
class CdaFile : public ::testing::Test {
protected:
    // A skip returns from SetUp and keeps the test body from running, but TearDown still runs.
    // letter_ must therefore be set before the drive type is checked, or the last skip would leave
    // the drive behind.
    void SetUp() override {
        folder_ = TestEnv::MakeTempDir(
            TestEnv::Widen(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        const std::string unixFolder = TestEnv::UnixPathOf(folder_);
        if (unixFolder.empty())
            GTEST_SKIP() << "the test folder is not on Wine's Unix root drive";
        letter_ = TestEnv::DefineFreeUnixDrive(DRIVE_CDROM, unixFolder);
        if (!letter_)
            GTEST_SKIP() << "no CD-ROM drive can be defined here";
        root_ = std::wstring(1, letter_) + L":\\";
        if (::GetDriveTypeW(root_.c_str()) != DRIVE_CDROM)
            GTEST_SKIP() << "the defined drive is no CD-ROM drive";
    }
    void TearDown() override {
        // letter_ is still 0 if SetUp skipped before a drive was defined; then there is nothing to
        // remove.
        if (letter_)
            TestEnv::DefineUnixDrive(letter_, DRIVE_NO_ROOT_DIR, std::string());
    }

    std::wstring folder_;
    std::wstring root_;
    wchar_t letter_ = 0;
};

}  // namespace

TEST(CdaFileOnFixedDisk, ValidHeaderOffACdRomGivesNothing) {
    const std::wstring folder = TestEnv::MakeTempDir(L"cda_fixed");
    ASSERT_EQ(::GetDriveTypeW(folder.substr(0, 3).c_str()), static_cast<UINT>(DRIVE_FIXED));
    const std::wstring path = folder + L"\\Track01.cda";
    WriteBytes(path, MakeHeader(1, 150, 1000, 10, 30, 4));
    ExpectNoHeader(path);
}

TEST_F(CdaFile, ReadsTheHeaderOfATrack) {
    // Files are written through folder_ and read through root_. The extra bytes show that a file
    // longer than 44 bytes is still accepted.
    WriteBytes(folder_ + L"\\Track03.cda", MakeHeader(3, 45000, 22050, 10, 30, 4) + "trailing bytes");
    const std::wstring path = root_ + L"Track03.cda";
    const FT::CdaHeader* header = FT::ReadCdaHeader(path);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->trackNumber, 3);
    EXPECT_EQ(header->serialNumber, 0x1234ABCDu);
    EXPECT_EQ(header->startMsf[0], 1);
    EXPECT_EQ(FT::GetCdaTrackNumber(path), 3);
    EXPECT_EQ(FT::GetCdaFirstSector(path), 45000u);
    EXPECT_EQ(FT::GetCdaSectorCount(path), 22050u);
    EXPECT_EQ(FT::GetCdaTrackLengthSeconds(path), 270);  // 4 min 30 s; frames ignored
    // Forward slashes reach the system unchanged, and it accepts them.
    EXPECT_EQ(FT::GetCdaTrackNumber(std::wstring(1, letter_) + L":/Track03.cda"), 3);
}

TEST_F(CdaFile, NumbersAreSigned) {
    // Read as unsigned, the seconds byte 0xFF would give 60 + 255 = 315, and the track number
    // would be 65534. The first sector, in contrast, stays unsigned.
    WriteBytes(folder_ + L"\\Track.cda", MakeHeader(-2, 0xFFFFFFFFu, 7, 0, 0xFF, 1));
    const std::wstring path = root_ + L"Track.cda";
    EXPECT_EQ(FT::GetCdaTrackNumber(path), -2);
    EXPECT_EQ(FT::GetCdaFirstSector(path), 0xFFFFFFFFu);
    EXPECT_EQ(FT::GetCdaTrackLengthSeconds(path), 59);  // 1 min and -1 s
}

TEST_F(CdaFile, EveryReadUsesTheOneBuffer) {
    WriteBytes(folder_ + L"\\Track01.cda", MakeHeader(1, 150, 100, 0, 10, 0));
    WriteBytes(folder_ + L"\\Track02.cda", MakeHeader(2, 250, 200, 0, 20, 0));
    const FT::CdaHeader* first = FT::ReadCdaHeader(root_ + L"Track01.cda");
    ASSERT_NE(first, nullptr);
    const FT::CdaHeader* second = FT::ReadCdaHeader(root_ + L"Track02.cda");
    // Both calls return the same address, so the second read overwrites what first points to. A
    // caller that needs a header beyond the next read has to copy it.
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->trackNumber, 2);
    EXPECT_EQ(first->firstSector, 250u);
}

TEST_F(CdaFile, FilesThatAreNoTrackGiveNothing) {
    const std::string good = MakeHeader(5, 1, 2, 3, 4, 5);
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string wave = good, lowerRiff = good, fmtWithoutSpace = good;
    std::memcpy(&wave[8], "WAVE", 4);
    std::memcpy(&lowerRiff[0], "riff", 4);
    // Offset 15 is the fourth character of the "fmt " mark, which starts at 12.
    fmtWithoutSpace[15] = '\0';
    // Each row breaks one thing in an otherwise valid header; the 43-byte row is just one byte
    // short.
    const Case cases[] = {
        {"43 bytes", good.substr(0, 43)}, {"empty", ""}, {"WAVE form", wave},
        {"lower-case riff", lowerRiff},   {"fmt without its space", fmtWithoutSpace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(folder_ + L"\\Bad.cda", c.bytes);
        ExpectNoHeader(root_ + L"Bad.cda");
    }
    ExpectNoHeader(root_ + L"Missing.cda");
}

TEST_F(CdaFile, AudioCdFolderLooksAtTheFirstEntryOnly) {
    EXPECT_FALSE(FT::IsAudioCdFolder(root_ + L"no such folder"));
    WriteBytes(folder_ + L"\\Track01.CDA", MakeHeader(1, 150, 100, 0, 10, 0));
    // A drive's root lists no '.' entry, so the track comes first.
    EXPECT_TRUE(FT::IsAudioCdFolder(root_));
    // The drive without its backslash must give the same answer as its root.
    EXPECT_TRUE(FT::IsAudioCdFolder(std::wstring(1, letter_) + L":"));
    // In a folder below it the '.' entry is listed first.
    ASSERT_TRUE(::CreateDirectoryW((folder_ + L"\\sub").c_str(), nullptr));
    WriteBytes(folder_ + L"\\sub\\Track01.cda", MakeHeader(1, 150, 100, 0, 10, 0));
    EXPECT_FALSE(FT::IsAudioCdFolder(root_ + L"sub"));
}

TEST_F(CdaFile, FolderWithOtherFilesIsNoAudioCd) {
    // The drive is a CD-ROM drive here too, so the drive type alone does not make an audio CD.
    WriteBytes(folder_ + L"\\readme.txt", "x");
    EXPECT_FALSE(FT::IsAudioCdFolder(root_));
}
