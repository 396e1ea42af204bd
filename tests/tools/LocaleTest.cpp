// System language names and the preferred web languages.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwctype>
#include <string>

#include "tools/Locale.h"

namespace ST = Tools::SystemTools;

namespace {

const wchar_t kInternationalKey[] = L"SOFTWARE\\Microsoft\\Internet Explorer\\International";
const wchar_t kAcceptLanguage[] = L"AcceptLanguage";

// Saves the user's AcceptLanguage setting and puts it back after the test.
class AcceptLanguage : public ::testing::Test {
protected:
    void SetUp() override {
        HKEY key = nullptr;
        // Remembered separately from the value, because storing a value creates a missing key and
        // TearDown must then remove both.
        keyExisted_ = ::RegOpenKeyExW(HKEY_CURRENT_USER, kInternationalKey, 0, KEY_READ, &key) == ERROR_SUCCESS;
        if (keyExisted_) {
            DWORD bytes = 0;
            // The first query has no buffer and only yields the type and the size in bytes; the
            // second one reads the data.
            if (::RegQueryValueExW(key, kAcceptLanguage, nullptr, &savedType_, nullptr, &bytes) == ERROR_SUCCESS) {
                saved_.resize(bytes);
                // Set only when the data was really read, so TearDown never writes back a buffer
                // that was not filled.
                valueExisted_ = ::RegQueryValueExW(key, kAcceptLanguage, nullptr, &savedType_,
                                                   reinterpret_cast<BYTE*>(&saved_[0]), &bytes) == ERROR_SUCCESS;
                saved_.resize(bytes);
            }
            ::RegCloseKey(key);
        }
    }
    void TearDown() override {
        // Written back with its saved type and raw bytes, so the setting returns unchanged
        // whatever its type was. Without a saved value, the one stored by the test is deleted.
        if (valueExisted_)
            ::RegSetKeyValueW(HKEY_CURRENT_USER, kInternationalKey, kAcceptLanguage, savedType_, saved_.data(),
                              static_cast<DWORD>(saved_.size()));
        else
            ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kInternationalKey, kAcceptLanguage);
        if (!keyExisted_)
            ::RegDeleteKeyW(HKEY_CURRENT_USER, kInternationalKey);
    }

    static void Store(const void* data, DWORD bytes) {
        // RegSetKeyValueW creates the key when it is missing, so the tests also run for a user who
        // has none.
        ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, kInternationalKey, kAcceptLanguage, REG_SZ, data, bytes),
                  ERROR_SUCCESS);
    }
    static void Store(const std::wstring& text) {
        // The size is in bytes and includes the closing NUL: 259 characters give (259 + 1) * 2 =
        // 520.
        Store(text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }

    bool keyExisted_ = false;
    bool valueExisted_ = false;
    DWORD savedType_ = 0;
    std::string saved_;
};

// False for an empty text, so that a missing language or country fails the test instead of passing
// with nothing to check.
bool AllOf(const std::wstring& s, int (*pred)(wint_t)) {
    if (s.empty())
        return false;
    for (wchar_t c : s)
        if (!pred(c))
            return false;
    return true;
}

}  // namespace

TEST_F(AcceptLanguage, ReadsTheStoredText) {
    Store(L"de-CH,en-US;q=0.7,en;q=0.3");
    EXPECT_EQ(ST::GetIEAcceptLanguage(), L"de-CH,en-US;q=0.7,en;q=0.3");
    // The longest text that is still returned: with its NUL it fills 260 characters.
    const std::wstring at259(259, L'x');
    Store(at259);
    EXPECT_EQ(ST::GetIEAcceptLanguage(), at259);
}

TEST_F(AcceptLanguage, EmptyWhenMissingOrTooLong) {
    // One character more gives an empty answer, not a shortened text.
    Store(std::wstring(260, L'z'));  // 522 bytes with the NUL
    EXPECT_EQ(ST::GetIEAcceptLanguage(), L"");
    Store(std::wstring(1000, L'z'));
    EXPECT_EQ(ST::GetIEAcceptLanguage(), L"");

    ASSERT_EQ(::RegDeleteKeyValueW(HKEY_CURRENT_USER, kInternationalKey, kAcceptLanguage), ERROR_SUCCESS);
    EXPECT_EQ(ST::GetIEAcceptLanguage(), L"");

    // The missing key is tried only where the user had none to begin with; deleting a real key
    // would lose its other values, which SetUp does not save.
    if (!keyExisted_) {
        ASSERT_EQ(::RegDeleteKeyW(HKEY_CURRENT_USER, kInternationalKey), ERROR_SUCCESS);
        EXPECT_EQ(ST::GetIEAcceptLanguage(), L"");
    }
}

// The locale's own name (language-COUNTRY for locales without a script part)
// is an independent answer to compare with.
TEST(SystemLocale, LanguageTagIsLanguageHyphenCountry) {
    const std::wstring tag = ST::GetSystemLanguageTag();
    const std::wstring::size_type hyphen = tag.find(L'-');
    ASSERT_NE(hyphen, std::wstring::npos);
    EXPECT_TRUE(AllOf(tag.substr(0, hyphen), &std::iswlower));
    // Also rules out a second hyphen, since a hyphen is not an upper-case letter.
    EXPECT_TRUE(AllOf(tag.substr(hyphen + 1), &std::iswupper));

    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    ASSERT_GT(::LCIDToLocaleName(::GetSystemDefaultLCID(), name, LOCALE_NAME_MAX_LENGTH, 0), 0);
    const std::wstring localeName(name);
    // True when the name has at most one hyphen, as in de-CH. A name with a script part, such as
    // sr-Latn-RS, has two and is not compared.
    if (localeName.find(L'-') == localeName.rfind(L'-')) {
        EXPECT_EQ(tag, localeName);
    }
}

TEST(SystemLocale, LocaleNameIsLanguageCountryAndCodePage) {
    const std::wstring name = ST::GetSystemLocaleName();
    const std::wstring::size_type underscore = name.find(L'_');
    // Searched from the end, because the code page follows the last dot.
    const std::wstring::size_type dot = name.rfind(L'.');
    ASSERT_NE(underscore, std::wstring::npos);
    ASSERT_NE(dot, std::wstring::npos);
    ASSERT_LT(underscore, dot);
    EXPECT_GT(underscore, 0u);
    // The country must not be empty. In en_US.1252 the underscore is at 2 and the dot at 5, and 5
    // > 3 holds; en_.1252 would give 3 > 3 and fail.
    EXPECT_GT(dot, underscore + 1);
    EXPECT_EQ(name.substr(dot + 1), std::to_wstring(::GetACP()));
}
