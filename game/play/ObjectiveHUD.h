#pragma once
// A score popup: a number of a GUI font at the middle of the reference screen that, once an
// objective scores, drifts up off the screen and waits at a new start for the next score.
#include <cstdint>

#include "engine/core/Process.h"
#include "game/core/Game.h"

namespace Zelta {
class zeIInstance;
class zeIEventManager;
namespace GUI {
class zeIFont;
}  // namespace GUI
}  // namespace Zelta

class zeGame::zeObjectiveHUD : public Zelta::zeProcess {
public:
    // `soundIndex` 0 plays the level-up sound while moving, -1 nothing.
    zeObjectiveHUD(Zelta::zeIInstance* popup, Zelta::zeIEventManager* events, Zelta::GUI::zeIFont* font,
                   std::int32_t soundIndex)
        : m_PopupInstance(popup), m_Events(events), m_Font(font), m_SoundIndex(soundIndex) {}

    // Per frame while shown: up by 10 per frame factor; below -200 back to the start (reference
    // screen units, scaled to the render size). Returns 1.
    virtual int Update(std::uint32_t value);
    // A shown popup stops moving and takes a new start near the middle; others stay. Returns 1.
    virtual int Reset();
    // Starts the drift: the popup instance runs on the world's updates.
    void Activate();

    Zelta::zeIInstance* m_PopupInstance;  // the font's
    Zelta::zeIEventManager* m_Events;     // the world's
    std::uint8_t m_Shown = 0;
    float m_X = 0.0f;
    float m_Y = 0.0f;
    Zelta::GUI::zeIFont* m_Font;  // the GUI manager's
    std::int32_t m_SoundIndex;
};
