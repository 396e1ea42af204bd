#include "hftp/detail/HeaderLines.h"

#include <cstdlib>
#include <string>

namespace hftp {
namespace detail {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    }
    return true;
}

// Blanks and tabs, the white space HTTP allows around a value.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Reads the digits at text[at...] into value; false without a digit or on overflow.
bool ReadDigits(std::string_view text, size_t& at, std::int64_t& value) {
    const size_t begin = at;
    value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        const int digit = text[at] - '0';
        if (value > (INT64_MAX - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    return at > begin;
}

}  // namespace

std::string_view WithoutLineEnd(std::string_view line) {
    while (!line.empty() && IsLineEnd(line.back()))
        line.remove_suffix(1);
    return line;
}

bool EndsHeaderSection(std::string_view line) { return line.empty() || IsLineEnd(line.front()); }

bool IsStatusLine(std::string_view line) { return line.compare(0, 5, "HTTP/") == 0; }

std::optional<int> StatusCode(std::string_view statusLine) {
    const size_t blank = statusLine.find(' ');
    if (blank == std::string_view::npos)
        return std::nullopt;
    const std::string_view token = statusLine.substr(blank + 1);
    return static_cast<int>(ReadNumber(token.substr(0, token.find(' '))));
}

std::optional<HeaderField> SplitField(std::string_view line) {
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    return HeaderField{line.substr(0, colon), TrimBlanks(line.substr(colon + 1))};
}

bool IsFieldName(std::string_view name, std::string_view expected) {
    return EqualIgnoringCase(name, expected);
}

std::int64_t ReadNumber(std::string_view text) {
    return std::strtoll(std::string(text).c_str(), nullptr, 10);
}

std::optional<std::int64_t> ContentLengthValue(std::string_view value) {
    std::optional<std::int64_t> length;
    size_t at = 0;
    for (;;) {
        while (at < value.size() && IsBlank(value[at]))
            ++at;
        std::int64_t number = 0;
        if (!ReadDigits(value, at, number) || (length && *length != number))
            return std::nullopt;
        length = number;
        while (at < value.size() && IsBlank(value[at]))
            ++at;
        if (at == value.size())
            return length;
        if (value[at++] != ',')
            return std::nullopt;
    }
}

std::int64_t ContentRangeTotal(std::string_view value) {
    const size_t slash = value.find('/');
    return slash == std::string_view::npos ? 0 : ReadNumber(value.substr(slash + 1));
}

std::int64_t WholeResourceSize(std::string_view value) {
    const std::string_view unit = "bytes";
    if (value.size() <= unit.size() || !EqualIgnoringCase(value.substr(0, unit.size()), unit))
        return -1;
    size_t at = unit.size();
    if (value[at] != ' ')
        return -1;
    while (at < value.size() && value[at] == ' ')
        ++at;
    std::int64_t first = 0;
    std::int64_t last = 0;
    std::int64_t total = 0;
    if (!ReadDigits(value, at, first) || at >= value.size() || value[at++] != '-' ||
        !ReadDigits(value, at, last) || at >= value.size() || value[at++] != '/' ||
        !ReadDigits(value, at, total) || at != value.size())
        return -1;
    return first == 0 && total > 0 && last == total - 1 ? total : -1;
}

}  // namespace detail
}  // namespace hftp
