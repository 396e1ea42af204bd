#pragma once
// The values attached to the file utilities' exceptions.
#include <string>

#include <boost/exception/info.hpp>
#include <boost/system/error_code.hpp>

namespace Tools {
namespace FileTools {
namespace ErrorInfo {

struct OSErrorCodeTag {};
struct PathTag {};
struct DestinationDirectoryTag {};
struct DestinationFileNameTag {};
struct IllegalFileNameCharTag {};
struct FileNamePrefixTag {};
struct FileNameRootTag {};
struct FileNameSuffixTag {};
struct FileNameExtTag {};

// A Win32 error code in the system category.
typedef boost::error_info<OSErrorCodeTag, boost::system::error_code> OSErrorCodeInfo;
// The path that the failed operation worked on.
typedef boost::error_info<PathTag, std::wstring> PathInfo;
typedef boost::error_info<DestinationDirectoryTag, std::wstring> DestinationDirectoryInfo;
typedef boost::error_info<DestinationFileNameTag, std::wstring> DestinationFileNameInfo;
// The corrective character that was rejected.
typedef boost::error_info<IllegalFileNameCharTag, wchar_t> IllegalFileNameCharInfo;
typedef boost::error_info<FileNamePrefixTag, std::wstring> FileNamePrefixInfo;
typedef boost::error_info<FileNameRootTag, std::wstring> FileNameRootInfo;
typedef boost::error_info<FileNameSuffixTag, std::wstring> FileNameSuffixInfo;
// The extension of a file name, without the dot.
typedef boost::error_info<FileNameExtTag, std::wstring> FileNameExtInfo;

}  // namespace ErrorInfo

namespace Detail {

// The OSErrorCodeTag value for a Win32 error code as GetLastError returns it.
inline ErrorInfo::OSErrorCodeInfo MakeOSErrorInfo(unsigned long code) {
    return ErrorInfo::OSErrorCodeInfo(
        boost::system::error_code(static_cast<int>(code), boost::system::system_category()));
}

}  // namespace Detail
}  // namespace FileTools
}  // namespace Tools
