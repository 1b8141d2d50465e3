#pragma once
// The in-game menu's manager, as the game asks it which page is shown and a long load draws it.
#include <cstdint>
#include <string>

#include "engine/core/ServiceSlot.h"

namespace Zelta::GUI {

class zeIGUIManager {
public:
    virtual ~zeIGUIManager() = default;
    // The file name of the page shown, e.g. "GameMenu/Replay/Replay.xml"; empty when none is.
    virtual const std::wstring& GetCurrentPageFile() = 0;
    // One frame of the menus: their update, and their drawing over the scene. A long load calls
    // both between its steps to keep the loading screen moving.
    virtual int Update(const void* unused) = 0;
    virtual int RenderGUI(std::uint32_t value) = 0;
};

// Null until a GUI manager is registered.
inline zeIGUIManager* GetGUIManager() { return zeServiceSlot<zeIGUIManager>::Get(); }

}  // namespace Zelta::GUI
