#pragma once
// The in-game menu's manager, as the game asks it which page is shown.
#include <string>

#include "engine/core/ServiceSlot.h"

namespace Zelta::GUI {

class zeIGUIManager {
public:
    virtual ~zeIGUIManager() = default;
    // The file name of the page shown, e.g. "GameMenu/Replay/Replay.xml"; empty when none is.
    virtual const std::wstring& GetCurrentPageFile() = 0;
};

// Null until a GUI manager is registered.
inline zeIGUIManager* GetGUIManager() { return zeServiceSlot<zeIGUIManager>::Get(); }

}  // namespace Zelta::GUI
