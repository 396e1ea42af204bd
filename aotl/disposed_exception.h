#pragma once
// The failure of a queued call whose servant no longer exists.
#include <stdexcept>

namespace AOTL {

class disposed_exception : public std::runtime_error {
public:
    disposed_exception() : std::runtime_error("Object disposed") {}
    disposed_exception(const disposed_exception&) = default;
};

}  // namespace AOTL
