/*
 * Asks Windows about the calling thread, the user, the processors and error codes, and makes GUID
 * strings. The functions share no state and can be called in any order. Texts that Windows
 * allocates are copied into a string and then freed with the function that matches their
 * allocator.
 */
#include "tools/SystemInfo.h"

#include <windows.h>
#include <objbase.h>

#include <vector>

#include "tools/Handles.h"

namespace Tools {
namespace SystemTools {

bool IsCurrentThreadGui() {
    OSVERSIONINFOW info;
    ZeroMemory(&info, sizeof(info));
    info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    ::GetVersionExW(&info);
#pragma GCC diagnostic pop
    // Version 5.1 and later take this branch, 5.0 the window query below. IsGUIThread is looked up
    // at run time, so the program still loads where user32 lacks it.
    if (info.dwMajorVersion > 5 || (info.dwMajorVersion == 5 && info.dwMinorVersion >= 1)) {
        typedef BOOL(WINAPI * IsGUIThreadFn)(BOOL);
        ModuleHandle user32(::LoadLibraryW(L"user32.dll"));
        if (!user32)
            return false;
        IsGUIThreadFn isGuiThread =
            reinterpret_cast<IsGUIThreadFn>(
                reinterpret_cast<void (*)()>(::GetProcAddress(user32.Get(), "IsGUIThread")));
        // FALSE only asks; TRUE would turn the calling thread into a GUI thread.
        return isGuiThread && isGuiThread(FALSE) != 0;
    }
    GUITHREADINFO gui;
    ZeroMemory(&gui, sizeof(gui));
    gui.cbSize = 48;
    // A thread that has no active window counts as not GUI here.
    return ::GetGUIThreadInfo(::GetCurrentThreadId(), &gui) && gui.hwndActive != nullptr;
}

std::wstring GetCurrentUserName() {
    std::vector<wchar_t> buffer(260, L'\0');
    // Counted in characters, not bytes.
    DWORD size = static_cast<DWORD>(buffer.size());
    if (!::GetUserNameW(buffer.data(), &size))
        return std::wstring();
    return std::wstring(buffer.data());
}

std::uint32_t GetProcessorCount() {
    SYSTEM_INFO info;
    ZeroMemory(&info, sizeof(info));
    ::GetSystemInfo(&info);
    return info.dwNumberOfProcessors;
}

std::wstring GetSystemErrorMessage(std::uint32_t code) {
    // Without arguments the inserts must stay as they are ("%1"); formatting
    // them would read arguments that are not there.
    wchar_t* text = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system stores a pointer to its own buffer, hence the
    // address of text; on failure text stays null and the result empty.
    DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER |
                                        FORMAT_MESSAGE_IGNORE_INSERTS,
                                    nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                    reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring result;
    if (text) {
        result.assign(text, length);
        ::LocalFree(text);
    }
    return result;
}

std::wstring CreateGuidString() {
    GUID guid;
    if (FAILED(::CoCreateGuid(&guid)))
        return std::wstring();
    wchar_t* text = nullptr;
    if (FAILED(::StringFromIID(guid, &text)) || !text)
        return std::wstring();
    std::wstring result(text);
    ::CoTaskMemFree(text);
    return result;
}

}  // namespace SystemTools
}  // namespace Tools
