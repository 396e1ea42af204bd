#pragma once
// One notice to an observer: a data block or a state, with the transfer's
// status at that moment. Lives for one observer call; data points into the
// client library's buffer and is never copied.
#include <cstdint>
#include <optional>
#include <string>

#include "hftp/IDataAccessor.h"
#include "hftp/IDownloadStatus.h"

namespace hftp {

class DataChunk : public IDataAccessor, public IDownloadStatus {
public:
    DataChunk(const char* data, std::uint32_t size, DownloadState state, std::int64_t contentLength,
              const std::optional<std::string>& lastHeaderLine, const std::optional<int>& errorCode,
              int httpStatus);

    std::uint32_t GetSize() const override { return size; }
    const char* GetData() const override { return data; }
    std::int64_t GetTotalSize() const override { return contentLength; }

    DownloadState GetState() const override { return state; }
    int GetHttpStatus() const override { return httpStatus; }
    const std::optional<std::string>& GetLastHeader() const override { return lastHeaderLine; }
    const std::optional<int>& GetErrorCode() const override { return errorCode; }

private:
    const char* data;
    std::uint32_t size;
    DownloadState state;
    std::int64_t contentLength;
    int httpStatus;
    std::optional<std::string> lastHeaderLine;
    std::optional<int> errorCode;
};

}  // namespace hftp
