#include <windows.h>

#include <gtest/gtest.h>

#include "tools/SystemTools.h"

using namespace Tools::SystemTools;

// Wine reports a live LAN for both questions.
TEST(NetworkState, ConnectedHere) {
    EXPECT_TRUE(IsNetworkAvailable());
    EXPECT_TRUE(IsInternetConnected());
}

// IsNetworkAlive leaves the last-error value alone on success: an error left by an
// unrelated earlier call must not make the network look down.
TEST(NetworkState, StaleLastErrorDoesNotMakeTheNetworkLookDown) {
    for (DWORD stale : {DWORD(ERROR_FILE_NOT_FOUND), DWORD(12029) /* ERROR_INTERNET_CANNOT_CONNECT */}) {
        ::SetLastError(stale);
        EXPECT_TRUE(IsNetworkAvailable()) << stale;
        ::SetLastError(stale);
        EXPECT_TRUE(IsInternetConnected()) << stale;
    }
}
