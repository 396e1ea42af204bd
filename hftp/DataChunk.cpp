/*
 * Fills one notice from its arguments; the header line and error code are copied, so later changes
 * to the caller's optionals do not show.
 */
#include "hftp/DataChunk.h"

namespace hftp {

DataChunk::DataChunk(const char* data, std::uint32_t size, DownloadState state,
                     std::int64_t contentLength, const std::optional<std::string>& lastHeaderLine,
                     const std::optional<int>& errorCode, int httpStatus)
    : data(data),
      size(size),
      state(state),
      contentLength(contentLength),
      httpStatus(httpStatus),
      lastHeaderLine(lastHeaderLine),
      errorCode(errorCode) {}

}  // namespace hftp
