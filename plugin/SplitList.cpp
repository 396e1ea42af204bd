/*
 * Splits text at spaces in one forward scan, resuming each search where the last entry ended.
 */
#include "plugin/SplitList.h"

std::vector<std::wstring> SplitList(const std::wstring& text) {
    std::vector<std::wstring> entries;
    std::wstring::size_type pos = 0;
    while (pos < text.size()) {
        const auto begin = text.find_first_not_of(L' ', pos);
        if (begin == std::wstring::npos) break;
        auto end = text.find(L' ', begin);
        // The last entry may lack a trailing space: in "a  b", b begins at 3 and ends at size 4.
        if (end == std::wstring::npos) end = text.size();
        entries.push_back(text.substr(begin, end - begin));
        pos = end;
    }
    return entries;
}
