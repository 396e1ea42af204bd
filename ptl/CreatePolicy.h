#pragma once

namespace PTL {
namespace HTL {
namespace Default {

// The creation policy a handle policy gets unless it names another. Holders
// never create handles themselves, so it has no operations.
struct CreatePolicy {};

}  // namespace Default
}  // namespace HTL
}  // namespace PTL
