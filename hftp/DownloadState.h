#pragma once
// States a transfer reports to its observer. Every state other than Receiving
// ends the transfer.
#include <cstdint>

namespace hftp {

enum DownloadState : std::int32_t {
    Receiving = 0,          // a data block or a header line
    SizeKnown = 1,          // a size-only request learned the content length
    Completed = 2,
    Aborted = 3,            // cancelled, or the transfer object went before the end
    Stopped = 4,            // ended by the engine's own callback; never reported
    ConnectionFailed = 5,   // connection failures, time-outs, HTTP error statuses
    ProxyNotResolved = 6,
    AccessDenied = 7,
    BadUrlOrHost = 8,       // unsupported scheme, malformed URL, unknown host
    TransferFailed = 9,     // partial transfers, send and receive errors
    Failed = 10,
    NotFound = 11
};

}  // namespace hftp
