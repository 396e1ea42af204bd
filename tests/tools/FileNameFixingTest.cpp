/*
 * Checks how a file name is put together from prefix, root, suffix and extension, repaired and cut
 * to 255 characters, and how a free name is then found in a folder. FixNameErrors deals with the
 * text alone, while ChooseName also looks at the disk and counts up past taken names, and
 * ChoosePath returns the name joined to the folder. The tests occupy names with empty files and
 * read the values attached to the errors thrown.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/common/test_env.h"
#include "tests/tools/FileOperationsTestDir.h"
#include "tools/FileNameFixing.h"
#include "tools/FileToolsError.h"
#include "tools/FileToolsErrorInfo.h"

namespace FT = Tools::FileTools;
namespace FTI = Tools::FileTools::ErrorInfo;

namespace {

// CREATE_NEW fails on an existing file, so a name that was already taken shows up here instead of
// blurring the later checks.
void Touch(const std::wstring& path) {
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << TestEnv::Narrow(path);
    ::CloseHandle(h);
}

template <class Info>
const typename Info::value_type* Get(const boost::exception& e) {
    // Null means that the value is absent. Otherwise the pointer leads into the exception and must
    // not be used after it is gone.
    return boost::get_error_info<Info>(e);
}

}  // namespace

TEST(FileNameFixing, FixesNames) {
    struct Case {
        const wchar_t* root;
        const wchar_t* ext;
        const wchar_t* expected;
    } cases[] = {
        {L"report", L"txt", L"report.txt"}, {L"report", L"", L"report"}, {L"a:b", L"", L"a_b"},
        {L"name. ", L"", L"name__"},        {L"CON", L"", L"___"},       {L"CON.", L"", L"CON_"},
        {L"con", L"txt", L"___.txt"},       {L"a/b\\c", L"", L"a_b_c"},  {L"x", L"t?t", L"x.t_t"},
    };
    // Trailing dots are replaced before reserved names are looked for: "CON." becomes "CON_",
    // which is no longer reserved, while plain "CON" becomes "___".
    for (const Case& c : cases)
        EXPECT_EQ(FT::FixNameErrors(c.root, L'_', c.ext, L"", L""), c.expected) << TestEnv::Narrow(c.root);
    // The arguments come as root, character, extension, suffix, prefix, but the name is built as
    // prefix, root, suffix, dot, extension.
    EXPECT_EQ(FT::FixNameErrors(L"mid", L'_', L"e", L"(2)", L"pre-"), L"pre-mid(2).e");
}

TEST(FileNameFixing, CorrectiveCharIsCheckedFirst) {
    for (wchar_t c : {L' ', L'.', L'?', L'\t', L'\0'}) {
        try {
            // The empty name would be an error too, so getting IllegalCorrectiveChar shows that
            // the character is checked first.
            FT::FixNameErrors(L"", c, L"", L"", L"");
            ADD_FAILURE() << "no throw for " << int(c);
        } catch (const FT::IllegalCorrectiveChar& e) {
            ASSERT_TRUE(Get<FTI::IllegalFileNameCharInfo>(e));
            EXPECT_EQ(*Get<FTI::IllegalFileNameCharInfo>(e), c);
            EXPECT_TRUE(Get<FTI::FileNamePrefixInfo>(e));
            EXPECT_TRUE(Get<FTI::FileNameRootInfo>(e));
            EXPECT_TRUE(Get<FTI::FileNameSuffixInfo>(e));
            EXPECT_TRUE(Get<FTI::FileNameExtInfo>(e));
        }
    }
}

TEST(FileNameFixing, DecorationLimits) {
    // The dot and 254 characters make exactly 255. One character more, as in the next call, is too
    // long even before the root is counted.
    EXPECT_EQ(FT::FixNameErrors(L"", L'_', std::wstring(254, L'e'), L"", L""), L"." + std::wstring(254, L'e'));
    try {
        FT::FixNameErrors(L"r", L'_', std::wstring(255, L'e'), L"", L"");
        ADD_FAILURE() << "no throw";
    } catch (const FT::TooLongFileNameDecor& e) {
        ASSERT_TRUE(Get<FTI::FileNameRootInfo>(e));
        EXPECT_EQ(*Get<FTI::FileNameRootInfo>(e), L"r");
        EXPECT_EQ(*Get<FTI::FileNameExtInfo>(e), std::wstring(255, L'e'));
        EXPECT_FALSE(Get<FTI::IllegalFileNameCharInfo>(e));
    }
    try {
        FT::FixNameErrors(L"", L'_', L"", L"", L"");
        ADD_FAILURE() << "no throw";
    } catch (const FT::EmptyFileName& e) {
        // With all parts empty, the error carries no root.
        EXPECT_FALSE(Get<FTI::FileNameRootInfo>(e));
    }
}

TEST(FileNameFixing, LongRootIsCutToFit) {
    const std::wstring root(300, L'r');
    // The root gets what the rest leaves: 255 - 4 = 251 here, and 255 - 3 - 4 = 248 with the
    // suffix below.
    EXPECT_EQ(FT::FixNameErrors(root, L'_', L"txt", L"", L""), std::wstring(251, L'r') + L".txt");
    EXPECT_EQ(FT::FixNameErrors(root, L'_', L"txt", L"(2)", L""), std::wstring(248, L'r') + L"(2).txt");
    // The root can vanish entirely under a long decoration.
    EXPECT_EQ(FT::Detail::DecorateFileName(L"p", L"rr", L"", std::wstring(253, L'e')),
              L"p." + std::wstring(253, L'e'));
}

class ChooseNameTest : public ::testing::Test {
protected:
    void SetUp() override { dir = MakeFileTestDir(L"choose-name"); }
    std::wstring dir;
};

TEST_F(ChooseNameTest, CountsUpPastTakenNames) {
    // Choosing a name creates no file; it is Touch that takes the name and moves the next call on.
    // Numbering starts at 2.
    EXPECT_EQ(FT::ChooseName(dir, L"a", L'-', L"txt"), L"a.txt");
    Touch(dir + L"\\a.txt");
    EXPECT_EQ(FT::ChooseName(dir, L"a", L'-', L"txt"), L"a(2).txt");
    Touch(dir + L"\\a(2).txt");
    EXPECT_EQ(FT::ChooseName(dir, L"a", L'-', L"txt"), L"a(3).txt");
    EXPECT_EQ(FT::ChooseName(dir + L"\\", L"a", L'-', L"txt"), L"a(3).txt");
    EXPECT_EQ(FT::ChoosePath(dir + L"\\", L"a", L'-', L"txt"), dir + L"\\a(3).txt");
    EXPECT_EQ(FT::ChoosePath(dir + L"\\", L"b", L'-', L""), dir + L"\\b");
    // Only one trailing backslash goes; the doubled one still names the folder.
    EXPECT_EQ(FT::ChoosePath(dir + L"\\\\", L"a", L'-', L"txt"), dir + L"\\\\a(3).txt");
}

TEST_F(ChooseNameTest, TestsFixedNames) {
    Touch(dir + L"\\a_b.txt");
    // The name is repaired before the disk is asked: a?b becomes a_b, which is taken, so the
    // number follows.
    EXPECT_EQ(FT::ChooseName(dir, L"a?b", L'_', L"txt"), L"a_b(2).txt");
    // The first name is repaired; a numbered variant is no longer reserved.
    EXPECT_EQ(FT::ChooseName(dir, L"CON", L'_', L"txt"), L"___.txt");
    Touch(dir + L"\\___.txt");
    // The number is added to the root as given, not to the repaired "___".
    EXPECT_EQ(FT::ChooseName(dir, L"CON", L'_', L"txt"), L"CON(2).txt");
}

TEST_F(ChooseNameTest, VariantsRunOut) {
    // The plain name has 1 + 1 + 252 = 254 characters and fits. With "(2)" the decoration alone
    // takes 3 + 1 + 252 = 256, so no numbered variant is possible.
    const std::wstring ext(252, L'e');
    Touch(dir + L"\\a." + ext);
    try {
        FT::ChooseName(dir, L"a", L'-', ext);
        ADD_FAILURE() << "no throw";
    } catch (const FT::FileNameVariantsHaveRunOut& e) {
        ASSERT_TRUE(Get<FTI::DestinationDirectoryInfo>(e));
        EXPECT_EQ(*Get<FTI::DestinationDirectoryInfo>(e), dir);
        EXPECT_EQ(*Get<FTI::FileNamePrefixInfo>(e), L"");
        EXPECT_EQ(*Get<FTI::FileNameRootInfo>(e), L"a");
        // The error reports the caller's own parts, so the suffix is empty and not "(2)".
        EXPECT_EQ(*Get<FTI::FileNameSuffixInfo>(e), L"");
        EXPECT_EQ(*Get<FTI::FileNameExtInfo>(e), ext);
    }
}

TEST_F(ChooseNameTest, NameErrorsGetTheFolder) {
    try {
        FT::ChooseName(dir, L"a", L'?', L"txt");
        ADD_FAILURE() << "no throw";
    } catch (const FT::IllegalCorrectiveChar& e) {
        // The error keeps its class and name values and gains the folder, which FixNameErrors is
        // never given.
        ASSERT_TRUE(Get<FTI::DestinationDirectoryInfo>(e));
        EXPECT_EQ(*Get<FTI::DestinationDirectoryInfo>(e), dir);
        EXPECT_EQ(*Get<FTI::IllegalFileNameCharInfo>(e), L'?');
        EXPECT_EQ(*Get<FTI::FileNameRootInfo>(e), L"a");
    }
    try {
        FT::ChooseName(dir, L"", L'-', L"");
        ADD_FAILURE() << "no throw";
    } catch (const FT::EmptyFileName& e) {
        ASSERT_TRUE(Get<FTI::DestinationDirectoryInfo>(e));
        EXPECT_FALSE(Get<FTI::FileNameRootInfo>(e));
    }
}

TEST_F(ChooseNameTest, EmptyFolderTestsRootedNames) {
    // The candidates are '\name': on the current drive's root, where such a
    // freshly made-up name is free.
    EXPECT_EQ(FT::ChooseName(L"", L"brisomel-no-such-file-x", L'-', L"txt"), L"brisomel-no-such-file-x.txt");
}
