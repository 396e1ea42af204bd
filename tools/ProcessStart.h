#pragma once
// Starting other programs: plainly, elevated through the shell, or with a
// normal-user token lowered to a chosen mandatory integrity level.
#include <cstdint>
#include <string>

namespace Tools {
namespace SystemTools {

enum class IntegrityLevel { Low = 0, Medium = 1, High = 2 };

// The label RID of a level; any value but Medium and High gives Low's.
std::uint32_t IntegrityLevelToRid(IntegrityLevel level);

// Starts applicationPath with parameters; wait blocks until the child ends,
// hidden starts it with SW_HIDE, an empty currentDirectory keeps the caller's.
// True when the child was started.
bool RunProcess(const std::wstring& applicationPath, const std::wstring& parameters, bool wait,
                bool hidden, const std::wstring& currentDirectory);
// Starts file with the shell's "runas" verb, hidden; failures are not reported.
void RunElevated(const std::wstring& file, const std::wstring& parameters, bool wait);
// From Vista on, starts the program with a normal-user token at the given
// integrity level; before Vista, RunProcess. Surrounding quotation marks of the
// path are dropped. True when the child was started. The system is asked with
// VerifyVistaOrLater, which a compatibility layer does not disguise.
bool RunWithIntegrityLevel(const std::wstring& applicationPath, IntegrityLevel level,
                           const std::wstring& parameters, bool wait, bool hidden,
                           const std::wstring& currentDirectory);
// RunWithIntegrityLevel of command at medium integrity with its parameters, in
// the caller's folder: the program itself is started, on every system.
bool ExecuteCommand(const std::wstring& command, const std::wstring& parameters, bool wait,
                    bool hidden);

namespace Detail {

// A quotation mark, the path, a quotation mark, one blank and the parameters.
std::wstring MakeChildCommandLine(const std::wstring& applicationPath, const std::wstring& parameters);

// The two functions above for a system that is, or is not, Vista or later.
bool RunWithIntegrityLevelOn(bool vistaOrLater, const std::wstring& applicationPath,
                             IntegrityLevel level, const std::wstring& parameters, bool wait,
                             bool hidden, const std::wstring& currentDirectory);
bool ExecuteCommandOn(bool vistaOrLater, const std::wstring& command, const std::wstring& parameters,
                      bool wait, bool hidden);

}  // namespace Detail

}  // namespace SystemTools
}  // namespace Tools
