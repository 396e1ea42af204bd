#pragma once
// Receive the results of the handle holders' close functions. A close that fails
// can be neither reported nor usefully retried from a destructor, so they ignore it.
#include <windows.h>

namespace Tools {

struct CloseHandleChecker {
    static void Check(BOOL) {}
};

struct FreeLibraryChecker {
    static void Check(BOOL) {}
};

struct RegCloseKeyChecker {
    static void Check(LONG) {}
};

struct FindCloseChecker {
    static void Check(BOOL) {}
};

}  // namespace Tools
