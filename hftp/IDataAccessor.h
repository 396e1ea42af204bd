#pragma once
// Read access to one data block of a transfer. Valid only during the observer
// call that receives it.
#include <cstdint>

namespace hftp {

class IDataAccessor {
public:
    virtual ~IDataAccessor() = default;
    // Bytes in this block; 0 in notices without data.
    virtual std::uint32_t GetSize() const = 0;
    // First byte of the block; null in notices without data.
    virtual const char* GetData() const = 0;
    // Content length as last announced by the server; 0 while unknown.
    virtual std::int64_t GetTotalSize() const = 0;
};

}  // namespace hftp
