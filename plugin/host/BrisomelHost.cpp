// brisomel-host: loads Brisomel.dll as an installer does and calls one export
// by name with the arguments of the command line.
//
//   brisomel-host [--dll PATH] EXPORT [ARG...]
//
// An argument written as (null) is passed as a NULL pointer. Int exports print
// their result; folder exports print the text written into the buffer. Exit
// code 0 when the call was made, 2 for wrong usage, 3 when the DLL or the
// export cannot be found. A folder export takes only useConsoleUser; the
// host passes a buffer of its own.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

using Int0 = int(__cdecl*)();
using Int2 = int(__cdecl*)(const wchar_t*, const wchar_t*);
using Int4 = int(__cdecl*)(const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*);
using Folder = void(__cdecl*)(const wchar_t*, wchar_t*);

struct ExportInfo {
    const wchar_t* name;
    int arguments;
    bool folder;
};

const ExportInfo kExports[] = {
    {L"HTTPDownload", 2, false},           {L"ShowErrorWindow", 0, false},
    {L"ShowErrorMessage", 2, false},       {L"HTTPDownloadTranslated", 4, false},
    {L"ShowErrorWindowTranslated", 4, false}, {L"GetProgramFiles", 1, true},
    {L"GetCommonDesktop", 1, true},        {L"GetCommonPrograms", 1, true},
    {L"GetLocalAppData", 1, true},         {L"HTTPDownloadInSilent", 2, false},
};

void PrintUtf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size), '\0');
    if (size > 0) {
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &narrow[0],
                            size, nullptr, nullptr);
    }
    std::fwrite(narrow.data(), 1, narrow.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int Usage() {
    std::fputs("usage: brisomel-host [--dll PATH] EXPORT [ARG...]   ((null) passes NULL)\nexports:", stderr);
    for (const auto& e : kExports) std::fprintf(stderr, " %ls(%d)", e.name, e.arguments);
    std::fputc('\n', stderr);
    return 2;
}

std::wstring DefaultDllPath() {
    wchar_t self[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, length);
    const auto slash = path.find_last_of(L"\\/");
    return (slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1)) + L"Brisomel.dll";
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    int next = 1;
    std::wstring dllPath = DefaultDllPath();
    if (next + 1 < argc && std::wcscmp(argv[next], L"--dll") == 0) {
        dllPath = argv[next + 1];
        next += 2;
    }
    if (next >= argc) return Usage();
    const std::wstring name = argv[next++];
    const ExportInfo* info = nullptr;
    for (const auto& e : kExports) {
        if (name == e.name) info = &e;
    }
    if (!info || argc - next != info->arguments) return Usage();

    std::vector<const wchar_t*> args;
    for (int i = next; i < argc; ++i) {
        args.push_back(std::wcscmp(argv[i], L"(null)") == 0 ? nullptr : argv[i]);
    }

    HMODULE module = LoadLibraryW(dllPath.c_str());
    if (!module) {
        std::fprintf(stderr, "cannot load %ls (error %lu)\n", dllPath.c_str(), GetLastError());
        return 3;
    }
    std::string narrowName(name.begin(), name.end());
    FARPROC proc = GetProcAddress(module, narrowName.c_str());
    if (!proc) {
        std::fprintf(stderr, "%s is not exported\n", narrowName.c_str());
        FreeLibrary(module);
        return 3;
    }

    if (info->folder) {
        // Larger than the 261 characters the export may write, so that what it
        // wrote is always terminated.
        std::vector<wchar_t> buffer(1024, L'\0');
        reinterpret_cast<Folder>(reinterpret_cast<void*>(proc))(args[0], buffer.data());
        PrintUtf8(buffer.data());
    } else {
        int result = 0;
        switch (info->arguments) {
        case 0: result = reinterpret_cast<Int0>(reinterpret_cast<void*>(proc))(); break;
        case 2: result = reinterpret_cast<Int2>(reinterpret_cast<void*>(proc))(args[0], args[1]); break;
        default: result = reinterpret_cast<Int4>(reinterpret_cast<void*>(proc))(args[0], args[1], args[2], args[3]); break;
        }
        std::printf("%d\n", result);
        std::fflush(stdout);
    }
    FreeLibrary(module);
    return 0;
}
