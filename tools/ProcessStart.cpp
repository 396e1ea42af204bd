/*
 * Starts child programs along two paths: CreateProcess, directly or with a restricted token, and
 * the shell for elevation. The integrity-level entry points ask for the system version once and
 * pass the answer down as a flag, which selects either a plain start or a token that is created,
 * labelled and then used for the child, in that order. Both CreateProcess routes share the helpers
 * that build the startup data and command line and that wait for the child and release its
 * handles. Results tell whether the child started; its exit code is not read, even after a wait.
 */
#include "tools/ProcessStart.h"

#include <windows.h>
#include <shellapi.h>
#include <winsafer.h>

#include <vector>

#include "tools/Handles.h"
#include "tools/StringTools.h"
#include "tools/WindowsVersion.h"

namespace Tools {
namespace SystemTools {

namespace Detail {

// The quotation marks keep a path with blanks together as the child's first argument: 'C:\a b.exe'
// with '-x' gives '"C:\a b.exe" -x'. Parameters are added as they stand, so the caller quotes them
// where needed.
std::wstring MakeChildCommandLine(const std::wstring& applicationPath, const std::wstring& parameters) {
    return L"\"" + applicationPath + L"\" " + parameters;
}

}  // namespace Detail

namespace {

STARTUPINFOW MakeStartupInfo(bool hidden) {
    STARTUPINFOW startup;
    ZeroMemory(&startup, sizeof(startup));
    startup.cb = sizeof(startup);
    if (hidden) {
        // Without this flag the system ignores wShowWindow.
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_HIDE;
    }
    return startup;
}

// CreateProcess may write into the command line, so it gets a copy of its own.
std::vector<wchar_t> WritableCommandLine(const std::wstring& applicationPath,
                                         const std::wstring& parameters) {
    std::wstring line = Detail::MakeChildCommandLine(applicationPath, parameters);
    std::vector<wchar_t> buffer(line.begin(), line.end());
    // The iterator range leaves out the string's terminator, which CreateProcess needs to find the
    // end.
    buffer.push_back(L'\0');
    return buffer;
}

// The pointer belongs to directory and holds only while that string lives unchanged. Null, unlike
// an empty text, lets the child inherit the caller's current folder.
const wchar_t* DirectoryOrNull(const std::wstring& directory) {
    return directory.empty() ? nullptr : directory.c_str();
}

// Takes over both handles of a successful start, so the caller must not use them afterwards.
// Closing them does not end the child; it goes on running when wait is false.
void FinishChild(PROCESS_INFORMATION& process, bool wait) {
    if (wait)
        ::WaitForSingleObject(process.hProcess, INFINITE);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
}

}  // namespace

std::uint32_t IntegrityLevelToRid(IntegrityLevel level) {
    switch (level) {
    case IntegrityLevel::Medium: return SECURITY_MANDATORY_MEDIUM_RID;
    case IntegrityLevel::High: return SECURITY_MANDATORY_HIGH_RID;
    default: return SECURITY_MANDATORY_LOW_RID;
    }
}

bool RunProcess(const std::wstring& applicationPath, const std::wstring& parameters, bool wait,
                bool hidden, const std::wstring& currentDirectory) {
    STARTUPINFOW startup = MakeStartupInfo(hidden);
    PROCESS_INFORMATION process;
    ZeroMemory(&process, sizeof(process));
    std::vector<wchar_t> commandLine = WritableCommandLine(applicationPath, parameters);
    // The application is named separately from the command line, so the system need not guess
    // where a path with blanks ends. FALSE keeps the caller's inheritable handles out of the
    // child.
    if (!::CreateProcessW(applicationPath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                          nullptr, DirectoryOrNull(currentDirectory), &startup, &process))
        return false;
    FinishChild(process, wait);
    return true;
}

void RunElevated(const std::wstring& file, const std::wstring& parameters, bool wait) {
    SHELLEXECUTEINFOW info;
    ZeroMemory(&info, sizeof(info));
    info.cbSize = sizeof(info);
    // Without this flag the shell returns no process handle, and there would be nothing to wait
    // on.
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.hwnd = nullptr;
    info.lpVerb = L"runas";
    info.lpFile = file.c_str();
    info.lpParameters = parameters.c_str();
    info.lpDirectory = nullptr;
    info.nShow = SW_HIDE;
    if (!::ShellExecuteExW(&info))
        return;
    // The shell can succeed without handing back a process, hence the test before the wait; the
    // holder closes a handle that was given.
    ProcessHandle process(info.hProcess);
    if (wait && process)
        ::WaitForSingleObject(process.Get(), INFINITE);
}

bool RunWithIntegrityLevel(const std::wstring& applicationPath, IntegrityLevel level,
                           const std::wstring& parameters, bool wait, bool hidden,
                           const std::wstring& currentDirectory) {
    return Detail::RunWithIntegrityLevelOn(VerifyVistaOrLater(), applicationPath, level, parameters,
                                           wait, hidden, currentDirectory);
}

bool ExecuteCommand(const std::wstring& command, const std::wstring& parameters, bool wait,
                    bool hidden) {
    return Detail::ExecuteCommandOn(VerifyVistaOrLater(), command, parameters, wait, hidden);
}

namespace Detail {

bool RunWithIntegrityLevelOn(bool vistaOrLater, const std::wstring& applicationPath,
                             IntegrityLevel level, const std::wstring& parameters, bool wait,
                             bool hidden, const std::wstring& currentDirectory) {
    std::wstring application = applicationPath;
    // The marks must go because the application name is passed to the system literally and
    // MakeChildCommandLine adds its own pair.
    Tools::StringTools::Trim(application, L'"');
    if (!vistaOrLater)
        return RunProcess(application, parameters, wait, hidden, currentDirectory);

    STARTUPINFOW startup = MakeStartupInfo(hidden);
    SAFER_LEVEL_HANDLE safer = nullptr;
    HANDLE token = nullptr;
    // The null token argument derives the new token from the caller's own. The level is needed
    // only for that and is closed at once. If either step fails, token stays null,
    // SetTokenInformation then fails and the result is false.
    if (::SaferCreateLevel(SAFER_SCOPEID_USER, SAFER_LEVELID_NORMALUSER, 0, &safer, nullptr)) {
        if (!::SaferComputeTokenFromLevel(safer, nullptr, &token, 0, nullptr))
            token = nullptr;
        ::SaferCloseLevel(safer);
    }
    // The token is closed on every path from here on.
    ProcessHandle tokenHolder(token);

    SID_IDENTIFIER_AUTHORITY authority = SECURITY_MANDATORY_LABEL_AUTHORITY;
    // SID declares room for a single sub-authority; the byte array enlarges the storage to the
    // maximum size and shares its address.
    union {
        SID sid;
        BYTE bytes[SECURITY_MAX_SID_SIZE];
    } label;
    ZeroMemory(&label, sizeof(label));
    // Must come before the sub-authority is written: it sets the count and authority but leaves
    // that value open. For Medium the finished label is S-1-16-8192.
    if (!::InitializeSid(&label.sid, &authority, 1))
        return false;
    *::GetSidSubAuthority(&label.sid, 0) = IntegrityLevelToRid(level);
    if (!::IsValidSid(&label.sid))
        return false;

    TOKEN_MANDATORY_LABEL mandatory;
    ZeroMemory(&mandatory, sizeof(mandatory));
    // Only a pointer is stored, so label has to outlive the SetTokenInformation call.
    mandatory.Label.Sid = &label.sid;
    mandatory.Label.Attributes = SE_GROUP_INTEGRITY_ENABLED;
    // The label must be on the token before the child is created with it. The length counts the
    // structure plus the SID it points to.
    if (!::SetTokenInformation(token, TokenIntegrityLevel, &mandatory,
                               sizeof(mandatory) + ::GetLengthSid(&label.sid)))
        return false;

    PROCESS_INFORMATION process;
    ZeroMemory(&process, sizeof(process));
    std::vector<wchar_t> commandLine = WritableCommandLine(application, parameters);
    if (!::CreateProcessAsUserW(token, application.c_str(), commandLine.data(), nullptr, nullptr,
                                FALSE, 0, nullptr, DirectoryOrNull(currentDirectory), &startup,
                                &process))
        return false;
    FinishChild(process, wait);
    return true;
}

// On the plain start the Medium level has no effect. A command in quotation marks is accepted,
// since the callee trims them.
bool ExecuteCommandOn(bool vistaOrLater, const std::wstring& command, const std::wstring& parameters,
                      bool wait, bool hidden) {
    // Before Vista too the program itself is started with its parameters: the
    // command interpreter would run whatever '&' or '|' in them adds, and gives
    // no answer on whether the program started.
    return RunWithIntegrityLevelOn(vistaOrLater, command, IntegrityLevel::Medium, parameters, wait,
                                   hidden, std::wstring());
}

}  // namespace Detail

}  // namespace SystemTools
}  // namespace Tools
