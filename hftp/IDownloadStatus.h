#pragma once
// Read access to the status of a transfer at the moment of one notice. Valid
// only during the observer call that receives it.
#include <optional>
#include <string>

#include "hftp/DownloadState.h"

namespace hftp {

class IDownloadStatus {
public:
    virtual ~IDownloadStatus() = default;
    virtual DownloadState GetState() const = 0;
    // Status of the last status line; 0 before any.
    virtual int GetHttpStatus() const = 0;
    // The last header line exactly as received, line end included.
    virtual const std::optional<std::string>& GetLastHeader() const = 0;
    // The client library's result code; present only in the notice that ends a transfer.
    virtual const std::optional<int>& GetErrorCode() const = 0;
};

}  // namespace hftp
