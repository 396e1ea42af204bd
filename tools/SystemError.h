#pragma once
// The system utilities' exception: a failing COM call, with its HRESULT.
#include "tools/BaseException.h"

namespace Tools {
namespace SystemTools {

struct ErrorTag {};
// The failing COM result code.
typedef boost::error_info<ErrorTag, long> ErrorInfo;

class SystemError : public BaseException {};

}  // namespace SystemTools
}  // namespace Tools
