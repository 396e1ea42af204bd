// Splitting command lines, and the RID of the process's user.
#include <windows.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/test_env.h"
#include "tools/CommandLineSplitting.h"
#include "tools/UserRid.h"

namespace ST = Tools::SystemTools;

namespace {

struct SplitCase {
    const wchar_t* line;
    std::vector<std::wstring> arguments;
};

}  // namespace

TEST(ProcessCommandLine, SplitCases) {
    // Only blanks separate arguments here, so a tab stays inside one. Backslashes are halved only
    // in front of a quotation mark: three before one give a backslash and a literal mark, so
    // a\\\"b c still splits at its blank into a\"b and c. At the end of the line, an empty quoted
    // pair adds no argument, but a lone opening mark adds an empty one.
    const SplitCase cases[] = {
        {L"", {}},
        {L"   ", {}},
        {L"a", {L"a"}},
        {L"  a   b  ", {L"a", L"b"}},
        {L"\"a  b\" c", {L"a  b", L"c"}},
        {L"x\"y z\"w", {L"xy zw"}},
        {L"a\\\\\"b c\"", {L"a\\b c"}},
        {L"a\\\\\\\"b c", {L"a\\\"b", L"c"}},
        {L"C:\\dir\\ x\\\\y", {L"C:\\dir\\", L"x\\\\y"}},
        {L"tail\\\\", {L"tail\\\\"}},
        {L"\"\" b", {L"", L"b"}},
        {L"a \"\"", {L"a"}},
        {L"a \"", {L"a", L""}},
        {L"a \"open text", {L"a", L"open text"}},
        {L"a\tb c", {L"a\tb", L"c"}},
        {L"\\\\\\\\\"\" x", {L"\\\\", L"x"}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(ST::SplitCommandLine(c.line), c.arguments) << TestEnv::Narrow(c.line);
}

TEST(ProcessUserRid, IsTheLastNumberOfTheUserSid) {
    HANDLE token = nullptr;
    ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token));
    BYTE buffer[512];
    DWORD size = 0;
    // The SID lies inside this buffer and User.Sid points to it, so the buffer must outlive the
    // conversion below, while the token need not.
    ASSERT_TRUE(::GetTokenInformation(token, TokenUser, buffer, sizeof(buffer), &size));
    ::CloseHandle(token);
    wchar_t* text = nullptr;
    ASSERT_TRUE(::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &text));
    std::wstring sid(text);
    ::LocalFree(text);

    const std::wstring rid = ST::GetCurrentUserRid();
    ASSERT_FALSE(rid.empty());
    EXPECT_EQ(rid.find_first_not_of(L"0123456789"), std::wstring::npos);
    // Takes what follows the last hyphen: S-1-5-21-1-2-3-1001 gives 1001.
    EXPECT_EQ(sid.substr(sid.rfind(L'-') + 1), rid) << TestEnv::Narrow(sid);
}
