#pragma once
// The light pane without a window: the light-placing state the game reads every frame
// (LightToolState), the tool's marker and preview light, the scene's lights in the list, the
// property grid's ten items, what an edit writes (into the markers and the preview light while
// lights are placed, into every light of the scene otherwise), and what a refresh shows.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editor/tools/GridItems.h"
#include "engine/project/SceneLight.h"
#include "game/bridge/EditorArguments.h"
#include "game/bridge/LightToolState.h"

namespace Zelta {
class zeIInstance;
struct SceneRecord;
}  // namespace Zelta

namespace light_grid {
// The items' data.
enum : std::int32_t {
    kOffsetX = 0, kOffsetY = 1, kOffsetZ = 2, kHeading = 3, kPitch = 4, kRoll = 5,
    kLightType = 9, kLightColour = 10, kAttenuation = 11, kEnableEvent = 12,
};
}  // namespace light_grid

// The engine objects of the tool: its marker on "Omni Sphere" and its preview light.
class LightToolEngine {
public:
    virtual ~LightToolEngine() = default;
    // An instance of "Omni Sphere" at the marker's position, turned by its rotation, into
    // m_pMesh and m_pInstance2, the mesh's first group kept out of the shadow, reflection and
    // refraction passes. False (the record untouched) without the mesh.
    virtual bool CreateMarker(EditorInstanceRecord& marker) = 0;
    // The point light "Omni Sphere Light" of the light's colour and terms, on the light map with
    // the light's record and the marker. The record is read live and must outlive the light.
    virtual void CreatePreviewLight(const Zelta::zeSceneLight& light, Zelta::zeIInstance* marker) = 0;
    // The instances added to the world "World 1", then one housekeeping dispatch.
    virtual void AddToWorld(const std::vector<Zelta::zeIInstance*>& instances) = 0;
    // The engine light of a scene light moved to where its record now puts it.
    virtual void MoveSceneLight(const Zelta::zeSceneLight& light) = 0;
};

// What the grid shows after a refresh.
struct LightGridValues {
    std::wstring lightType;  // "Omni-Fast" or "Omni-HD"
    std::uint32_t colour = 0;
    std::int32_t attenuation = 0, enableEvent = 0, offsetX = 0, offsetY = 0, offsetZ = 0;
    std::int32_t heading = 0, pitch = 0, roll = 0;  // whole degrees
    bool operator==(const LightGridValues&) const = default;
};

class LightToolPresenter {
public:
    // engine: not owned; null makes no engine objects.
    explicit LightToolPresenter(LightToolEngine* engine) : m_Engine(engine) {}

    static const std::vector<GridItemSpec>& Items();
    static constexpr float kParkedHeight = -100000.0f;

    // First run with a scene: the marker, the preview light and their world registration, then
    // the game told of the pane's showing (or the markers parked). Every run: the list, the grid
    // and the markers' visibility. Returns 1.
    int InitDialog();
    // Loads scene light `index` into the state (mode 2). Returns 1.
    int SelectLight(std::int32_t index);
    // Writes the state into the grid (onValues).
    void RefreshPropertyValues();
    LightGridValues Values() const;

    // A user's edit of item `data`: a whole number (held to 16 bits), an option's text, a colour
    // (red in the low byte). Each then applies the change.
    void ChangeNumber(std::int32_t data, std::int32_t value);
    void ChangeText(std::int32_t data, const std::wstring& text);
    void ChangeColour(std::uint32_t colour);
    // Carries the change since `old` to the markers and preview light (mode 1) or to every light
    // of the scene (modes 0 and 2). Returns 1.
    int ApplyLightChange(const LightToolState& old);

    // Out of placing: mode 0, markers' stored heights parked, "Place Lights" unticked.
    void ResetLightMarkers();
    // The selected group's markers moved to their stored positions. Returns 1.
    int PlaceLightMarkers();
    // "Place Lights" ticked (mode 1, group 0, its markers shown) or unticked (mode 0, hidden).
    void SetPlacing(bool placing);
    // The pane shown (the game hears of it) or hidden (the markers reset).
    void PaneShown(bool shown);
    // List 1189: an entry chosen, the selected entry renamed.
    void OnListChoice(std::int32_t item);
    void OnListRename(const std::wstring& text);

    // The list's names and selection (-1 none) as the last refresh left them.
    const std::vector<std::wstring>& ListNames() const { return m_ListNames; }
    std::int32_t ListSelection() const { return m_ListSelection; }

    LightToolState m_State;
    Zelta::zeSceneLight m_PreviewLight;
    std::uint8_t m_Shown = 0;
    std::uint8_t m_ObjectsMade = 0;

    // The view's side: the game told of the showing; the grid's values written; the list refilled;
    // "Place Lights" set to the mode.
    std::function<void(const ShowRecord&)> onShow;
    std::function<void(const LightGridValues&)> onValues;
    std::function<void()> onList;
    std::function<void(bool placing)> onPlacing;

private:
    void CreateObjects();
    void ShowMarkers();

    LightToolEngine* m_Engine;
    std::vector<std::wstring> m_ListNames;
    std::int32_t m_ListSelection = -1;
};
