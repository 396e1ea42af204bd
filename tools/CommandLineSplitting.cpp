/*
 * Splits in one pass over the characters, carrying along the argument built so far, whether a
 * quotation is open, and the count of backslashes whose meaning depends on the next character.
 */
#include "tools/CommandLineSplitting.h"

namespace Tools {
namespace SystemTools {

std::vector<std::wstring> SplitCommandLine(const std::wstring& commandLine) {
    std::vector<std::wstring> arguments;
    std::wstring::size_type i = commandLine.find_first_not_of(L' ');
    if (i == std::wstring::npos)
        return arguments;
    std::wstring argument;
    bool quoting = false;
    std::size_t backslashes = 0;
    for (; i < commandLine.size(); ++i) {
        wchar_t c = commandLine[i];
        if (c == L'"') {
            // Half of the backslashes are kept, and an odd one makes the mark literal: three
            // before a mark give one backslash and a mark, two give one backslash and open or
            // close a quotation.
            argument.append(backslashes / 2, L'\\');
            if (backslashes % 2 == 1)
                argument += L'"';
            else
                quoting = !quoting;
            backslashes = 0;
        } else if (c == L'\\') {
            ++backslashes;
        } else {
            argument.append(backslashes, L'\\');
            backslashes = 0;
            if (c != L' ' || quoting) {
                argument += c;
            } else {
                arguments.push_back(argument);
                argument.clear();
                // Skips the rest of a run of blanks, which would otherwise add empty arguments.
                while (i + 1 < commandLine.size() && commandLine[i + 1] == L' ')
                    ++i;
            }
        }
    }
    argument.append(backslashes, L'\\');
    if (!argument.empty() || quoting)
        arguments.push_back(argument);
    return arguments;
}

}  // namespace SystemTools
}  // namespace Tools
