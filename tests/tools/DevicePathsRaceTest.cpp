// Device paths are translated while another thread presents and removes a
// drive letter: the drive list may grow between the size query and the read.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "tests/common/test_env.h"
#include "tests/tools/WineDrives.h"
#include "tools/DevicePaths.h"

namespace FT = Tools::FileTools;

TEST(DevicePathsWhileDrivesChange, EveryTranslationFindsTheDrive) {
    const std::wstring folder = TestEnv::MakeTempDir(L"device_paths_race");
    const std::string unixFolder = TestEnv::UnixPathOf(folder);
    if (unixFolder.empty())
        GTEST_SKIP() << "the test folder is not on Wine's Unix root drive";
    const wchar_t letter = TestEnv::DefineFreeUnixDrive(DRIVE_FIXED, unixFolder);
    if (!letter)
        GTEST_SKIP() << "no drive can be defined here";
    // The letter was defined only to find a free one; it is removed again so that the toggling
    // starts without it.
    TestEnv::DefineUnixDrive(letter, DRIVE_NO_ROOT_DIR, std::string());

    // This is the drive of the test folder, not the toggled letter, so the right answer stays the
    // same throughout.
    const std::wstring drive = folder.substr(0, 2);
    wchar_t target[MAX_PATH] = {};
    ASSERT_NE(::QueryDosDeviceW(drive.c_str(), target, MAX_PATH), 0u);
    const std::wstring devicePath = std::wstring(target) + L"\\dir\\f";

    std::atomic<bool> stop{false};
    std::atomic<int> toggles{0};
    // Each pass defines the drive and removes it again, while the main thread translates for three
    // seconds.
    std::thread toggler([&] {
        while (!stop) {
            TestEnv::DefineUnixDrive(letter, DRIVE_FIXED, unixFolder);
            TestEnv::DefineUnixDrive(letter, DRIVE_NO_ROOT_DIR, std::string());
            ++toggles;
        }
    });
    int wrong = 0, calls = 0;
    const ULONGLONG end = ::GetTickCount64() + 3000;
    while (::GetTickCount64() < end) {
        if (FT::ConvertDevicePathToDosPath(devicePath, L"fb") != drive + L"\\dir\\f")
            ++wrong;
        ++calls;
    }
    stop = true;
    // The thread must have ended before the last removal, or it could define the drive once more.
    toggler.join();
    TestEnv::DefineUnixDrive(letter, DRIVE_NO_ROOT_DIR, std::string());
    // Without a single toggle, zero wrong answers would prove nothing about a changing drive list.
    EXPECT_GT(toggles.load(), 0);
    EXPECT_EQ(wrong, 0) << "of " << calls << " translations, " << toggles.load() << " drive toggles";
}
