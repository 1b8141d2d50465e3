/*
 * Shows and edits the water record of the current scene in place, with no window involved.
 * InitDialog turns the record into the view; the handlers write a change into the record, pass on
 * the switches the engine keeps as well, and rebuild the view where the change affects what else
 * is shown. The record is looked up afresh on every call, so no pointer to it is kept between
 * calls. While g_bRefreshingDialogs is set, the check box and edit handlers store nothing.
 */
#include "editor/tools/WaterPresenter.h"

#include <algorithm>
#include <cmath>

#include "editor/tools/TerrainToolEngine.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/WaterDescriptionRecord.h"
#include "game/core/CurrentScene.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Text.h"

using Zelta::Water::zeWaterData;

namespace {

constexpr const char* kFormat = "%4.2f";

// Characters from 128 up become '?' rather than being cut to a char that could pass for a digit:
// U+0131 cut to eight bits would read as '1'. Infinities and NaN give 0, which keeps them out of
// the record.
double LeadingNumber(const std::wstring& text) {
    std::string narrow;
    for (wchar_t c : text) narrow.push_back(c < 128 ? static_cast<char>(c) : '?');
    const double value = sys::os::ParseLeadingDouble(narrow);
    return std::isfinite(value) ? value : 0.0;
}

}  // namespace

zeWaterData* WaterPresenter::CurrentWater() {
    Zelta::SceneRecord* scene = CurrentScene();
    return scene ? scene->water : nullptr;
}

// The reference points into the record, so reading and storing go through the same mapping.
float& WaterPresenter::FieldValue(zeWaterData& water, Field field) {
    switch (field) {
        case Field::HeightLevel: return water.m_HeightLevel;
        case Field::WaterSpeed: return water.m_WaterSpeed;
        case Field::WaterScale: return water.m_WaterScale;
        case Field::ReflectScale: return water.m_ReflectScale;
        case Field::RefractScale: return water.m_RefractScale;
        case Field::SunBrightness: return water.m_SunBrightness;
        case Field::Fresnel: break;
    }
    return water.m_FresnelAmount;
}

int WaterPresenter::InitDialog() {
    zeWaterData* water = CurrentWater();
    if (!water) return 1;
    DialogRefreshScope refreshing;
    // Starting from an empty view leaves the texts blank, the fields disabled and the fog colours
    // unset when the water is off, whatever the last refresh showed.
    m_View = {};
    m_View.enabledEnabled = true;
    m_View.enabledChecked = water->m_Enabled == 1;
    if (water->m_Enabled != 0) {
        const std::array<bool, 4> switches{water->m_ReflectMeshes == 1, water->m_RefractMeshes == 1,
                                           water->m_ReflectSun == 1, water->m_ReflectSky == 1};
        // The three strengths follow their switches; the others are always on.
        const std::array<bool, kFieldCount> shown{true, true, true, switches[0], switches[1], switches[2], true};
        // Index i is cast to Field, so the entries of shown must keep the order of the enum.
        for (std::size_t i = 0; i < kFieldCount; ++i) {
            m_View.fieldEnabled[i] = shown[i];
            if (shown[i]) m_View.texts[i] = FormatField(kFormat, FieldValue(*water, static_cast<Field>(i)));
        }
        m_View.options = switches;
        m_View.optionEnabled.fill(true);
        m_View.coloursEnabled = true;
        // Surface fog is kept as 0 to 255. It is clamped because a float outside the range of
        // uint8_t has no defined conversion: 300 gives 255, -5 gives 0.
        const auto& s = water->m_SurfaceFogColour;
        m_View.surfaceFog = SwatchColour{static_cast<std::uint8_t>(std::clamp(s[0], 0.0f, 255.0f)),
                                         static_cast<std::uint8_t>(std::clamp(s[1], 0.0f, 255.0f)),
                                         static_cast<std::uint8_t>(std::clamp(s[2], 0.0f, 255.0f))};
        const auto& w = water->m_WaterFogColour;
        m_View.waterFog = SwatchOf(w[0], w[1], w[2]);
    }
    return 1;
}

void WaterPresenter::OnEnabled(bool checked) {
    if (g_bRefreshingDialogs) return;
    zeWaterData* water = CurrentWater();
    if (!water) return;
    water->m_Enabled = checked ? 1 : 0;
    // A record of zeros would draw a black, still surface: the first time on, it starts from a look.
    if (checked && Zelta::Water::HasNoLook(*water)) {
        // The look is written to the record, so the engine's two mesh switches are then set from
        // it.
        Zelta::Water::SetStartingLook(*water);
        m_Engine.SetReflectMeshes(water->m_ReflectMeshes == 1);
        m_Engine.SetRefractMeshes(water->m_RefractMeshes == 1);
    }
    m_Engine.SetWaterEffects(checked);
    InitDialog();
}

// Only the two mesh options have an engine switch to set; sun and sky are just stored. The refresh
// at the end enables or disables the strengths that follow the boxes.
void WaterPresenter::OnOptions(const std::array<bool, 4>& checked) {
    if (g_bRefreshingDialogs) return;
    zeWaterData* water = CurrentWater();
    if (!water) return;
    water->m_ReflectMeshes = checked[0] ? 1 : 0;
    m_Engine.SetReflectMeshes(checked[0]);
    water->m_RefractMeshes = checked[1] ? 1 : 0;
    m_Engine.SetRefractMeshes(checked[1]);
    water->m_ReflectSun = checked[2] ? 1 : 0;
    water->m_ReflectSky = checked[3] ? 1 : 0;
    InitDialog();
}

// Subtracting turns the arrow's sign round: from 1.00, a delta of -1 stores 1.01.
std::wstring WaterPresenter::StepField(Field field, int delta) {
    zeWaterData* water = CurrentWater();
    if (!water) return {};
    float& value = FieldValue(*water, field);
    value = value - static_cast<float>(delta) / 100.0f;
    return FormatField(kFormat, value);
}

// The view is not rebuilt here, so its text stays as it was until the next InitDialog.
void WaterPresenter::OnFieldCommit(Field field, const std::wstring& text) {
    if (g_bRefreshingDialogs) return;
    zeWaterData* water = CurrentWater();
    if (!water) return;
    FieldValue(*water, field) = static_cast<float>(LeadingNumber(text));
}

// The two fogs differ in scale: a chosen 51 is stored as 51 for the surface and as 0.2 for the
// water.
void WaterPresenter::OnFogColour(Fog fog) {
    zeWaterData* water = CurrentWater();
    if (!water) return;
    if (const std::optional<sys::os::Colour> colour = sys::os::AskColour({0, 0, 0})) {
        for (std::size_t i = 0; i < 3; ++i) {
            if (fog == Fog::Surface)
                water->m_SurfaceFogColour[i] = (*colour)[i];
            else
                water->m_WaterFogColour[i] = (*colour)[i] / 255.0f;
        }
    }
    InitDialog();
}
