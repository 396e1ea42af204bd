#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/test_env.h"
#include "tools/PathSyntax.h"

namespace FT = Tools::FileTools;
namespace FTD = Tools::FileTools::Detail;

namespace {

struct TextCase {
    std::wstring in;
    std::wstring out;
};

// The quotes make an empty text and trailing spaces visible in a failure message, and many cases
// here differ only in those.
std::string Show(const std::wstring& s) {
    return "'" + TestEnv::Narrow(s) + "'";
}

// Goes on after a mismatch, so one run shows every failing input of the table. The function must
// have exactly this signature, because it is passed as a plain pointer.
void ExpectEach(std::wstring (*f)(const std::wstring&), const std::vector<TextCase>& cases) {
    for (const TextCase& c : cases)
        EXPECT_EQ(f(c.in), c.out) << "input " << Show(c.in);
}

TEST(PathSyntaxTest, ConstantsHoldTheirTexts) {
    EXPECT_EQ(FTD::LongPathPrefix, L"\\\\?\\");
    // Begins with the whole of LongPathPrefix, so code that tells the two forms apart has to test
    // for this one first.
    EXPECT_EQ(FTD::LongUncPrefix, L"\\\\?\\UNC\\");
    EXPECT_EQ(FTD::UncPrefix, L"\\\\");
    EXPECT_EQ(FTD::BackSlash, L"\\");
    EXPECT_EQ(FTD::Slash, L"/");
    EXPECT_EQ(FTD::ParentDirName, L"..");
    EXPECT_EQ(FTD::CurrentDirName, L".");
}

TEST(PathSyntaxTest, CharacterHelpers) {
    EXPECT_TRUE(FTD::IsSlash(L'\\'));
    EXPECT_TRUE(FTD::IsSlash(L'/'));
    EXPECT_FALSE(FTD::IsSlash(L':'));
    EXPECT_TRUE(FTD::EndsWithChar(L"a\\", L'\\'));
    EXPECT_FALSE(FTD::EndsWithChar(L"a\\b", L'\\'));
    EXPECT_TRUE(FTD::EndsWithChar(L"", L'\\'));  // an empty text ends with anything
    EXPECT_TRUE(FTD::StartsWithChar(L"\\a", L'\\'));
    EXPECT_FALSE(FTD::StartsWithChar(L"", L'\\'));
    // Both kinds of separator count and the later one wins: in C:\a/b they stand at 2 and 4.
    EXPECT_EQ(FTD::FindLastSeparator(L"C:\\a/b"), 4u);
    EXPECT_EQ(FTD::FindLastSeparator(L"C:/a\\b"), 4u);
    // A separator at the very end gives npos, even though there is another one at 2. No name
    // follows it, so there is nothing to split off.
    EXPECT_EQ(FTD::FindLastSeparator(L"C:\\a\\"), std::wstring::npos);
    EXPECT_EQ(FTD::FindLastSeparator(L"name"), std::wstring::npos);
    // A run of separators, mixed or not, becomes one backslash, including a run at the start. A
    // UNC path would lose its leading pair this way.
    EXPECT_EQ(FTD::CollapseSeparators(L"//a\\/\\b//c/"), L"\\a\\b\\c\\");
    EXPECT_TRUE(FTD::HasDriveOrRootSlash(L"C:"));
    EXPECT_TRUE(FTD::HasDriveOrRootSlash(L"/x"));
    // A doubled separator at the start is not a root slash, and a drive must be a letter, so 1:
    // fails as well.
    EXPECT_FALSE(FTD::HasDriveOrRootSlash(L"\\\\x"));
    EXPECT_FALSE(FTD::HasDriveOrRootSlash(L"1:"));
    EXPECT_FALSE(FTD::HasDriveOrRootSlash(L""));
}

TEST(PathSyntaxTest, RootName) {
    // After a drive letter the slash is kept as written, so C:/x gives C:/, while a lone leading
    // slash comes back as a backslash. Only two backslashes make a UNC root; //srv/x has no root
    // name at all.
    ExpectEach(FT::GetRootName, {{L"C:\\x", L"C:\\"},
                                 {L"C:/x", L"C:/"},
                                 {L"C:x", L"C:"},
                                 {L"C:", L"C:"},
                                 {L"\\x", L"\\"},
                                 {L"/x", L"\\"},
                                 {L"\\", L"\\"},
                                 {L"\\\\srv\\x", L"\\\\"},
                                 {L"//srv/x", L""},
                                 {L"x", L""},
                                 {L"", L""}});
}

TEST(PathSyntaxTest, RootedUncAndRelative) {
    struct Case {
        std::wstring path;
        bool rooted, unc, relative;
    };
    // Rooted and relative do not exclude each other: C:x names a drive but still depends on the
    // current folder of that drive. Nor does one of them have to hold: //srv/x is neither, and it
    // is not UNC either.
    const std::vector<Case> cases = {
        {L"C:\\x", true, false, false}, {L"C:/x", true, false, false},
        {L"C:x", true, false, true},    {L"C:", true, false, true},
        {L"x\\y", false, false, true},  {L"", false, false, true},
        {L"\\x", true, false, false},   {L"/x", true, false, false},
        {L"\\\\srv", true, true, false}, {L"//srv", false, false, false},
        {L"//srv/x", false, false, false}, {L"\\/srv", false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FT::IsRooted(c.path), c.rooted) << Show(c.path);
        EXPECT_EQ(FT::IsUncPath(c.path), c.unc) << Show(c.path);
        EXPECT_EQ(FT::IsRelativePath(c.path), c.relative) << Show(c.path);
    }
}

TEST(PathSyntaxTest, AppendPathJoinsWithOneSeparator) {
    struct Case {
        std::wstring folder, name, out;
    };
    // At most one separator is dropped from the end of the folder and one from the start of the
    // name, then one is put between them. With an empty folder or an empty name none is added, so
    // "" and f.txt do not turn into a path from the root.
    const std::vector<Case> cases = {
        {L"C:\\dir", L"f.txt", L"C:\\dir\\f.txt"},
        {L"C:\\dir\\", L"\\f.txt", L"C:\\dir\\f.txt"},
        {L"C:/dir/", L"/f.txt", L"C:/dir/f.txt"},
        {L"", L"\\f.txt", L"f.txt"},
        {L"", L"f.txt", L"f.txt"},
        {L"C:\\dir", L"", L"C:\\dir"},
        {L"C:\\dir", L"\\\\f", L"C:\\dir\\\\f"},  // only one leading separator goes
    };
    for (const Case& c : cases)
        EXPECT_EQ(FT::AppendPath(c.folder, c.name), c.out) << Show(c.folder) << " + " << Show(c.name);
}

TEST(PathSyntaxTest, FileAndDirectoryNames) {
    // A path that ends in a separator has no last name to cut out and comes back whole.
    // GetDirectoryName answers the same input with an empty text.
    ExpectEach(FT::GetFileName, {{L"C:\\dir\\f.txt", L"f.txt"},
                                 {L"C:\\a/b", L"b"},
                                 {L"C:\\dir\\", L"C:\\dir\\"},
                                 {L"name", L"name"},
                                 {L"", L""}});
    ExpectEach(FT::GetDirectoryName, {{L"C:\\dir\\f.txt", L"C:\\dir"},
                                      {L"C:\\a/b", L"C:\\a"},
                                      {L"C:\\dir\\", L""},
                                      {L"name", L""}});
}

TEST(PathSyntaxTest, BaseNameAndExtensionLookOnlyAtTheFileName) {
    struct Case {
        std::wstring path, base, extension;
    };
    // The last dot of the file name decides: the dot in the folder d.x is ignored, and .profile
    // has an empty base name. An empty extension does not tell name. from a name without a dot.
    const std::vector<Case> cases = {
        {L"C:\\d.x\\file", L"file", L""},
        {L"C:\\d\\.profile", L"", L"profile"},
        {L"a.tar.gz", L"a.tar", L"gz"},
        {L"name.", L"name", L""},
        {L"C:\\d/x.txt", L"x", L"txt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FT::GetBaseName(c.path), c.base) << Show(c.path);
        EXPECT_EQ(FT::GetExtension(c.path), c.extension) << Show(c.path);
    }
}

TEST(PathSyntaxTest, SplitNameAndExtension) {
    // Without a dot the base name is overwritten but the extension keeps its old content, so a
    // caller that reuses the variable must clear it first.
    std::wstring base = L"old", extension = L"kept";
    FT::SplitNameAndExtension(L"README", base, extension);
    EXPECT_EQ(base, L"README");
    EXPECT_EQ(extension, L"kept");

    FT::SplitNameAndExtension(L"a.tar.gz", base, extension);
    EXPECT_EQ(base, L"a.tar");
    EXPECT_EQ(extension, L"gz");

    // Separators are not looked at.
    FT::SplitNameAndExtension(L"d.x\\file", base, extension);
    // Unlike GetExtension, this cuts at the last dot of the whole text, so callers should pass a
    // bare file name.
    EXPECT_EQ(base, L"d");
    EXPECT_EQ(extension, L"x\\file");

    // The name may be one of the outputs.
    std::wstring name = L"report.doc";
    // Input and first output are the same string here. The extension has to be taken before the
    // base name is written, or .doc would already be gone.
    FT::SplitNameAndExtension(name, name, extension);
    EXPECT_EQ(name, L"report");
    EXPECT_EQ(extension, L"doc");
}

TEST(PathSyntaxTest, ParentPathEndsAtTheRoot) {
    // The cut is made at the last separator and removes it too, so C:\a gives C: and not C:\. A
    // path that ends in a separator gives an empty text, whatever stands before it.
    ExpectEach(FT::GetParentPath, {{L"C:\\a\\b", L"C:\\a"},
                                   {L"C:\\a", L"C:"},
                                   {L"C:\\", L""},
                                   {L"C:", L""},
                                   {L"a", L""},
                                   {L"a\\b\\", L""},
                                   {L"\\\\srv\\share", L"\\\\srv"},
                                   {L"", L""}});
    // An upward walk ends.
    std::wstring p = L"C:\\a\\b\\c";
    int steps = 0;
    // The limit of 10 turns a walk that never ends into a failed test. The expected steps are
    // C:\a\b, C:\a, C: and the empty text.
    while (!p.empty() && steps < 10) {
        p = FT::GetParentPath(p);
        ++steps;
    }
    EXPECT_EQ(steps, 4);
}

TEST(PathSyntaxTest, NormalizeDirectoryPath) {
    ExpectEach(FT::NormalizeDirectoryPath, {{L"C:/a/b//", L"C:\\a\\b"},
                                            {L"C:\\", L"C:\\"},
                                            {L"C:/", L"C:\\"},
                                            {L"\\", L"\\"},
                                            {L"a\\b\\", L"a\\b"},
                                            // Trimmed down to the root, never past it.
                                            {L"C:\\\\", L"C:\\"},
                                            {L"C://", L"C:\\"},
                                            {L"C:\\a\\\\", L"C:\\a"},
                                            {L"\\\\\\", L"\\\\"},
                                            {L"C:", L"C:"},
                                            {L"", L""}});
}

TEST(PathSyntaxTest, AbbreviateMiddle) {
    const std::wstring text = L"abcdefghijkl";
    // The dots take 3 of the 8 places and the other 5 are halved, rounding down, to 2 on each
    // side. The result has 7 characters, one below the maximum; with 9 the halves are 3 each and
    // fill it exactly.
    EXPECT_EQ(FT::AbbreviateMiddle(text, 8), L"ab...kl");
    EXPECT_EQ(FT::AbbreviateMiddle(text, 9), L"abc...jkl");
    // A text that just fits is returned whole.
    EXPECT_EQ(FT::AbbreviateMiddle(text, 12), text);
    EXPECT_EQ(FT::AbbreviateMiddle(text, 100), text);
    EXPECT_EQ(FT::AbbreviateMiddle(text, 3), L"...");
    // No room for the text beside the dots: never longer than the maximum.
    EXPECT_EQ(FT::AbbreviateMiddle(text, 2), L"..");
    EXPECT_EQ(FT::AbbreviateMiddle(text, 0), L"");
    EXPECT_EQ(FT::AbbreviateMiddle(L"", 0), L"");
}

TEST(PathSyntaxTest, LongPathPrefixTests) {
    EXPECT_TRUE(FT::HasLongPathPrefix(L"\\\\?\\C:\\x"));
    EXPECT_TRUE(FT::HasLongPathPrefix(L"\\\\?\\UNC\\srv\\x"));
    EXPECT_FALSE(FT::HasLongPathPrefix(L"//?/C:/x"));
    EXPECT_FALSE(FT::HasLongPathPrefix(L"C:\\x"));
    EXPECT_TRUE(FT::HasDevicePrefix(L"\\\\?\\C:\\x"));
    EXPECT_TRUE(FT::HasDevicePrefix(L"\\\\.\\NUL"));
    EXPECT_FALSE(FT::HasDevicePrefix(L"//./NUL"));
    EXPECT_FALSE(FT::HasDevicePrefix(L"\\\\server\\share"));
    EXPECT_TRUE(FT::HasLongUncPrefix(L"\\\\?\\UNC\\srv"));
    EXPECT_TRUE(FT::HasLongUncPrefix(L"\\\\?\\unc\\srv"));
    EXPECT_FALSE(FT::HasLongUncPrefix(L"\\\\?\\C:\\x"));
    EXPECT_TRUE(FT::IsLongPath(L"\\\\?\\C:\\x"));
    EXPECT_FALSE(FT::IsLongPath(L"\\\\srv\\x"));
}

TEST(PathSyntaxTest, ToLongPath) {
    ExpectEach(FT::ToLongPath, {{L"C:/a//b", L"\\\\?\\C:\\a\\b"},
                                {L"C:\\a\\b", L"\\\\?\\C:\\a\\b"},
                                {L"C:\\", L"\\\\?\\C:\\"},
                                // "." and ".." would be taken literally in the long form.
                                {L"C:\\a\\.\\b", L"\\\\?\\C:\\a\\b"},
                                {L"C:\\a\\..\\b", L"\\\\?\\C:\\b"},
                                {L"C:/a/b/../", L"\\\\?\\C:\\a\\"},
                                {L"C:\\..\\..\\x", L"\\\\?\\C:\\x"},
                                {L"C:\\a\\..", L"\\\\?\\C:\\"},
                                {L"C:\\.\\", L"\\\\?\\C:\\"},
                                {L"C:\\a\\...\\.x", L"\\\\?\\C:\\a\\...\\.x"},
                                // Trailing dots and spaces go as in the ordinary form.
                                {L"C:\\a\\file.txt.", L"\\\\?\\C:\\a\\file.txt"},
                                {L"C:\\a\\file.txt . .", L"\\\\?\\C:\\a\\file.txt"},
                                {L"C:\\dir.\\f", L"\\\\?\\C:\\dir\\f"},
                                {L"C:\\dir..\\f", L"\\\\?\\C:\\dir.\\f"},
                                {L"C:\\dir \\f", L"\\\\?\\C:\\dir \\f"},
                                {L"C:\\dir.\\", L"\\\\?\\C:\\dir\\"},
                                {L"C:\\dir \\", L"\\\\?\\C:\\dir \\"},
                                {L"C:\\a \\.", L"\\\\?\\C:\\a"},
                                {L"C:\\a\\ ", L"\\\\?\\C:\\a\\"},
                                {L"C:\\ . ", L"\\\\?\\C:\\"},
                                {L"a\\b", L"a\\b"},
                                {L"C:x", L"C:x"},
                                {L"", L""},
                                {L"\\\\srv\\share\\x", L"\\\\srv\\share\\x"},
                                {L"\\\\?\\C:\\x", L"\\\\?\\C:\\x"},
                                // Neither drive nor UNC: left for the file functions.
                                {L"\\x", L"\\x"},
                                {L"//srv/x", L"//srv/x"}});
    EXPECT_EQ(FTD::ToLongPath(L"C:/a"), FT::ToLongPath(L"C:/a"));
}

// The long form names what the ordinary form names: the system's own tidying of
// a drive path, which consults no current folder, is the reference.
TEST(PathSyntaxTest, ToLongPathTidiesAsTheSystemDoes) {
    // The cases mix dots, spaces and .. at inner and last positions, where the trimming rules
    // differ. All of them have a drive and a root, so the result does not depend on where the test
    // runs.
    const wchar_t* const cases[] = {
        L"C:\\a\\b.", L"C:\\a\\b. . ", L"C:\\a.\\b", L"C:\\a..\\b", L"C:\\a \\b", L"C:\\a. \\b",
        L"C:\\a\\...", L"C:\\a\\..\\..\\b", L"C:\\a\\.", L"C:\\a \\.", L"C:\\a\\ ", L"C:\\a\\b.\\",
        L"C:\\a\\b \\", L"C:\\.", L"C:\\ . ", L"C:\\a\\. ", L"C:\\a\\ .\\b", L"C:\\a\\b..\\..",
        L"C:\\a\\.x", L"C:\\a\\..x\\y", L"C:\\a\\x..", L"C:\\a\\b \\..", L"C:\\a\\ \\c",
        L"C:\\a\\.. \\c", L"C:/a//b./", L"C:\\a\\b\\..\\c.d. "};
    for (const wchar_t* c : cases) {
        wchar_t full[MAX_PATH] = {};
        // Fatal on failure, since an empty buffer would make the comparison below meaningless.
        ASSERT_NE(::GetFullPathNameW(c, MAX_PATH, full, nullptr), 0u);
        EXPECT_EQ(FT::ToLongPath(c), L"\\\\?\\" + std::wstring(full)) << "input " << Show(c);
    }
}

TEST(PathSyntaxTest, RemoveLongPathPrefix) {
    // The UNC form is not just cut off: its prefix is replaced by two backslashes, so that
    // \\?\UNC\srv\x becomes \\srv\x again and not srv\x.
    ExpectEach(FT::RemoveLongPathPrefix, {{L"\\\\?\\unc\\srv\\x", L"\\\\srv\\x"},
                                          {L"\\\\?\\UNC\\srv\\x", L"\\\\srv\\x"},
                                          {L"\\\\?\\C:\\x", L"C:\\x"},
                                          {L"C:\\x", L"C:\\x"},
                                          {L"", L""}});
    // Round trip of a drive path.
    EXPECT_EQ(FT::RemoveLongPathPrefix(FT::ToLongPath(L"C:\\a\\b")), L"C:\\a\\b");
}

// Empty when the system call fails, because the length is then 0; the caller asserts that it is
// not.
std::wstring CurrentDirectory() {
    wchar_t buffer[MAX_PATH * 4] = {};
    const DWORD n = ::GetCurrentDirectoryW(MAX_PATH * 4, buffer);
    return std::wstring(buffer, n);
}

TEST(PathSyntaxTest, GetFullLongPathResolvesThroughTheSystem) {
    // A path that already has the prefix is passed through as it is, even with .. in it, because
    // the long form takes such names literally.
    EXPECT_EQ(FT::GetFullLongPath(L"\\\\?\\anything\\..\\x"), L"\\\\?\\anything\\..\\x");
    EXPECT_EQ(FT::GetFullLongPath(L"\\\\?\\UNC\\srv\\x"), L"\\\\?\\UNC\\srv\\x");
    EXPECT_EQ(FT::GetFullLongPath(L"C:\\a\\..\\b"), L"\\\\?\\C:\\b");
    EXPECT_EQ(FT::GetFullLongPath(L"C:/a/./b"), L"\\\\?\\C:\\a\\b");
    // Here a UNC path does get its long form, whereas ToLongPath leaves it alone.
    EXPECT_EQ(FT::GetFullLongPath(L"\\\\srv\\share\\x"), L"\\\\?\\UNC\\srv\\share\\x");
    EXPECT_EQ(FT::GetFullLongPath(L""), L"");

    const std::wstring cwd = CurrentDirectory();
    ASSERT_FALSE(cwd.empty());
    // The expected value comes from the current folder read above, so nothing may change that
    // folder between the two calls.
    EXPECT_EQ(FT::GetFullLongPath(L"a\\b"), FT::ToLongPath(FT::AppendPath(cwd, L"a\\b")));
}

TEST(PathSyntaxTest, GetFullLongPathOfAPathBeyondTheClassicLimit) {
    std::wstring deep = L"C:\\deep";
    // Starts at 7 characters and adds 18 each time, ending at 601 after 33 rounds, well beyond
    // MAX_PATH (260).
    while (deep.size() < 600)
        deep += L"\\segment0123456789";
    // The added \x\.. cancels itself out, which shows that the long path was really resolved and
    // not merely prefixed.
    EXPECT_EQ(FT::GetFullLongPath(deep + L"\\x\\.."), L"\\\\?\\" + deep);
}

TEST(PathSyntaxTest, MakeFullPathReportsFailureAndKeepsThePath) {
    std::wstring empty;
    // An empty path has no full form: the answer is false and the argument stays as it was.
    EXPECT_FALSE(FTD::MakeFullPath(empty));
    EXPECT_EQ(empty, L"");

    std::wstring p = L"C:/x/../y";
    // Works in place and gives the ordinary form, without the long-path prefix that
    // GetFullLongPath adds.
    EXPECT_TRUE(FTD::MakeFullPath(p));
    EXPECT_EQ(p, L"C:\\y");
}

}  // namespace
