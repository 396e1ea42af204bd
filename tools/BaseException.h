#pragma once
// Root of the utility library's exceptions. It carries no text: the class names
// the condition, typed error-info values carry the details, and the throw
// (BOOST_THROW_EXCEPTION) records the function, source file and line.
#include <exception>

#include <boost/exception/exception.hpp>
#include <boost/exception/error_info.hpp>
#include <boost/exception/get_error_info.hpp>
#include <boost/exception/info.hpp>
#include <boost/throw_exception.hpp>

// Both bases are virtual so that every exception of every family has exactly one
// std::exception and one boost::exception part, whatever its depth.
class BaseException : public virtual std::exception, public virtual boost::exception {};
