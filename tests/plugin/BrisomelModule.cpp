/*
 * Loads the DLL and resolves its exports into typed pointers on the first call of Get, which then
 * hands out the same instance. A missing DLL or export throws from the constructor, so a test
 * fails there and not in a call through a null pointer. The file helpers at the end work on whole
 * files through the Win32 API.
 */
#include "tests/plugin/BrisomelModule.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "BrisomelDllPath.h"

namespace {

// F comes from the declared type of the member being filled, so pointer and export declaration
// cannot drift apart. A null module ends in the same exception as a missing name.
template <class F>
F Find(HMODULE module, const char* name) {
    FARPROC proc = module ? GetProcAddress(module, name) : nullptr;
    if (!proc) throw std::runtime_error(std::string("export not found: ") + name);
    return reinterpret_cast<F>(reinterpret_cast<void*>(proc));
}

}  // namespace

BrisomelModule& BrisomelModule::Get() {
    // Built once, also when threads race here. If the constructor throws, the next call tries
    // again.
    static BrisomelModule instance;
    return instance;
}

BrisomelModule::BrisomelModule() : module(LoadLibraryW(BRISOMEL_DLL_PATH)) {
    if (!module) throw std::runtime_error("cannot load Brisomel.dll");
    HTTPDownload = Find<decltype(HTTPDownload)>(module, "HTTPDownload");
    ShowErrorWindow = Find<decltype(ShowErrorWindow)>(module, "ShowErrorWindow");
    ShowErrorMessage = Find<decltype(ShowErrorMessage)>(module, "ShowErrorMessage");
    HTTPDownloadTranslated = Find<decltype(HTTPDownloadTranslated)>(module, "HTTPDownloadTranslated");
    ShowErrorWindowTranslated = Find<decltype(ShowErrorWindowTranslated)>(module, "ShowErrorWindowTranslated");
    GetProgramFiles = Find<decltype(GetProgramFiles)>(module, "GetProgramFiles");
    GetCommonDesktop = Find<decltype(GetCommonDesktop)>(module, "GetCommonDesktop");
    GetCommonPrograms = Find<decltype(GetCommonPrograms)>(module, "GetCommonPrograms");
    GetLocalAppData = Find<decltype(GetLocalAppData)>(module, "GetLocalAppData");
    HTTPDownloadInSilent = Find<decltype(HTTPDownloadInSilent)>(module, "HTTPDownloadInSilent");
}

namespace TestFiles {

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void Write(const std::wstring& path, const std::string& content) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(h, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(h);
}

// Returns an empty string both for an empty file and for one that cannot be opened; Exists tells a
// missing file apart.
std::string Read(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::string();
    std::string content;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) content.append(buffer, got);
    CloseHandle(h);
    return content;
}

}  // namespace TestFiles
