/*
 * Checks comparison, search, prefix tests, case change, trimming and replacement on wide strings.
 * The comparing functions are checked by their results; the editing ones change the string passed
 * to them, so tests that try several edits on one text give each its own copy. Larger tests walk a
 * table, and SCOPED_TRACE adds the row's input to a failure. The tests share no changing state and
 * can run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "tools/StringTools.h"

using namespace Tools::StringTools;

namespace {
const std::wstring::size_type npos = std::wstring::npos;
}

TEST(StringCompare, CompareNoCaseFoldsOnlyAsciiLetters) {
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int sign;
    } cases[] = {
        {L"Hello World", L"hELLO wORLD", 0},
        {L"", L"", 0},
        {L"a", L"B", -1},
        {L"B", L"a", 1},
        // Letters fold to lower case: '[' (0x5B) sorts before 'a' (0x61), also against 'A'.
        {L"[", L"A", -1},
        {L"abc", L"ABCD", -1},
        {L"\u00c9", L"\u00e9", -1},  // accented letters are not folded
        {L"\u0416", L"\u0436", -1},  // nor is Cyrillic
        {L"\xffff", L"a", 1},        // code units compare unsigned
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.a)) + " vs " + testing::PrintToString(std::wstring(c.b)));
        const int r = CompareNoCase(c.a, c.b);
        // Reduces the result to -1, 0 or 1, since only its sign is checked: a result of -25 gives
        // 0 - 1 = -1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
        EXPECT_EQ(EqualNoCase(c.a, c.b), c.sign == 0);
    }
}

TEST(StringCompare, NulEndsCompareButNotEqualLength) {
    // The explicit lengths keep the NUL and what follows it. Comparison stops at the NUL, so 'x'
    // and 'y' are never compared, but EqualNoCase also needs equal lengths: 4 against 2 is not
    // equal.
    const std::wstring a(L"ab\0x", 4), b(L"AB\0y", 4), shorter(L"ab");
    EXPECT_EQ(CompareNoCase(a, b), 0);
    EXPECT_TRUE(EqualNoCase(a, b));
    EXPECT_EQ(CompareNoCase(a, shorter), 0);
    EXPECT_FALSE(EqualNoCase(a, shorter));
}

TEST(StringCompare, FindNoCase) {
    // "abc" occurs at 1 and at 5 in these 8 characters when case is ignored, so a search from 2
    // finds 5 and one from 6 finds nothing.
    const std::wstring s = L"xAbCyabc";
    EXPECT_EQ(FindNoCase(s, L"abc", 0), 1u);
    EXPECT_EQ(FindNoCase(s, L"ABC", 2), 5u);  // counted from the start, not from pos
    EXPECT_EQ(FindNoCase(s, L"abc", 6), npos);
    EXPECT_EQ(FindNoCase(s, L"", 3), 3u);
    // An empty needle matches at the position given, up to and including the end. A position past
    // the end, tried below, gives npos and does not throw.
    EXPECT_EQ(FindNoCase(s, L"", s.size()), s.size());
    EXPECT_EQ(FindNoCase(s, L"abcd", 0), npos);
    EXPECT_EQ(FindNoCase(s, L"abc", s.size() + 1), npos);
    // Only the T may differ in case; the accented letter has to match exactly, as it does in the
    // next line.
    EXPECT_EQ(FindNoCase(L"\u00e9t\u00e9", L"\u00c9T", 0), npos);
    EXPECT_EQ(FindNoCase(L"\u00e9t\u00e9", L"\u00e9T", 0), 0u);
}

TEST(StringCompare, StartsWith) {
    struct Case {
        const wchar_t* s;
        const wchar_t* prefix;
        bool exact;
        bool noCase;
    } cases[] = {
        {L"Program Files", L"Program", true, true},
        {L"Program Files", L"PROGRAM", false, true},
        {L"Program Files", L"", true, true},
        {L"", L"", true, true},
        {L"Pro", L"Program", false, false},
        {L"\u00c9cole", L"\u00e9", false, false},
        {L"abc", L"abd", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.s)) + " / " + testing::PrintToString(std::wstring(c.prefix)));
        // Each row holds two expected answers, because a prefix may match only when case is
        // ignored, as "PROGRAM" does.
        EXPECT_EQ(StartsWith(c.s, c.prefix), c.exact);
        EXPECT_EQ(StartsWithNoCase(c.s, c.prefix), c.noCase);
    }
    // A NUL in s ends the case-insensitive comparison like the end of s does.
    EXPECT_FALSE(StartsWithNoCase(std::wstring(L"a\0b", 3), L"a b"));
    // Both texts end at their NUL for this comparison, so the differing 'b' and 'c' behind it do
    // not count.
    EXPECT_TRUE(StartsWithNoCase(std::wstring(L"A\0b", 3), std::wstring(L"a\0c", 3)));
}

TEST(StringEdit, CaseChange) {
    std::wstring s = L"MiXeD 123 [x]";
    ToLower(s);
    EXPECT_EQ(s, L"mixed 123 [x]");
    ToUpper(s);
    EXPECT_EQ(s, L"MIXED 123 [X]");
}

TEST(StringEdit, WhiteSpaceTrims) {
    std::wstring s = L" \t\r\n a b \n\t ";
    std::wstring l = s, r = s, both = s;
    TrimLeft(l);
    TrimRight(r);
    Trim(both);
    EXPECT_EQ(l, L"a b \n\t ");
    EXPECT_EQ(r, L" \t\r\n a b");
    EXPECT_EQ(both, L"a b");
    // With nothing but white space there is no character to stop at, and the result has to be
    // empty.
    std::wstring blank = L" \t ";
    Trim(blank);
    EXPECT_EQ(blank, L"");
}

TEST(StringEdit, CharacterTrims) {
    struct Case {
        const wchar_t* in;
        const wchar_t* left;
        const wchar_t* right;
        const wchar_t* both;
    } cases[] = {
        {L"\\\\a\\b\\\\", L"a\\b\\\\", L"\\\\a\\b", L"a\\b"},
        {L"\\\\\\", L"", L"", L""},
        {L"", L"", L"", L""},
        {L"a\\b", L"a\\b", L"a\\b", L"a\\b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.in)));
        std::wstring l = c.in, r = c.in, b = c.in;
        // The overloads with a character remove that character alone, as many times as it stands
        // at the end in question; those inside the text stay.
        TrimLeft(l, L'\\');
        TrimRight(r, L'\\');
        Trim(b, L'\\');
        EXPECT_EQ(l, c.left);
        EXPECT_EQ(r, c.right);
        EXPECT_EQ(b, c.both);
    }
}

TEST(StringEdit, ReplaceAll) {
    struct Case {
        const wchar_t* in;
        const wchar_t* what;
        const wchar_t* with;
        bool caseSensitive;
        const wchar_t* out;
    } cases[] = {
        {L"Abc abc ABC", L"abc", L"x", true, L"Abc x ABC"},
        {L"Abc abc ABC", L"abc", L"x", false, L"x x x"},
        {L"aaa", L"a", L"aa", true, L"aaaaaa"},  // replaced text is not scanned again
        {L"aXa", L"a", L"", false, L"X"},
        {L"abc", L"", L"x", true, L"abc"},
        {L"%PATH%;%path%", L"%path%", L"C:\\x", false, L"C:\\x;C:\\x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.in)) + " " + testing::PrintToString(std::wstring(c.what)));
        std::wstring s = c.in;
        // Replacement goes on behind the inserted text, so "aaa" with "a" to "aa" ends at six
        // letters instead of growing without end. An empty search text leaves the string as it is.
        ReplaceAll(s, c.what, c.with, c.caseSensitive);
        EXPECT_EQ(s, c.out);
    }
}

TEST(StringEdit, ReplaceChar) {
    std::wstring s = L"a/b/c";
    ReplaceChar(s, L'/', L'\\');
    EXPECT_EQ(s, L"a\\b\\c");
}

TEST(StringEdit, ReplaceIllegalFileNameChars) {
    const std::wstring in = L"a\\b/c:d*e?f\"g<h>i|j";
    // Holds each of the nine characters replaced, once, between letters that have to survive.
    std::wstring s = in;
    ReplaceIllegalFileNameChars(s, L"_");
    EXPECT_EQ(s, L"a_b_c_d_e_f_g_h_i_j");

    // Each character's pass works on the result of the earlier passes: a
    // replacement holding a later character is replaced again, an earlier one stays.
    s = L"a:b";
    // The backslash pass comes before the colon pass, so the backslash put in for ':' is not
    // replaced again.
    ReplaceIllegalFileNameChars(s, L"\\");
    EXPECT_EQ(s, L"a\\b");
    s = L"a\\b";
    // Traced by passes: the backslash gives a<>b, then '<' gives a<>>b, then each '>' becomes "<>"
    // and gives a<<><>b. Changing the order of the passes changes this result.
    ReplaceIllegalFileNameChars(s, L"<>");
    EXPECT_EQ(s, L"a<<><>b");
}
