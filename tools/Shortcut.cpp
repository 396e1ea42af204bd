/*
 * Builds a shell link object through COM and saves it as a shortcut file. The link's properties go
 * in through one interface, and the file is written through a second interface of the same object.
 * Save comes last, so a failure in an earlier step writes nothing to linkPath.
 */
#include "tools/Shortcut.h"

#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "tools/PathSyntax.h"

namespace Tools {
namespace SystemTools {

namespace {

// Releases a COM interface pointer when it goes.
template <class T>
class ComRelease {
public:
    ComRelease() : m_p(nullptr) {}
    ~ComRelease() {
        if (m_p)
            m_p->Release();
    }
    // A copy would release the same single reference twice.
    ComRelease(const ComRelease&) = delete;
    ComRelease& operator=(const ComRelease&) = delete;
    // Meant for an empty holder: filling it again would overwrite the old pointer without
    // releasing it.
    T** Out() { return &m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p;
};

}  // namespace

bool CreateShortcut(const std::wstring& linkPath, const std::wstring& targetPath,
                    const std::wstring& description) {
    ComRelease<IShellLinkW> link;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(link.Out()))) ||
        !link)
        return false;
    // QueryInterface adds a reference of its own, so each holder has one to release.
    ComRelease<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Out()))) || !file)
        return false;
    if (FAILED(link->SetPath(targetPath.c_str())))
        return false;
    if (FAILED(link->SetWorkingDirectory(Tools::FileTools::GetDirectoryName(targetPath).c_str())))
        return false;
    if (FAILED(link->SetDescription(description.c_str())))
        return false;
    return SUCCEEDED(file->Save(linkPath.c_str(), TRUE));
}

}  // namespace SystemTools
}  // namespace Tools
