#pragma once
// While it lives, this program's WideCharToMultiByte answers UTF-8 as systems
// before Windows Vista do: any flag (WC_ERR_INVALID_CHARS included) fails with
// ERROR_INVALID_FLAGS, and a lone surrogate becomes U+FFFD.
#include <windows.h>

#include "tests/common/import_patch.h"

namespace PreVista {

class Utf8Conversion {
public:
    Utf8Conversion() : patch_("WideCharToMultiByte", reinterpret_cast<const void*>(&Convert)) {
        original_ = patch_.Original<Function>();
    }
    bool Active() const { return patch_.Active(); }

private:
    typedef int(WINAPI* Function)(UINT, DWORD, LPCWCH, int, LPSTR, int, LPCCH, LPBOOL);

    static int WINAPI Convert(UINT codePage, DWORD flags, LPCWCH in, int inLength, LPSTR out, int outLength,
                              LPCCH defaultChar, LPBOOL usedDefault) {
        if (codePage == CP_UTF8 && flags != 0) {
            ::SetLastError(ERROR_INVALID_FLAGS);
            return 0;
        }
        return original_(codePage, flags, in, inLength, out, outLength, defaultChar, usedDefault);
    }

    static inline Function original_ = nullptr;
    TestEnv::ImportPatch patch_;
};

}  // namespace PreVista
