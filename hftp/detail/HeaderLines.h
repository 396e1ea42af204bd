#pragma once
// Reading the lines of an HTTP answer's header section as the client library
// hands them on, one at a time and with their line end: the status line, the
// field lines and the values of the fields a transfer judges.
#include <cstdint>
#include <optional>
#include <string_view>

namespace hftp {
namespace detail {

// The line without the CR and LF bytes at its end.
std::string_view WithoutLineEnd(std::string_view line);

// As the library reads a section: a line that begins with its line end (a
// bare CR as well) is the empty line that ends it.
bool EndsHeaderSection(std::string_view line);

// The line begins with the version "HTTP/", upper case as HTTP writes it.
bool IsStatusLine(std::string_view line);

// The status of a status line: the token after its first blank, read as
// ReadNumber reads it. None when the line has no blank.
std::optional<int> StatusCode(std::string_view statusLine);

// A field line: the name before its first colon, and the value after it
// without the blanks and tabs around it.
struct HeaderField {
    std::string_view name;
    std::string_view value;
};

// None for a line without a colon.
std::optional<HeaderField> SplitField(std::string_view line);

// Field names are matched in any letter case.
bool IsFieldName(std::string_view name, std::string_view expected);

// A base-10 integer: leading white space skipped, sign allowed, reading stops
// at the first other byte; 0 without digits.
std::int64_t ReadNumber(std::string_view text);

// The one length a Content-Length value gives: a plain decimal number, or a
// list of equal ones (as repeated lines joined into one), blanks and tabs
// around each allowed. None for anything else: a sign, other bytes, an empty
// element, numbers that differ, a number too large.
std::optional<std::int64_t> ContentLengthValue(std::string_view value);

// The total a Content-Range value names after its '/', read as ReadNumber
// reads it; 0 without a '/'.
std::int64_t ContentRangeTotal(std::string_view value);

// The total T of a Content-Range value that covers a whole resource,
// "bytes 0-(T-1)/T" (unit in any letter case); -1 for any other value, an
// unknown total ("/*") included.
std::int64_t WholeResourceSize(std::string_view value);

}  // namespace detail
}  // namespace hftp
