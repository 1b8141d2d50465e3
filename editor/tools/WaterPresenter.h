#pragma once
// The water pane without a window: the current scene's water record shown and edited in place
// (the water surface reads the same record every frame), and the three switches the engine root
// keeps for the water passes. A scene without a water record counts as no scene.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "editor/tools/ToolKit.h"

class TerrainToolEngine;
namespace Zelta::Water {
struct zeWaterData;
}

class WaterPresenter {
public:
    // The edit boxes, each with its up-down arrows.
    enum class Field { HeightLevel, WaterSpeed, WaterScale, ReflectScale, RefractScale, SunBrightness, Fresnel };
    static constexpr std::size_t kFieldCount = 7;
    // The option boxes.
    enum class Option { ReflectMesh, RefractMesh, ReflectSun, ReflectSky };
    enum class Fog { Surface, Water };

    struct View {
        bool enabledChecked = false;
        bool enabledEnabled = false;
        std::array<std::wstring, kFieldCount> texts;
        std::array<bool, kFieldCount> fieldEnabled{};
        std::array<bool, 4> options{};
        std::array<bool, 4> optionEnabled{};
        bool coloursEnabled = false;
        // The fog buttons' colours while the water is on; none (the dialog's brush) otherwise.
        std::optional<SwatchColour> surfaceFog, waterFog;
    };

    explicit WaterPresenter(TerrainToolEngine& engine) : m_Engine(engine) {}

    // Refills the view from the record; nothing without one. Returns 1.
    int InitDialog();
    const View& GetView() const { return m_View; }

    void OnEnabled(bool checked);
    // Any option box clicked: all four are read at once.
    void OnOptions(const std::array<bool, 4>& checked);
    // An arrow's click (up is -1): the field moves by 0.01 per click and is stored; the text the
    // edit is to show, empty without a record.
    std::wstring StepField(Field field, int delta);
    // The edit lost the focus: its text (not a number: 0) is stored.
    void OnFieldCommit(Field field, const std::wstring& text);
    // A fog button: the colour dialog's choice, none when cancelled.
    void OnFogColour(Fog fog);

    static Zelta::Water::zeWaterData* CurrentWater();

private:
    static float& FieldValue(Zelta::Water::zeWaterData& water, Field field);

    TerrainToolEngine& m_Engine;
    View m_View;
};
