#pragma once
// One value of the current user's Run key (the programs started at logon).
// Registry failures are never reported.
#include <string>

#include "tools/Handles.h"

namespace Tools {
namespace SystemTools {

// HKCU\Software\Microsoft\Windows\CurrentVersion\Run, opened for reading or
// writing; the key is created when it is missing, in both modes. A failed open
// gives an empty holder.
SharedRegKeyHandle OpenRunKey(bool forReading);
// True when the value exists and its text, up to its first NUL, equals expected
// (case matters).
bool CheckRunValue(const std::wstring& name, const std::wstring& expected);
// Stores text under name as REG_SZ, replacing an existing value.
void SetRunValue(const std::wstring& name, const std::wstring& text);
// Deleting a missing value is no error.
void DeleteRunValue(const std::wstring& name);

}  // namespace SystemTools
}  // namespace Tools
