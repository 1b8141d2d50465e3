#pragma once
// The environment pane without a window: the current scene's sky geometry and texture files, the
// sun's direction, light colours, day or night and the two fog layers. Every change goes into the
// scene's environment record and at once to the engine (the sun, the render state) and to the open
// project's environment; a new sky file reloads the slot's engine texture in place and redraws its
// picture.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/tools/ToolKit.h"

class EnvironmentEngine;
namespace Zelta {
struct EnvironmentLoad;
struct EnvironmentRecord;
}  // namespace Zelta

class EnvironmentPresenter {
public:
    // Slots 0 to 5 are the sky box's sides, 6 the hemisphere's texture.
    static constexpr std::int32_t kSlotCount = 7;
    static constexpr std::int32_t kHemisphereSlot = 6;
    static constexpr std::array<const wchar_t*, 6> kSides{L"Front", L"Back", L"Right", L"Left", L"Top", L"Bottom"};
    static constexpr std::array<const wchar_t*, 6> kSkyBoxMeshes{L"Sky Top",    L"Sky Side 1", L"Sky Side 2",
                                                                 L"Sky Side 3", L"Sky Side 4", L"Sky Side 5"};
    static constexpr const wchar_t* kHemisphereMesh = L"Sky";
    static constexpr std::int32_t kDay = 600, kNight = 1800;
    static constexpr const wchar_t* kPathTooLong = L"The sky texture's path is longer than 255 characters.";

    // The edit fields: light direction x, y, z; ground fog start, end; horizon fog start, end.
    enum class Field { LightX, LightY, LightZ, GroundStart, GroundEnd, HorizonStart, HorizonEnd };
    // The colour swatches.
    enum class Swatch { Diffuse, Ambient, GroundFog, HorizonFog };

    struct View {
        bool skyBox = false, hemisphere = false;
        bool sideEnabled = false;
        std::vector<std::wstring> sides;
        std::int32_t sideSelection = -1;
        std::wstring path;  // label 1993: the current slot's file
        std::array<std::wstring, 3> light;
        bool night = false;
        bool fogChecked = false;
        bool fogControlsEnabled = false;  // the four edits, their spins and the fog swatches
        std::array<std::wstring, 4> fogDistances;
        std::array<SwatchColour, 2> lightSwatches{};
        // The fog swatches' colours while fog is on; none (the dialog's own brush) otherwise.
        std::array<std::optional<SwatchColour>, 2> fogSwatches;
    };

    explicit EnvironmentPresenter(EnvironmentEngine& engine) : m_Engine(engine) {}

    // Fills the view from the current scene (remembering the sky files the first time) and sets
    // the sky meshes' visibility. Returns 1.
    int InitDialog();
    const View& GetView() const { return m_View; }
    std::int32_t CurrentSlot() const { return m_CurrentSlot; }
    // The file the engine texture of a slot was last loaded from.
    const std::wstring& RememberedPath(std::int32_t slot) const { return m_Remembered[static_cast<std::size_t>(slot)]; }

    void OnSkyBox();
    void OnHemisphere();
    void OnSideChoice(std::int32_t side);
    // "...": asks for a file and puts it in the current slot.
    void OnChooseFile();
    // The current slot takes the file: its engine texture reloads from it and is renamed.
    // Nothing when that texture is not found.
    void ReplaceSkyTexture(const std::wstring& path);
    // A field's text, as typed or as written after a spin click.
    void OnFieldText(Field field, const std::wstring& text);
    // A spin click: the text the edit is to show (its change then stores it).
    std::wstring StepField(Field field, int delta);
    void OnFogEnabled(bool checked);
    void OnNight(bool checked);
    void OnSwatch(Swatch swatch);

    void ApplyEnvironment();
    // After a scene was opened: the slots whose file changed reload their engine textures.
    void SyncSkyTextures();
    // After an environment file was read: its embedded sky images reload the slots' textures.
    // Returns 1.
    int LoadSkyTexturesFromData(const Zelta::EnvironmentLoad* load);

    // The record's file of a slot.
    static std::wstring SlotPath(const Zelta::EnvironmentRecord& record, std::int32_t slot);
    static void SetSlotPath(Zelta::EnvironmentRecord& record, std::int32_t slot, const std::wstring& path);

private:
    void ReloadSkyTexture(std::int32_t slot);
    float* FieldValue(Zelta::EnvironmentRecord& record, Field field);
    void Changed();

    EnvironmentEngine& m_Engine;
    std::array<std::wstring, kSlotCount> m_Remembered;
    std::int32_t m_CurrentSlot = 0;
    bool m_Loaded = false;
    View m_View;
};
