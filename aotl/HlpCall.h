#pragma once
// Call-then-report functor: runs a call and, only if it returned normally,
// hands its result to a report function.
#include <functional>
#include <type_traits>
#include <utility>

namespace AOTL {
namespace detail {

template <class R>
class HlpCall {
public:
    HlpCall(std::function<R()> call, std::function<void(R)> report)
        : call_(std::move(call)), report_(std::move(report)) {}

    void operator()() const { report_(call_()); }

private:
    std::function<R()> call_;
    std::function<void(R)> report_;
};

template <>
class HlpCall<void> {
public:
    HlpCall(std::function<void()> call, std::function<void()> report)
        : call_(std::move(call)), report_(std::move(report)) {}

    void operator()() const {
        call_();
        report_();
    }

private:
    std::function<void()> call_;
    std::function<void()> report_;
};

template <class R>
struct HlpReport {
    typedef std::function<void(R)> type;
};
template <>
struct HlpReport<void> {
    typedef std::function<void()> type;
};

// The result type is the call's.
template <class Call, class Report>
HlpCall<std::invoke_result_t<Call&>> MakeHlpCall(Call call, Report report) {
    typedef std::invoke_result_t<Call&> R;
    return HlpCall<R>(std::function<R()>(std::move(call)), typename HlpReport<R>::type(std::move(report)));
}

}  // namespace detail
}  // namespace AOTL
