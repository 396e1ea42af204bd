/*
 * Reads the user's SID from the token of the running process and returns its last part as decimal
 * text. A step that reports failure ends the query with an empty string.
 */
#include "tools/UserRid.h"

#include <windows.h>

#include <vector>

#include <boost/lexical_cast.hpp>

#include "tools/Handles.h"

namespace Tools {
namespace SystemTools {

std::wstring GetCurrentUserRid() {
    HANDLE rawToken = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &rawToken))
        return std::wstring();
    ProcessHandle token(rawToken);
    DWORD size = 0;
    ::GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
    if (size < sizeof(TOKEN_USER))
        return std::wstring();
    std::vector<BYTE> buffer(size);
    if (!::GetTokenInformation(token.Get(), TokenUser, buffer.data(), size, &size))
        return std::wstring();
    // sid points into buffer, so buffer must stay alive and unchanged until the number is read.
    PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
    if (!::IsValidSid(sid))
        return std::wstring();
    UCHAR count = *::GetSidSubAuthorityCount(sid);
    if (count == 0)
        return std::wstring();
    try {
        // Sub-authorities count from 0: a SID ending in 21-7-8-9-1001 has five here, and index 4
        // gives "1001".
        return boost::lexical_cast<std::wstring>(*::GetSidSubAuthority(sid, count - 1));
    } catch (const boost::bad_lexical_cast&) {
        return std::wstring();
    }
}

}  // namespace SystemTools
}  // namespace Tools
