/*
 * Steps many transfers without blocking: Add enters an easy handle in both the registry and the
 * multi handle, Perform moves them on and hands each end to the owner found in the registry, and
 * Remove undoes the entry. The registry has no lock, so these three must not overlap; the critical
 * section guards only the data behind the share handle.
 */
#include "hftp/detail/CurlPool.h"

namespace hftp {
namespace detail {

CurlPool::CurlPool() : multi(curl_multi_init()), share(nullptr) {
    share = curl_share_init();
    InitializeCriticalSection(&shareLock);
    curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &CurlPool::LockShare);
    curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &CurlPool::UnlockShare);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(share, CURLSHOPT_USERDATA, &shareLock);
}

CurlPool::~CurlPool() {
    // Cleaning up the share calls the lock callbacks, so the critical section must outlive it.
    curl_share_cleanup(share);
    DeleteCriticalSection(&shareLock);
    curl_multi_cleanup(multi);
}

void CurlPool::Add(IPooled* owner, void* handle) {
    CURL* easy = static_cast<CURL*>(handle);
    if (!members.emplace(easy, owner).second)
        return;
    curl_easy_setopt(easy, CURLOPT_SHARE, share);
    curl_multi_add_handle(multi, easy);
}

void CurlPool::Remove(IPooled*, void* handle) {
    CURL* easy = static_cast<CURL*>(handle);
    if (members.erase(easy) != 0)
        curl_multi_remove_handle(multi, easy);
}

void CurlPool::Perform() {
    int running = 0;
    if (curl_multi_perform(multi, &running) == CURLM_CALL_MULTI_PERFORM)
        return;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        CURL* easy = message->easy_handle;
        // Copied before Remove, since the message does not survive taking its handle out of the
        // multi handle.
        const CURLcode code = message->data.result;
        const auto member = members.find(easy);
        if (member == members.end())
            continue;
        IPooled* owner = member->second;
        // The handle leaves the pool before its owner hears of the end.
        Remove(owner, easy);
        owner->OnDone(code);
    }
}

void CurlPool::LockShare(CURL*, curl_lock_data, curl_lock_access, void* userptr) {
    EnterCriticalSection(static_cast<CRITICAL_SECTION*>(userptr));
}

void CurlPool::UnlockShare(CURL*, curl_lock_data, void* userptr) {
    LeaveCriticalSection(static_cast<CRITICAL_SECTION*>(userptr));
}

}  // namespace detail
}  // namespace hftp
