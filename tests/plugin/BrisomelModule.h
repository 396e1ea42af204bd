#pragma once
// Brisomel.dll loaded with LoadLibrary, as an installer loads it, and its
// exports found by name.
#include <windows.h>

#include <string>

#include "plugin/Exports.h"

class BrisomelModule {
public:
    // Loads the built DLL once per test program.
    static BrisomelModule& Get();

    decltype(&::HTTPDownload) HTTPDownload;
    decltype(&::ShowErrorWindow) ShowErrorWindow;
    decltype(&::ShowErrorMessage) ShowErrorMessage;
    decltype(&::HTTPDownloadTranslated) HTTPDownloadTranslated;
    decltype(&::ShowErrorWindowTranslated) ShowErrorWindowTranslated;
    decltype(&::GetProgramFiles) GetProgramFiles;
    decltype(&::GetCommonDesktop) GetCommonDesktop;
    decltype(&::GetCommonPrograms) GetCommonPrograms;
    decltype(&::GetLocalAppData) GetLocalAppData;
    decltype(&::HTTPDownloadInSilent) HTTPDownloadInSilent;

    HMODULE Handle() const { return module; }

private:
    BrisomelModule();
    HMODULE module;
};

// Helpers for the end-to-end tests.
namespace TestFiles {
bool Exists(const std::wstring& path);
void Write(const std::wstring& path, const std::string& content);
std::string Read(const std::wstring& path);
}  // namespace TestFiles
