#pragma once
// The string utilities' exception: a failed code-page conversion.
#include <string>

#include "tools/BaseException.h"

namespace Tools {
namespace StringTools {

namespace ErrorInfo {
struct ErrorCodeTag {};
struct ErrorCodeDescription {};
// The thread's last-error value read right after the failed conversion.
typedef boost::error_info<ErrorCodeTag, unsigned long> ErrorCodeInfo;
// A fixed English text naming the failed conversion.
typedef boost::error_info<ErrorCodeDescription, std::string> ErrorCodeDescriptionInfo;
}  // namespace ErrorInfo

class Error : public BaseException {};

}  // namespace StringTools
}  // namespace Tools
