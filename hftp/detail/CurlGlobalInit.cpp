#include "hftp/detail/CurlGlobalInit.h"

#include <curl/curl.h>

namespace hftp {
namespace detail {

// A failed initialisation shows up as failing transfers.
CurlGlobalInit::CurlGlobalInit() { curl_global_init(CURL_GLOBAL_ALL); }

CurlGlobalInit::~CurlGlobalInit() { curl_global_cleanup(); }

}  // namespace detail
}  // namespace hftp
