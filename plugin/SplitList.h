#pragma once
#include <string>
#include <vector>

// Cuts a list argument into its entries: every maximal run of characters other
// than the space U+0020 is one entry. Tabs and other white space belong to the
// entries; there is no quoting, so empty entries never occur.
std::vector<std::wstring> SplitList(const std::wstring& text);
