#pragma once
// The version of the installed media player. COM must be initialised on the
// calling thread.
#include <string>

struct IWMPPlayer;

namespace Tools {
namespace SystemTools {

class WMVersionExtractor {
public:
    // Creates the player object; throws SystemError with the failed HRESULT
    // in ErrorInfo when it cannot be created.
    WMVersionExtractor();
    ~WMVersionExtractor();
    WMVersionExtractor(const WMVersionExtractor&) = delete;
    WMVersionExtractor& operator=(const WMVersionExtractor&) = delete;

    // The player's version text; empty when it gives none.
    std::wstring GetVersion() const;

private:
    IWMPPlayer* m_player;
};

// The version text of a player made for this one query; may throw as the
// extractor's constructor does.
std::wstring GetMediaPlayerVersion();

}  // namespace SystemTools
}  // namespace Tools
