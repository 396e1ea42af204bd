/*
 * Checks where a path's drive or root ends, how faulty path components are repaired, and how paths
 * compare without regard to case. ThrowLineOf turns a FilePathNameError into the line that threw
 * it, so refusals of one exception type can be told apart. The table tests print the path of a
 * failing row and go on with the next.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/common/test_env.h"
#include "tools/FileToolsError.h"
#include "tools/FileToolsErrorInfo.h"
#include "tools/PathFixing.h"
#include "tools/PathPredicates.h"

namespace FT = Tools::FileTools;
namespace FTI = Tools::FileTools::ErrorInfo;

namespace {

// The throw line of a FilePathNameError, after checking its path value.
int ThrowLineOf(const std::wstring& path, std::uint32_t index) {
    try {
        FT::Detail::GetPosAfterDriveName(path, index);
    } catch (const FT::FilePathNameError& e) {
        const std::wstring* value = boost::get_error_info<FTI::PathInfo>(e);
        EXPECT_TRUE(value && *value == path);
        const int* line = boost::get_error_info<boost::throw_line>(e);
        return line ? *line : -1;
    }
    ADD_FAILURE() << "no throw for " << TestEnv::Narrow(path);
    return -1;
}

}  // namespace

TEST(FileNamePathFixing, PosAfterDriveName) {
    EXPECT_EQ(FT::Detail::GetPosAfterDriveName(L"C:\\x", 0), 2u);
    // The index skips the four characters of the prefix, but the answer counts from the start of
    // the string: letter at 4, colon at 5, result 6.
    EXPECT_EQ(FT::Detail::GetPosAfterDriveName(L"\\\\?\\d:", 4), 6u);
    const int noLetter = ThrowLineOf(L"1:", 0);
    const int tooShort = ThrowLineOf(L"C", 0);
    const int noColon = ThrowLineOf(L"C;x", 0);
    ThrowLineOf(L"C:", 5);  // an index beyond the end
    // A set drops duplicates, so three entries mean that each refusal has its own throw line.
    EXPECT_EQ(std::set<int>({noLetter, tooShort, noColon}).size(), 3u);
}

TEST(FileNamePathFixing, PosAfterRoot) {
    struct Case {
        const wchar_t* path;
        std::uint32_t length;
    } cases[] = {
        {L"\\\\?\\UNC\\srv\\share", 8}, {L"\\\\?\\C:\\x", 6}, {L"\\\\srv\\share", 2}, {L"\\x", 1},
        {L"/x", 0},  {L"..\\x", 0}, {L".\\x", 0}, {L"ab", 0}, {L"C:", 2}, {L"C:\\x", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FT::Detail::GetPosAfterRoot(c.path), c.length) << TestEnv::Narrow(c.path);
    // The UNC marker is matched by case here, so the lower-case form is refused.
    for (const wchar_t* bad : {L"\\\\?\\unc\\srv\\share", L"\\\\?\\x", L"x", L"", L"1:"})
        EXPECT_THROW(FT::Detail::GetPosAfterRoot(bad), FT::FilePathNameError) << TestEnv::Narrow(bad);
}

TEST(FileNamePathFixing, FixesPaths) {
    // Spaces are trimmed before the device name check, so "lpt1 " becomes "-", and a component of
    // one space vanishes. In "a.." just the last dot is replaced, giving "a.-".
    struct Case {
        const wchar_t* path;
        const wchar_t* expected;
    } cases[] = {
        {L"C:\\a<b\\CON\\x.\\y", L"C:\\a-b\\-\\x-\\y"},
        {L"c:/dir//sub/", L"c:\\dir\\sub\\"},
        {L" a \\b", L"a\\b"},
        {L"a\\..\\b", L"a\\..\\b"},
        {L"//srv/share/x", L"\\srv\\share\\x"},
        {L"C:\\CON.txt", L"C:\\CON.txt"},
        {L"\\\\?\\UNC\\srv\\sh:are", L"\\\\?\\UNC\\srv\\sh-are"},
        {L"C:x", L"C:x"},
        {L"C:\\a..\\b:c", L"C:\\a.-\\b-c"},
        {L"C:\\ \\x", L"C:\\x"},
        {L"C:\\lpt1 \\x", L"C:\\-\\x"},
        {L".\\a", L".\\a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FT::FixPathErrors(c.path), c.expected) << TestEnv::Narrow(c.path);
    EXPECT_THROW(FT::FixPathErrors(L"1:\\x"), FT::FilePathNameError);
}

TEST(FileNamePathFixing, Predicates) {
    const FT::IsParentOf parent(L"C:\\a\\b");
    EXPECT_TRUE(parent(L"c:\\A"));
    EXPECT_FALSE(parent(L"C:\\a\\b"));
    const FT::IsPrefixOf prefixOf(L"C:\\abc");
    EXPECT_TRUE(prefixOf(L"c:\\AB"));
    EXPECT_FALSE(prefixOf(L"C:\\abc"));
    EXPECT_FALSE(prefixOf(L"C:\\b"));
    const FT::HasPrefix hasPrefix(L"C:\\a");
    EXPECT_TRUE(hasPrefix(L"c:\\a\\b"));
    // The comparison is by text, not by component, so "C:\ab" counts; the equal path below does
    // not.
    EXPECT_TRUE(hasPrefix(L"C:\\ab"));
    EXPECT_FALSE(hasPrefix(L"C:\\a"));
    EXPECT_FALSE(hasPrefix(L"D:\\C:\\a"));
    const FT::EqualsNoCase equals(L"x");
    EXPECT_TRUE(equals(L"X"));
    EXPECT_FALSE(equals(L"xx"));
}
