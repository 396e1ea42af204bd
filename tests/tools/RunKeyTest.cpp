// One value of the current user's Run key, in the test's own registry.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tools/RunKey.h"

namespace ST = Tools::SystemTools;

namespace {

// Relative to HKEY_CURRENT_USER. The fixture uses it with direct registry calls, so stored data
// can be made and checked apart from the library.
const wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// A value name of the test's own, deleted again when the test ends.
class RunKey : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep parallel runs and tests apart: process 1234 in
        // SetCheckDelete uses BrisomelTest_1234_SetCheckDelete. Copying char by char is enough
        // because test names are plain identifiers. The delete that follows clears a value left by
        // an earlier process with the same id.
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        name_ = L"BrisomelTest_" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
                std::wstring(test.begin(), test.end());
        ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, name_.c_str());
    }
    // Runs after a failed assertion too. The result is ignored because the test may have deleted
    // the value already.
    void TearDown() override { ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, name_.c_str()); }

    // Writes raw data under the name, bypassing the code under test.
    void StoreRaw(DWORD type, const void* data, DWORD bytes) {
        // The size is in bytes and the data is stored as given, with no NUL added. A failed ASSERT
        // leaves only this helper; the calling test goes on.
        ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, name_.c_str(), type, data, bytes),
                  ERROR_SUCCESS);
    }

    // The value as the registry holds it: type and bytes.
    bool ReadRaw(DWORD& type, std::wstring& text) {
        DWORD bytes = 0;
        // The first call passes no buffer and only learns the size; the second one fetches the
        // data. RRF_NOEXPAND keeps environment variables in the text as they were stored.
        if (::RegGetValueW(HKEY_CURRENT_USER, kRunKey, name_.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &type,
                           nullptr, &bytes) != ERROR_SUCCESS)
            return false;
        // One element more than the data needs: 6 bytes give 4 elements. The call is still told
        // the smaller size, so it cannot write past the end.
        std::wstring data(bytes / 2 + 1, L'\0');
        if (::RegGetValueW(HKEY_CURRENT_USER, kRunKey, name_.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &type,
                           &data[0], &bytes) != ERROR_SUCCESS)
            return false;
        // Cuts to the size the second call reported. A stored terminating NUL stays in the text:
        // "x" with its NUL is 4 bytes and gives 2 elements.
        data.resize(bytes / 2);
        text = data;
        return true;
    }

    std::wstring name_;
};

}  // namespace

TEST_F(RunKey, SetCheckDelete) {
    const std::wstring command = L"\"C:\\Program Files\\Veloquin\\run.exe\" /tray";
    EXPECT_FALSE(ST::CheckRunValue(name_, command));
    ST::SetRunValue(name_, command);
    EXPECT_TRUE(ST::CheckRunValue(name_, command));

    DWORD type = 0;
    std::wstring stored;
    // Set and Check could agree with each other on a wrong type or form, so the stored value is
    // also read directly.
    ASSERT_TRUE(ReadRaw(type, stored));
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(stored, command + L'\0');  // stored with its terminating NUL

    ST::SetRunValue(name_, L"other");
    EXPECT_FALSE(ST::CheckRunValue(name_, command));
    EXPECT_TRUE(ST::CheckRunValue(name_, L"other"));

    ST::DeleteRunValue(name_);
    EXPECT_FALSE(ST::CheckRunValue(name_, L"other"));
    // Shows that the value is gone, not merely emptied.
    EXPECT_FALSE(ReadRaw(type, stored));
    ST::DeleteRunValue(name_);  // a missing value is no error
}

TEST_F(RunKey, CheckComparesExactly) {
    EXPECT_FALSE(ST::CheckRunValue(name_, L""));  // no value at all
    // A stored empty text matches L"", while the missing value above did not: Check has to tell
    // the two apart.
    ST::SetRunValue(name_, L"");
    EXPECT_TRUE(ST::CheckRunValue(name_, L""));
    EXPECT_FALSE(ST::CheckRunValue(name_, L"x"));

    // The three near misses below differ in letter case, a missing end and a trailing space.
    ST::SetRunValue(name_, L"C:\\App\\Run.exe");
    EXPECT_FALSE(ST::CheckRunValue(name_, L"c:\\app\\run.exe"));
    EXPECT_FALSE(ST::CheckRunValue(name_, L"C:\\App\\Run"));
    EXPECT_FALSE(ST::CheckRunValue(name_, L"C:\\App\\Run.exe "));
}

TEST_F(RunKey, LongValuesAreReadWhole) {
    // The lengths lie around 1024 and 2048 characters, where a read buffer is likely to end. The
    // terminating NUL counts as well: 1023 characters fill 1024 elements exactly, and 1024 need
    // one more.
    for (std::size_t length : {1023u, 1024u, 1025u, 2047u, 2048u, 5000u}) {
        SCOPED_TRACE(length);
        std::wstring text(length, L'a');
        // The last character differs from the rest, so a value whose end was lost or changed
        // cannot pass.
        text.back() = L'z';
        ST::SetRunValue(name_, text);
        EXPECT_TRUE(ST::CheckRunValue(name_, text));
        std::wstring differentEnd = text;
        differentEnd.back() = L'y';
        EXPECT_FALSE(ST::CheckRunValue(name_, differentEnd));
        // A read that dropped the last character would match this shorter text.
        EXPECT_FALSE(ST::CheckRunValue(name_, text.substr(0, length - 1)));
    }
}

// Data stored by others need not end in a NUL, and the text ends at the first one.
TEST_F(RunKey, CheckReadsTheTextUpToItsFirstNul) {
    // An array without a terminator: sizeof gives 6 bytes for the three characters, and that is
    // all that gets stored.
    const wchar_t unterminated[] = {L'a', L'b', L'c'};
    StoreRaw(REG_SZ, unterminated, sizeof(unterminated));
    EXPECT_TRUE(ST::CheckRunValue(name_, L"abc"));

    const std::wstring longUnterminated(3000, L'q');
    StoreRaw(REG_SZ, longUnterminated.data(), static_cast<DWORD>(longUnterminated.size() * 2));
    EXPECT_TRUE(ST::CheckRunValue(name_, longUnterminated));

    // The literal adds its own final NUL, so 6 elements or 12 bytes are stored and "cd" lies
    // behind the first NUL. The expected text of five characters below must therefore not match.
    const wchar_t embedded[] = L"ab\0cd";
    StoreRaw(REG_SZ, embedded, sizeof(embedded));
    EXPECT_TRUE(ST::CheckRunValue(name_, L"ab"));
    EXPECT_FALSE(ST::CheckRunValue(name_, std::wstring(L"ab\0cd", 5)));
}

TEST_F(RunKey, OpenGivesAKeyOfTheRequestedAccess) {
    const Tools::SharedRegKeyHandle reading = ST::OpenRunKey(true);
    ASSERT_TRUE(reading.IsValid());
    const Tools::SharedRegKeyHandle writing = ST::OpenRunKey(false);
    ASSERT_TRUE(writing.IsValid());
    const wchar_t data[] = L"x";
    // The same write is tried through both keys, so the access asked for is the only difference.
    // The key opened for reading has to refuse it.
    EXPECT_NE(::RegSetValueExW(reading.Get(), name_.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data),
                               sizeof(data)),
              ERROR_SUCCESS);
    EXPECT_EQ(::RegSetValueExW(writing.Get(), name_.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data),
                               sizeof(data)),
              ERROR_SUCCESS);
    EXPECT_TRUE(ST::CheckRunValue(name_, L"x"));
}

// Only an empty Run key is removed for this test, so nothing of the user's is lost.
TEST_F(RunKey, OpenForReadingCreatesAMissingKey) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        DWORD subkeys = 0, values = 0;
        // Both counts matter: deleting a key takes its values along without complaint, and fails
        // if it has subkeys. The key is closed before the deletion, since a deleted key lives on
        // until its last handle is closed.
        const LONG info = ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr,
                                             &values, nullptr, nullptr, nullptr, nullptr);
        ::RegCloseKey(key);
        if (info != ERROR_SUCCESS || subkeys != 0 || values != 0)
            GTEST_SKIP() << "the Run key holds values";
        ASSERT_EQ(::RegDeleteKeyW(HKEY_CURRENT_USER, kRunKey), ERROR_SUCCESS);
    }
    // Confirms that the key is missing, or the open below would prove nothing about creating it.
    ASSERT_NE(::RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_READ, &key), ERROR_SUCCESS);

    EXPECT_TRUE(ST::OpenRunKey(true).IsValid());
    // The handle from OpenRunKey was a temporary and is already gone; the key itself has to
    // remain.
    ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    ::RegCloseKey(key);
}
