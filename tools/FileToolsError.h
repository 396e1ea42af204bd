#pragma once
// The file utilities' exception family. Every derivation is virtual so that a
// handler for any base of the family catches, and reads the values of, any class.
#include "tools/BaseException.h"

namespace Tools {
namespace FileTools {

// Root of the family; never thrown itself.
class Error : public virtual BaseException {};
// Failures that come with an operating-system error code; never thrown itself.
class OSError : public virtual Error {};
class FileSystemError : public virtual OSError {};
class FileCopyingError : public virtual FileSystemError {};

class IllegalCorrectiveChar : public virtual Error {};
class TooLongFileNameDecor : public virtual Error {};
class EmptyFileName : public virtual Error {};
class FileNameVariantsHaveRunOut : public virtual Error {};
class FilePathNameError : public virtual Error {};
class EncodingError : public virtual Error {};
class InvalidParameter : public virtual Error {};

}  // namespace FileTools
}  // namespace Tools
