#pragma once
// The in-game menu's manager, as the game asks it which page is shown and a long load draws it,
// and as a park finds or makes its radar.
#include <cstdint>
#include <string>

#include "engine/core/ServiceSlot.h"

namespace Zelta {
class zeIEventManager;
}

namespace Zelta::GUI {

class zeIRadar;

class zeIGUIManager {
public:
    virtual ~zeIGUIManager() = default;
    // The file name of the page shown, e.g. "GameMenu/Replay/Replay.xml"; empty when none is.
    virtual const std::wstring& GetCurrentPageFile() = 0;
    // One frame of the menus: their update, and their drawing over the scene. A long load calls
    // both between its steps to keep the loading screen moving.
    virtual int Update(const void* unused) = 0;
    virtual int RenderGUI(std::uint32_t value) = 0;
    // Loads the menu page of that file (a path under the GUI root) with the fade time and shows
    // it; 0 when no page is made. Until the GUI's widgets exist there is none.
    virtual int ShowPage(const std::wstring&, float) { return 0; }
    // The radar of that name, or null. Until the GUI's widgets exist there is none.
    virtual zeIRadar* FindRadar(const std::wstring&) { return nullptr; }
    // A radar drawn with the map material and the blip materials (the second may be empty): name,
    // map material, blip material, second blip material, mode, event manager. Null when none is
    // made.
    virtual zeIRadar* CreateRadar(const std::wstring&, const std::wstring&, const std::wstring&, const std::wstring&,
                                  std::int32_t, zeIEventManager*) {
        return nullptr;
    }
};

// Null until a GUI manager is registered.
inline zeIGUIManager* GetGUIManager() { return zeServiceSlot<zeIGUIManager>::Get(); }

}  // namespace Zelta::GUI
