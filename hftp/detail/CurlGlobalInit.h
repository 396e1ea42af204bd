#pragma once
// Initialises the HTTP client library (and with it Winsock 2.2) when the
// module loads and releases it when the module unloads. One static instance
// lives beside the transfer object, so every module that can run a transfer
// carries it.
namespace hftp {
namespace detail {

class CurlGlobalInit {
public:
    CurlGlobalInit();
    ~CurlGlobalInit();
    CurlGlobalInit(const CurlGlobalInit&) = delete;
    CurlGlobalInit& operator=(const CurlGlobalInit&) = delete;
};

}  // namespace detail
}  // namespace hftp
