#pragma once
// The game as a program of its own runs it: the engine on a device the host made, the engine's
// managers, the shared screen font and line, and the process "Game Instance" in a chosen theme and
// mode; then one frame at a time, the menus drawn over the finished scene. When the game's menus ask
// for a stage (the results, the crash page, the stage choice), the game is made again on that
// stage. The play program and the windowless runner both start and stop the game through this, so
// the order lives here only.
#include <cstdint>
#include <memory>
#include <string>

#include "sys/gfx/Device.h"

class zeGame;
namespace sys::gfx {
class Font;
class Line;
}  // namespace sys::gfx

class GameSession {
public:
    GameSession();
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Starts the engine on `device` (one reference added) at width x height and creates the game;
    // false when the game process did not come up (the engine is then still to be stopped).
    bool Start(sys::gfx::IDevice* device, std::uint32_t width, std::uint32_t height, const std::wstring& theme,
               const std::wstring& mode);
    // Brings up the main menu over the paused stage, as a player who starts the game meets it.
    // False when the game's menu has no such page.
    bool ShowMainMenu();
    // Null before Start or once the game has gone.
    zeGame* Game() const;
    // One frame into the device's current target: the scene between a clear and the scene's end,
    // then the menus. A stage the menus asked for in the frame's update is started before the
    // scene is drawn.
    void DrawFrame();
    // Deletes the game, stops the managers and lets go of the device; safe to call twice.
    void Stop();

private:
    // Creates the process "Game Instance" and runs the update that carries the creation out.
    void CreateGame();
    // Takes the engine's pending menu request; a request to play a stage that is open replaces
    // the game with one on that stage.
    void PlayRequestedStage();

    sys::gfx::IDevice* m_Device = nullptr;
    std::wstring m_Theme, m_Mode;
    std::unique_ptr<sys::gfx::Font> m_Font;
    std::unique_ptr<sys::gfx::Line> m_Line;
    bool m_Started = false;
};
