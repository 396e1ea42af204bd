/*
 * Throws errors through BOOST_THROW_EXCEPTION and checks which handlers catch them and which
 * values and source location they carry. One helper throws a copying error filled with an error
 * code and paths; another throws a default-made error of a chosen class and returns its what()
 * text. Static assertions pin the class relations at compile time, while the tests read attached
 * values with boost::get_error_info, which gives a null pointer for a value that is absent.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>

#include <boost/exception_ptr.hpp>

#include "tools/FileToolsError.h"
#include "tools/FileToolsErrorInfo.h"
#include "tools/StringTools.h"
#include "tools/StringToolsError.h"
#include "tools/SystemError.h"

namespace FT = Tools::FileTools;
namespace FTI = Tools::FileTools::ErrorInfo;

namespace {

// The throw must stay exactly six source lines below this one, because
// ThrowRecordsFunctionFileAndLine compares the recorded line with this constant. Even a comment
// inserted between them would break that test.
const int kCopyThrowLine = __LINE__ + 6;
[[noreturn]] void ThrowCopyingError() {
    FT::FileCopyingError e;
    e << FT::Detail::MakeOSErrorInfo(ERROR_ACCESS_DENIED) << FTI::PathInfo(L"C:\\src\\a.txt")
      << FTI::DestinationDirectoryInfo(L"C:\\dst")
      << FTI::DestinationFileNameInfo(L"a.txt");
    BOOST_THROW_EXCEPTION(e);
}

// Catches the copying error through the handler type Base and checks what it reads.
template <class Base>
void ExpectCaughtAs() {
    SCOPED_TRACE(typeid(Base).name());
    try {
        ThrowCopyingError();
    } catch (const Base& caught) {
        // Base may be std::exception, which has no static relation to boost::exception; the cast
        // works at run time because the thrown object contains both.
        const boost::exception* be = dynamic_cast<const boost::exception*>(&caught);
        ASSERT_NE(be, nullptr);
        const boost::system::error_code* code = boost::get_error_info<FTI::OSErrorCodeInfo>(*be);
        ASSERT_NE(code, nullptr);
        EXPECT_EQ(code->value(), ERROR_ACCESS_DENIED);
        const std::wstring* path = boost::get_error_info<FTI::PathInfo>(*be);
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(*path, L"C:\\src\\a.txt");
        EXPECT_EQ(*boost::get_error_info<FTI::DestinationDirectoryInfo>(*be), L"C:\\dst");
        EXPECT_EQ(*boost::get_error_info<FTI::DestinationFileNameInfo>(*be), L"a.txt");
        // Catching by reference keeps the whole object, so the original class can be recovered
        // from any base.
        EXPECT_NE(dynamic_cast<const FT::FileCopyingError*>(&caught), nullptr);
        return;
    } catch (...) {
    }
    // Reached only through the catch-all above, when the handler for Base did not match.
    ADD_FAILURE() << "not caught";
}

template <class E>
std::string WhatOf() {
    try {
        BOOST_THROW_EXCEPTION(E());
    } catch (const std::exception& e) {
        // The text is copied into the returned string before the exception, which owns what()
        // points to, is destroyed.
        return e.what();
    }
}

}  // namespace

// String and system errors share BaseException with the file errors but not FT::Error, so a
// handler for file errors lets them pass.
static_assert(std::is_base_of<BaseException, Tools::StringTools::Error>::value, "");
static_assert(std::is_base_of<BaseException, Tools::SystemTools::SystemError>::value, "");
static_assert(!std::is_base_of<FT::Error, Tools::StringTools::Error>::value, "");
static_assert(!std::is_base_of<FT::Error, Tools::SystemTools::SystemError>::value, "");
static_assert(std::is_base_of<FT::OSError, FT::FileCopyingError>::value, "");
static_assert(!std::is_base_of<FT::OSError, FT::EncodingError>::value, "");

TEST(ErrorModel, CopyingErrorIsCaughtAndReadThroughEveryBase) {
    // A handler matches only an unambiguous public base, so these calls also fail if a base gets
    // inherited twice without virtual inheritance.
    ExpectCaughtAs<FT::FileCopyingError>();
    ExpectCaughtAs<FT::FileSystemError>();
    ExpectCaughtAs<FT::OSError>();
    ExpectCaughtAs<FT::Error>();
    ExpectCaughtAs<BaseException>();
    ExpectCaughtAs<std::exception>();
    ExpectCaughtAs<boost::exception>();
}

TEST(ErrorModel, ThrowRecordsFunctionFileAndLine) {
    try {
        ThrowCopyingError();
    } catch (const BaseException& e) {
        // The stored value is itself a const char*, and get_error_info returns a pointer to it,
        // hence the two stars.
        const char* const* function = boost::get_error_info<boost::throw_function>(e);
        const char* const* file = boost::get_error_info<boost::throw_file>(e);
        const int* line = boost::get_error_info<boost::throw_line>(e);
        ASSERT_TRUE(function && file && line);
        // {anonymous} is GCC's spelling of the unnamed namespace; other compilers write it
        // differently.
        EXPECT_STREQ(*function, "void {anonymous}::ThrowCopyingError()");
        EXPECT_NE(std::strstr(*file, "ErrorModelTest.cpp"), nullptr) << *file;
        EXPECT_EQ(*line, kCopyThrowLine);
    }
}

TEST(ErrorModel, StringErrorRecordsItsThrowInStringTools) {
    try {
        // 0xD800 is a high surrogate without its partner, which has no valid UTF-8 form.
        Tools::StringTools::ConvertToUtf8(std::wstring(1, wchar_t(0xD800)));
        FAIL() << "no exception";
    } catch (const FT::Error&) {
        // This handler has to come first, since BaseException also catches file errors such as
        // FileCopyingError.
        FAIL() << "a string error is no file error";
    } catch (const BaseException& e) {
        EXPECT_NE(dynamic_cast<const Tools::StringTools::Error*>(&e), nullptr);
        const char* const* function = boost::get_error_info<boost::throw_function>(e);
        const char* const* file = boost::get_error_info<boost::throw_file>(e);
        ASSERT_TRUE(function && file);
        EXPECT_STREQ(*function, "std::string Tools::StringTools::ConvertToUtf8(const std::wstring&)");
        EXPECT_NE(std::strstr(*file, "StringTools.cpp"), nullptr) << *file;
        EXPECT_NE(boost::get_error_info<boost::throw_line>(e), nullptr);
    }
}

TEST(ErrorModel, SystemErrorCarriesItsResultCode) {
    try {
        Tools::SystemTools::SystemError e;
        // long has 32 bits on Windows, so the code is stored as the negative number -2147221164;
        // the comparison below needs the same cast.
        e << Tools::SystemTools::ErrorInfo(static_cast<long>(0x80040154));  // REGDB_E_CLASSNOTREG
        BOOST_THROW_EXCEPTION(e);
    } catch (const FT::Error&) {
        FAIL() << "a system error is no file error";
    } catch (const BaseException& e) {
        const long* hr = boost::get_error_info<Tools::SystemTools::ErrorInfo>(e);
        ASSERT_NE(hr, nullptr);
        EXPECT_EQ(*hr, static_cast<long>(0x80040154));
    }
}

TEST(ErrorModel, AbsentValuesReadAsNothing) {
    try {
        BOOST_THROW_EXCEPTION(FT::EncodingError());
    } catch (const FT::Error& e) {
        EXPECT_EQ(boost::get_error_info<FTI::OSErrorCodeInfo>(e), nullptr);
        EXPECT_EQ(boost::get_error_info<FTI::PathInfo>(e), nullptr);
        EXPECT_EQ(boost::get_error_info<FTI::DestinationDirectoryInfo>(e), nullptr);
    }
}

TEST(ErrorModel, MakeOSErrorInfoUsesTheSystemCategory) {
    const FTI::OSErrorCodeInfo info = FT::Detail::MakeOSErrorInfo(5);
    EXPECT_EQ(info.value().value(), 5);
    // The category matters as well as the number: two error codes are equal only if both agree.
    EXPECT_EQ(info.value().category(), boost::system::system_category());
}

TEST(ErrorModel, WhatIsTheSameForEveryClass) {
    // The text itself is not pinned, only its sameness. Handlers therefore have to tell errors
    // apart by class and values, not by what().
    const std::string text = WhatOf<FT::EmptyFileName>();
    EXPECT_EQ(WhatOf<FT::FileCopyingError>(), text);
    EXPECT_EQ(WhatOf<FT::InvalidParameter>(), text);
    EXPECT_EQ(WhatOf<Tools::StringTools::Error>(), text);
    EXPECT_EQ(WhatOf<Tools::SystemTools::SystemError>(), text);
}

// A handler may add values to a caught exception and rethrow it; a clone made
// through the exception-pointer support keeps class, values and location.
TEST(ErrorModel, ValuesAddedInFlightAndClonesKeepEverything) {
    boost::exception_ptr clone;
    try {
        try {
            BOOST_THROW_EXCEPTION(FT::EmptyFileName());
        } catch (FT::Error& e) {
            e << FTI::DestinationDirectoryInfo(L"C:\\dst");
            // A bare throw passes on the same object. "throw e" would copy it as FT::Error, and
            // the outer handler for EmptyFileName would miss it.
            throw;
        }
    } catch (const FT::EmptyFileName&) {
        // current_exception has to be called while the exception is being handled; the pointer
        // then keeps it alive after the handler ends.
        clone = boost::current_exception();
    }
    ASSERT_TRUE(clone);
    try {
        boost::rethrow_exception(clone);
    } catch (const FT::EmptyFileName& e) {
        const std::wstring* dir = boost::get_error_info<FTI::DestinationDirectoryInfo>(e);
        ASSERT_NE(dir, nullptr);
        EXPECT_EQ(*dir, L"C:\\dst");
        EXPECT_EQ(boost::get_error_info<FTI::PathInfo>(e), nullptr);
        EXPECT_NE(boost::get_error_info<boost::throw_line>(e), nullptr);
    } catch (...) {
        FAIL() << "the clone lost its class";
    }
}
