#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/tools/PreVistaUtf8.h"
#include "tools/StringTools.h"

using namespace Tools::StringTools;

namespace {

struct RoundTrip {
    const wchar_t* wide;
    const char* utf8;
};

// U+00E9, U+0416, U+4E2D and U+1F600 (a surrogate pair) cover every UTF-8 length.
const RoundTrip kRoundTrips[] = {
    {L"plain ascii", "plain ascii"},
    {L"caf\u00e9", "caf\xc3\xa9"},
    {L"\u0416\u0436", "\xd0\x96\xd0\xb6"},
    {L"\u4e2d", "\xe4\xb8\xad"},
    {L"x\U0001F600y", "x\xf0\x9f\x98\x80y"},
    {L"http://127.0.0.1/p?q=\u00e9&r=%20", "http://127.0.0.1/p?q=\xc3\xa9&r=%20"},
};

}  // namespace

namespace {

void ExpectUtf8RoundTrips() {
    for (const RoundTrip& c : kRoundTrips) {
        SCOPED_TRACE(c.utf8);
        std::string narrow = "previous";
        ASSERT_TRUE(TryConvertToUtf8(c.wide, narrow));
        EXPECT_EQ(narrow, c.utf8);
        std::wstring wide = L"previous";
        ASSERT_TRUE(TryConvertToUtf16(c.utf8, wide));
        EXPECT_EQ(wide, c.wide);
        EXPECT_EQ(ConvertToUtf8(c.wide), c.utf8);
        EXPECT_EQ(ConvertToUtf16(c.utf8), c.wide);
    }
}

}  // namespace

TEST(StringConversion, Utf8RoundTrips) { ExpectUtf8RoundTrips(); }

TEST(StringConversion, EmptyInputGivesEmptyOutputAndReplacesOldContent) {
    std::string narrow = "old";
    EXPECT_TRUE(TryConvertToUtf8(L"", narrow));
    EXPECT_EQ(narrow, "");
    narrow = "old";
    EXPECT_TRUE(TryConvertToAnsi(L"", narrow));
    EXPECT_EQ(narrow, "");
    std::wstring wide = L"old";
    EXPECT_TRUE(TryConvertToUtf16("", wide));
    EXPECT_EQ(wide, L"");
    wide = L"old";
    EXPECT_TRUE(TryConvertFromAnsi("", wide));
    EXPECT_EQ(wide, L"");
    EXPECT_EQ(ConvertToUtf8(L""), "");
    EXPECT_EQ(ConvertToUtf16(""), L"");
}

TEST(StringConversion, EmbeddedNulEndsTheInput) {
    const std::wstring wide(L"ab\0cd", 5);
    const std::string narrow("ab\0cd", 5);
    std::string n;
    std::wstring w;
    ASSERT_TRUE(TryConvertToUtf8(wide, n));
    EXPECT_EQ(n, "ab");
    ASSERT_TRUE(TryConvertToAnsi(wide, n));
    EXPECT_EQ(n, "ab");
    ASSERT_TRUE(TryConvertToUtf16(narrow, w));
    EXPECT_EQ(w, L"ab");
    ASSERT_TRUE(TryConvertFromAnsi(narrow, w));
    EXPECT_EQ(w, L"ab");
}

namespace {

void ExpectLoneSurrogatesRefused() {
    const std::wstring invalid[] = {
        std::wstring(L"a") + wchar_t(0xD800),                    // high surrogate at the end
        std::wstring(L"a") + wchar_t(0xDC00) + L"b",             // lone low surrogate
        std::wstring(L"a") + wchar_t(0xD83D) + L"b",             // high surrogate before a non-surrogate
        std::wstring(1, wchar_t(0xDE00)) + wchar_t(0xD83D),      // pair in the wrong order
        std::wstring(L"a") + wchar_t(0xD83D) + wchar_t(0xD83D) + wchar_t(0xDE00),  // high before a pair
        std::wstring(1, wchar_t(0xD83D)) + wchar_t(0),           // high surrogate before the NUL
    };
    for (const std::wstring& in : invalid) {
        SCOPED_TRACE(testing::PrintToString(in));
        std::string out = "kept";
        EXPECT_FALSE(TryConvertToUtf8(in, out));
        EXPECT_EQ(out, "kept");

        ::SetLastError(0);
        try {
            ConvertToUtf8(in);
            ADD_FAILURE() << "no exception";
        } catch (const Error& e) {
            const unsigned long* code = boost::get_error_info<ErrorInfo::ErrorCodeInfo>(e);
            ASSERT_NE(code, nullptr);
            EXPECT_EQ(*code, static_cast<unsigned long>(ERROR_NO_UNICODE_TRANSLATION));
            const std::string* text = boost::get_error_info<ErrorInfo::ErrorCodeDescriptionInfo>(e);
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(*text, "Error converting from tstring to std::string (utf16->utf8)");
        }
    }
    // What follows the NUL where the conversion ends is not looked at.
    std::string out;
    EXPECT_TRUE(TryConvertToUtf8(std::wstring(L"ok\0", 3) + wchar_t(0xD800), out));
    EXPECT_EQ(out, "ok");
}

}  // namespace

TEST(StringConversion, InvalidUtf16FailsTheConversionToUtf8) { ExpectLoneSurrogatesRefused(); }

// Before Vista the system takes no flag with UTF-8 and substitutes U+FFFD for a
// lone surrogate: the conversions work all the same, and still refuse one.
TEST(StringConversion, Utf8ConversionOnASystemBeforeVista) {
    PreVista::Utf8Conversion preVista;
    ASSERT_TRUE(preVista.Active());
    char probe[8];
    ASSERT_EQ(::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, L"a", -1, probe, 8, nullptr, nullptr), 0);
    ASSERT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
    ExpectUtf8RoundTrips();
    ExpectLoneSurrogatesRefused();
}

TEST(StringConversion, InvalidUtf8IsReplacedNotRefused) {
    // Only the UTF-16 side is strict; bytes that are not UTF-8 become U+FFFD.
    std::wstring out;
    ASSERT_TRUE(TryConvertToUtf16("a\xff" "b", out));
    EXPECT_EQ(out, L"a\ufffdb");
}

TEST(StringConversion, AnsiSubstitutesWhatTheCodePageLacks) {
    std::string out;
    ASSERT_TRUE(TryConvertToAnsi(L"a\u4e2d\u0416z", out));
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front(), 'a');
    EXPECT_EQ(out.back(), 'z');
    EXPECT_EQ(out.find('\0'), std::string::npos);

    if (::GetACP() == 1252) {
        ASSERT_TRUE(TryConvertToAnsi(L"caf\u00e9", out));
        EXPECT_EQ(out, "caf\xe9");
        std::wstring back;
        ASSERT_TRUE(TryConvertFromAnsi(out, back));
        EXPECT_EQ(back, L"caf\u00e9");
    }
}

// A multi-byte sequence cut at the end of the input: the text ends where the
// conversion said, whatever lies in memory after it.
TEST(StringConversion, Utf8CutAtTheEndGivesOnlyTheConvertedText) {
    const struct {
        const char* intact;  // ASCII
        const char* cut;     // an incomplete sequence
    } cases[] = {
        {"caf", "\xc3"}, {"caf", "\xe9"}, {"ab", "\xe4\xb8"}, {"x", "\xf0\x9f\x98"}, {"", "\xe9"},
    };
    for (const auto& c : cases) {
        const std::string utf8 = std::string(c.intact) + c.cut;
        SCOPED_TRACE(testing::PrintToString(utf8));
        std::wstring out = L"previous";
        ASSERT_TRUE(TryConvertToUtf16(utf8, out));
        // The intact part, then for the cut bytes only replacement characters.
        const std::wstring intact(c.intact, c.intact + std::strlen(c.intact));
        ASSERT_GT(out.size(), intact.size()) << testing::PrintToString(out);
        EXPECT_EQ(out.substr(0, intact.size()), intact);
        EXPECT_LE(out.size(), intact.size() + std::strlen(c.cut)) << testing::PrintToString(out);
        EXPECT_EQ(out.find_first_not_of(L'\ufffd', intact.size()), std::wstring::npos)
            << testing::PrintToString(out);
        EXPECT_EQ(ConvertToUtf16(utf8), out);
    }
}
