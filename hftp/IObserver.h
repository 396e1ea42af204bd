#pragma once
// The client of a transfer. Every notice arrives on the thread that runs the
// transfer, one at a time; an observer that shares data with other threads
// synchronises that itself.
#include <cstdint>

#include "hftp/IDataAccessor.h"
#include "hftp/IDownloadStatus.h"

namespace hftp {

class IObserver {
public:
    virtual ~IObserver() = default;
    // Both pointers refer to the same notice. For a data block false stops the
    // transfer; for the other notices the result is not used.
    virtual bool OnData(IDataAccessor* data, IDownloadStatus* status) = 0;
    // Once per header line while the transfer runs; false stops the transfer.
    virtual bool OnHeader(IDownloadStatus* status) { return true; }
    // Receive-speed limit in bytes per second, asked before every data block.
    virtual std::uint32_t GetMaxReceiveSpeed() { return 0xFFFFFFFFu; }
    // Not used by the engine.
    virtual std::uint32_t GetReservedLimit() { return 0xFFFFFFFFu; }
};

}  // namespace hftp
