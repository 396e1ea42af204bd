#pragma once

namespace AOTL {

// Type argument of the workers; it has no behaviour of its own.
struct DefaultWorkerThreadPolicy {};

}  // namespace AOTL
