#pragma once
// The rules of one Windows file name: which characters it may hold, how it may
// not end, which device names it may not be, and how long it may be. The checks
// list the defects of a name; the replacements repair the first three kinds.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tools {
namespace FileTools {

enum class NameErrorType : std::uint32_t {
    IllegalChar = 1,
    TrailingSpacesOrDots = 2,
    ReservedDeviceName = 3,
    NameTooLong = 4,
};

// One defect of a name: its kind and the characters concerned.
struct CNameError {
    CNameError() : type(static_cast<NameErrorType>(0)), position(0), count(0) {}
    CNameError(NameErrorType t, std::uint32_t pos, std::uint32_t n) : type(t), position(pos), count(n) {}

    NameErrorType type;
    std::uint32_t position;
    std::uint32_t count;
};

// Defects in scanning order. An empty pointer means no defect of the kind
// checked; a non-empty pointer holds at least one record.
typedef std::shared_ptr<std::vector<CNameError>> NameErrorList;

// Codes 0 to 31 and < > : " / \ | ? * are illegal; everything else is legal.
bool IsLegalFileNameChar(wchar_t c);
// The whole text equals a reserved device name (CON, PRN, AUX, NUL, COM1-9,
// LPT1-9), letters A to Z compared without regard to case. An extension counts.
bool IsReservedDeviceName(const std::wstring& text);

NameErrorList CheckIllegalChars(const std::wstring& name);
NameErrorList CheckTrailingSpacesAndDots(const std::wstring& name);
// Tests the base name: 'con.txt' is reserved, 'CON.tar.gz' is not.
NameErrorList CheckReservedName(const std::wstring& name);
NameErrorList CheckNameLength(const std::wstring& name);

// Each returns a repaired copy of the same length; c replaces the defect.
std::wstring ReplaceIllegalChars(const std::wstring& name, wchar_t c);
std::wstring ReplaceTrailingSpacesAndDots(const std::wstring& name, wchar_t c);
std::wstring ReplaceReservedName(const std::wstring& name, wchar_t c);

namespace Detail {

const unsigned MaxFileNameLength = 255;
const unsigned ReservedDeviceNameCount = 22;
extern const wchar_t* const ReservedDeviceNames[ReservedDeviceNameCount];

bool IsNotSpaceOrDot(wchar_t c);
bool IsTooLongName(const std::wstring& name);

// Matches a candidate equal to the held name, letters A to Z folded.
class NameEqualNoCase {
public:
    explicit NameEqualNoCase(const std::wstring& name) : m_name(name) {}
    bool operator()(const std::wstring& candidate) const;

private:
    std::wstring m_name;
};

}  // namespace Detail
}  // namespace FileTools
}  // namespace Tools
