/*
 * Checks the file name rules separately: illegal characters, trailing spaces and dots, reserved
 * device names and length. The Check functions return a list of records giving the kind, position
 * and count of offending characters, or an empty pointer if there are none, and ExpectRecords
 * compares such a list with the expected one. The Replace functions overwrite the offending
 * characters with a given one, so the length stays the same.
 */
#include <gtest/gtest.h>

#include <string>

#include "tools/FileNameCheck.h"

namespace FT = Tools::FileTools;
using FT::CNameError;
using FT::NameErrorType;

namespace {

void ExpectRecords(const FT::NameErrorList& list, std::initializer_list<CNameError> expected) {
    ASSERT_TRUE(list);
    // The sizes must agree before the loop indexes the list, or it could read past its end.
    ASSERT_EQ(list->size(), expected.size());
    std::size_t i = 0;
    for (const CNameError& e : expected) {
        SCOPED_TRACE(i);
        EXPECT_EQ((*list)[i].type, e.type);
        EXPECT_EQ((*list)[i].position, e.position);
        EXPECT_EQ((*list)[i].count, e.count);
        ++i;
    }
}

}  // namespace

TEST(FileNameCheck, LegalCharacters) {
    for (wchar_t c : std::wstring(L"<>:\"/\\|?*"))
        EXPECT_FALSE(FT::IsLegalFileNameChar(c)) << int(c);
    for (int c = 0; c < 32; ++c)
        EXPECT_FALSE(FT::IsLegalFileNameChar(static_cast<wchar_t>(c))) << c;
    // Space and dot count as legal characters here; only at the end of a name are they wrong,
    // which a separate check finds. 0x7F lies above the control range ending at 31.
    for (wchar_t c : std::wstring(L" .-_aZ~\x7f\x00e9\x0416\xffff"))
        EXPECT_TRUE(FT::IsLegalFileNameChar(c)) << int(c);
    EXPECT_FALSE(FT::Detail::IsNotSpaceOrDot(L' '));
    EXPECT_FALSE(FT::Detail::IsNotSpaceOrDot(L'.'));
    EXPECT_TRUE(FT::Detail::IsNotSpaceOrDot(L'-'));
}

TEST(FileNameCheck, ReservedNamesAreWholeTextsWithoutCase) {
    for (const wchar_t* name : {L"con", L"PRN", L"aux", L"Nul", L"COM1", L"com9", L"Lpt1", L"LPT9"})
        EXPECT_TRUE(FT::IsReservedDeviceName(name)) << name;
    // The whole text has to match, so even an extension or a trailing space makes it unreserved.
    // Only the digits 1 to 9 count.
    for (const wchar_t* name : {L"CON.txt", L"COM0", L"LPT0", L"COM10", L"CONX", L"CON ", L"", L"C0N"})
        EXPECT_FALSE(FT::IsReservedDeviceName(name)) << name;
}

TEST(FileNameCheck, IllegalCharsAreListedInOrder) {
    // Positions start at 0, and each illegal character gets its own record.
    ExpectRecords(FT::CheckIllegalChars(L"a<b>c"),
                  {{NameErrorType::IllegalChar, 1, 1}, {NameErrorType::IllegalChar, 3, 1}});
    ExpectRecords(FT::CheckIllegalChars(L"\tx"), {{NameErrorType::IllegalChar, 0, 1}});
    EXPECT_FALSE(FT::CheckIllegalChars(L"abc"));  // an empty pointer, not an empty vector
    EXPECT_FALSE(FT::CheckIllegalChars(L""));
}

TEST(FileNameCheck, TrailingSpacesAndDots) {
    // The dot, space and dot at positions 4 to 6 form one record with count 3.
    ExpectRecords(FT::CheckTrailingSpacesAndDots(L"name. ."), {{NameErrorType::TrailingSpacesOrDots, 4, 3}});
    ExpectRecords(FT::CheckTrailingSpacesAndDots(L"..."), {{NameErrorType::TrailingSpacesOrDots, 0, 3}});
    EXPECT_FALSE(FT::CheckTrailingSpacesAndDots(L"a.b"));
    EXPECT_FALSE(FT::CheckTrailingSpacesAndDots(L""));
}

TEST(FileNameCheck, ReservedBaseName) {
    ExpectRecords(FT::CheckReservedName(L"con.txt"), {{NameErrorType::ReservedDeviceName, 0, 3}});
    ExpectRecords(FT::CheckReservedName(L"LPT9"), {{NameErrorType::ReservedDeviceName, 0, 4}});
    // Only the last extension is taken off: CON.tar.gz leaves CON.tar, which is not reserved.
    for (const wchar_t* name : {L"CON.tar.gz", L"COM0", L"COM10", L"CONX", L"CON "})
        EXPECT_FALSE(FT::CheckReservedName(name)) << name;
}

TEST(FileNameCheck, Length) {
    EXPECT_FALSE(FT::CheckNameLength(std::wstring(255, L'a')));
    ExpectRecords(FT::CheckNameLength(std::wstring(256, L'a')), {{NameErrorType::NameTooLong, 255, 1}});
    // The record covers the excess over 255: it starts at position 255 and counts 300 - 255 = 45.
    ExpectRecords(FT::CheckNameLength(std::wstring(300, L'a')), {{NameErrorType::NameTooLong, 255, 45}});
    EXPECT_FALSE(FT::Detail::IsTooLongName(std::wstring(255, L'a')));
    EXPECT_TRUE(FT::Detail::IsTooLongName(std::wstring(256, L'a')));
}

TEST(FileNameCheck, ReplacementsKeepLength) {
    EXPECT_EQ(FT::ReplaceIllegalChars(L"a<b>c", L'_'), L"a_b_c");
    EXPECT_EQ(FT::ReplaceIllegalChars(L"abc", L'_'), L"abc");
    EXPECT_EQ(FT::ReplaceTrailingSpacesAndDots(L"name. .", L'_'), L"name___");
    EXPECT_EQ(FT::ReplaceTrailingSpacesAndDots(L"..", L'_'), L"__");
    EXPECT_EQ(FT::ReplaceTrailingSpacesAndDots(L"a.b", L'_'), L"a.b");
    // Only the reserved base is overwritten; the extension stays.
    EXPECT_EQ(FT::ReplaceReservedName(L"con.txt", L'_'), L"___.txt");
    EXPECT_EQ(FT::ReplaceReservedName(L"Lpt1", L'_'), L"____");
    EXPECT_EQ(FT::ReplaceReservedName(L"CON.tar.gz", L'_'), L"CON.tar.gz");
}

TEST(FileNameCheck, RecordConstructors) {
    const CNameError none;
    EXPECT_EQ(static_cast<unsigned>(none.type), 0u);
    EXPECT_EQ(none.position, 0u);
    EXPECT_EQ(none.count, 0u);
    // Twelve bytes fit three 32-bit fields; widening one to 64 bits would break this.
    EXPECT_EQ(sizeof(CNameError), 12u);
}
