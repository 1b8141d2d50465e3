#pragma once
// The application's tool commands: which panes, palettes and libraries each shows or hides so that
// one tool set is visible at a time, the small tool state the game reads every frame, the diffuse
// colours, help, and the check marks of the buttons. Panes are reached through a pane model, so
// the rules run against the real frame or a recording one.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct ApplicationCallbacks;
struct EditorToolState;

// Names: "pane:<caption>", "toolbar:<title>" (toolbars and palettes), "library:<name>".
class IPaneModel {
public:
    virtual ~IPaneModel() = default;
    virtual bool IsShown(const std::wstring& name) const = 0;
    virtual void Show(const std::wstring& name, bool show) = 0;
    // The frame's first list of library panes (the tree library) and its second.
    virtual std::vector<std::wstring> TreeLibraries() const = 0;
    virtual std::vector<std::wstring> Libraries() const = 0;
    virtual void RedrawMaterialsToolbar() = 0;
};

// The About box's text: the product and its version, and what it is for.
std::wstring AboutText();

class AppCommands {
public:
    // `state` is what the game reads: transform mode, terrain binding, snap, lock, bolt, diffuse
    // colours.
    AppCommands(const ApplicationCallbacks& callbacks, IPaneModel& panes, EditorToolState& state);

    // True when `id` is one of these commands (it then ran).
    bool Run(int id);
    // The check mark of button `id` at `position` of its toolbar; nothing for a button without one.
    std::optional<bool> Checked(int id, int position) const;

    void HideLibraryPanes();
    void HideToolPanes();
    void ShowPathTools();
    void ShowSceneryBuilderTools();
    // The animation editor's physics check: the physics manager pauses while the simulation is
    // off, and the engine root keeps whether it is on.
    void TogglePhysics();

    std::uint8_t m_Bolt = 0;
    std::uint8_t m_Physics = 1;
    std::int32_t m_ToolGroup = 0;
    std::int32_t m_MaterialGroup = 0, m_TerrainGroup = 0, m_PathGroup = 0, m_ParticleGroup = 0, m_MotionGroup = 0,
                 m_BuildSetGroup = 0, m_ArchitecturalGroup = 0;

    // Help: document 0 to 8, and the quick-start video.
    std::function<void(int document)> showDocument;
    std::function<void()> showVideo;
    // The About box.
    std::function<void()> showAbout;
    // The terrain palette's brush, switched off before another tool group opens.
    std::function<void()> dropTerrainBrush;
    // The options pane.
    std::function<void()> toggleOptions;
    // The play program in a mode (Campaign, Racing, FreeRide).
    std::function<void(const std::wstring& mode, const std::wstring& theme)> startGame;
    std::function<void(bool paused)> pausePhysics;
    std::function<void(bool enabled)> enablePhysics;

private:
    void Toggle(const std::wstring& name);
    void Show(const std::wstring& name) { m_Panes.Show(name, true); }
    void Hide(const std::wstring& name) { m_Panes.Show(name, false); }
    void HideSceneryBuilder();
    void MaterialsGroupHide();
    void LibraryHide();

    const ApplicationCallbacks& m_Callbacks;
    IPaneModel& m_Panes;
    EditorToolState& m_State;
};
