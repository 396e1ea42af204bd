#pragma once
// The pooled transfers: one multi handle that drives them all without
// blocking, the registry of their owners, and one host-name cache that they
// share. Lives on the shared worker; every operation runs there.
#include <windows.h>

#include <curl/curl.h>

#include <map>

#include "hftp/detail/IPooled.h"

namespace hftp {
namespace detail {

class CurlPool {
public:
    CurlPool();
    // Expects every transfer to have been removed.
    ~CurlPool();
    CurlPool(const CurlPool&) = delete;
    CurlPool& operator=(const CurlPool&) = delete;

    // Registers an easy handle; a handle already registered keeps its first owner.
    void Add(IPooled* owner, void* handle);
    // Unregisters an easy handle; a handle that is not registered is ignored.
    void Remove(IPooled* owner, void* handle);
    // Drives every transfer once and tells the owners of those that ended.
    void Perform();

    // The share handle's lock callbacks: one critical section for all shared data.
    static void LockShare(CURL* handle, curl_lock_data data, curl_lock_access access,
                          void* userptr);
    static void UnlockShare(CURL* handle, curl_lock_data data, void* userptr);

private:
    CURLM* multi;
    std::map<CURL*, IPooled*> members;
    CRITICAL_SECTION shareLock;
    CURLSH* share;
};

}  // namespace detail
}  // namespace hftp
