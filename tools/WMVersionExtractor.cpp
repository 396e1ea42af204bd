/*
 * Creates the media player's COM object, asks it for its version text and releases it again. The
 * constructor takes the one reference that the destructor gives back, so COM must stay initialised
 * on the thread until the extractor is gone.
 */
#include "tools/WMVersionExtractor.h"

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

#include <wmp.h>

#include "tools/SystemError.h"

namespace Tools {
namespace SystemTools {

namespace {

// The player's class and interface, spelled here so that no GUID library is needed.
const CLSID PlayerClass = {
    0x6BF52A52, 0x394A, 0x11D3, {0xB1, 0x53, 0x00, 0xC0, 0x4F, 0x79, 0xFA, 0xA6}};
const IID PlayerInterface = {
    0x6BF52A4F, 0x394A, 0x11D3, {0xB1, 0x53, 0x00, 0xC0, 0x4F, 0x79, 0xFA, 0xA6}};

}  // namespace

WMVersionExtractor::WMVersionExtractor() : m_player(nullptr) {
    HRESULT hr = ::CoCreateInstance(PlayerClass, nullptr, CLSCTX_ALL, PlayerInterface,
                                    reinterpret_cast<void**>(&m_player));
    if (FAILED(hr)) {
        m_player = nullptr;
        // The destructor does not run after a throwing constructor, so no reference may be held at
        // this point.
        BOOST_THROW_EXCEPTION(SystemError() << ErrorInfo(hr));
    }
}

WMVersionExtractor::~WMVersionExtractor() {
    if (m_player)
        m_player->Release();
}

std::wstring WMVersionExtractor::GetVersion() const {
    if (!m_player)
        return std::wstring();
    IWMPPlayer* player = m_player;
    player->AddRef();
    BSTR version = nullptr;
    // The result code is not looked at: version starts as null, and null leaves the text empty.
    player->get_versionInfo(&version);
    std::wstring text;
    if (version) {
        // A BSTR carries its own length, so the copy does not stop at an embedded NUL. It must be
        // made before the string is freed.
        text.assign(version, ::SysStringLen(version));
        ::SysFreeString(version);
    }
    player->Release();
    return text;
}

std::wstring GetMediaPlayerVersion() {
    WMVersionExtractor extractor;
    return extractor.GetVersion();
}

}  // namespace SystemTools
}  // namespace Tools
