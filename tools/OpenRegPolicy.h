#pragma once

namespace Tools {

// Creation policy of the registry-key holders. Keys are opened by their users,
// never by a holder, so it has no operations.
struct OpenRegPolicy {};

}  // namespace Tools
