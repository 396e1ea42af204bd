#include "tools/ProcessList.h"

#include <windows.h>
#include <tlhelp32.h>

#include "tools/Handles.h"
#include "tools/StringTools.h"

namespace Tools {
namespace SystemTools {

void FindProcessesByName(const std::wstring& firstName, const std::wstring& secondName,
                         std::vector<std::uint32_t>& ids) {
    ids.clear();
    FileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return;
    PROCESSENTRY32W entry;
    ZeroMemory(&entry, sizeof(entry));
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more;
         more = ::Process32NextW(snapshot.Get(), &entry)) {
        std::wstring name(entry.szExeFile);
        std::wstring::size_type slash = name.rfind(L'\\');
        if (slash != std::wstring::npos)
            name.erase(0, slash + 1);
        // An entry without a name (a process still being set up) is no match,
        // not even for an empty name given for "no second name".
        if (name.empty())
            continue;
        if (Tools::StringTools::EqualNoCase(name, firstName) ||
            Tools::StringTools::EqualNoCase(name, secondName))
            ids.push_back(entry.th32ProcessID);
    }
}

void TerminateProcessById(std::uint32_t id) {
    if (id == 0)
        return;
    ProcessHandle process(::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id));
    if (process)
        ::TerminateProcess(process.Get(), 0);
}

}  // namespace SystemTools
}  // namespace Tools
