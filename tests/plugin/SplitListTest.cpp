/*
 * Runs a table of texts through SplitList and compares the returned vector with the expected
 * entries; empty and all-space texts must give no entry.
 */
#include "plugin/SplitList.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const wchar_t* text;
    std::vector<std::wstring> entries;
};

TEST(SplitList, CutsAtRunsOfSpacesOnly) {
    const Case cases[] = {
        {L"", {}},
        {L"   ", {}},
        {L"a", {L"a"}},
        {L"  a   b  ", {L"a", L"b"}},
        {L"a b c", {L"a", L"b", L"c"}},
        // Only U+0020 separates: tabs, other white space and quotes belong to the entries.
        {L"a\tb c", {L"a\tb", L"c"}},
        {L"\ta\t", {L"\ta\t"}},
        {L"a\u00A0b\u3000c\r\nd", {L"a\u00A0b\u3000c\r\nd"}},
        {L"\"a b\"", {L"\"a", L"b\""}},
        {L"http://h/x?q=1 C:\\dir\\f.bin", {L"http://h/x?q=1", L"C:\\dir\\f.bin"}},
    };
    for (const auto& c : cases) {
        // PrintToString escapes tabs and line breaks, so the failing row can be told from the
        // output.
        EXPECT_EQ(SplitList(c.text), c.entries) << "text: [" << testing::PrintToString(std::wstring(c.text)) << "]";
    }
}

}  // namespace
