/*
 * Links control identifiers to fields of the options record through one table of member pointers,
 * so that reading and writing need no code per option. The getters look a control up by identifier
 * and kind and return a neutral value when there is no match. Click and SelectDetails write only
 * while a scene table exists; Track needs none but does nothing during a refresh.
 */
#include "editor/OptionsModel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/project/SceneTable.h"

namespace {

using Zelta::EditorOptions;
using Kind = OptionsControlKind;
using Group = OptionsGroup;

// Check and List rows point to an integer field; Track rows leave that null and point to a float
// instead. The order counts too: the dialog creates its controls in this order and later reads its
// sliders and lists by position.
constexpr OptionsControl kControls[] = {
    {1239, L"Edge Scrolling", Kind::Check, Group::Camera, &EditorOptions::edgeScrolling},
    {1240, L"Invert Pitch", Kind::Check, Group::Camera, &EditorOptions::invertPitch},
    {1241, L"Swap Rotate/Move", Kind::Check, Group::Camera, &EditorOptions::swapRotateMove},
    {1249, L"Smooth", Kind::Check, Group::Camera, &EditorOptions::smooth},
    {1251, L"Scroll Speed", Kind::Track, Group::Camera, nullptr, &EditorOptions::scrollSpeed},
    {1972, L"Rotation Speed", Kind::Track, Group::Camera, nullptr, &EditorOptions::rotationSpeed},
    {1973, L"Zoom Speed", Kind::Track, Group::Camera, nullptr, &EditorOptions::zoomSpeed},
    {1253, L"Scenery Detail", Kind::List, Group::Detail, &EditorOptions::sceneryDetail},
    {1220, L"Coaster Detail", Kind::List, Group::Detail, &EditorOptions::coasterDetail},
    {1221, L"Particle Detail", Kind::List, Group::Detail, &EditorOptions::particleDetail},
    {1222, L"Tree Detail", Kind::List, Group::Detail, &EditorOptions::treeDetail},
    {1242, L"Reflect Scenery", Kind::Check, Group::Water, &EditorOptions::reflectScenery},
    {1244, L"Refract Scenery", Kind::Check, Group::Water, &EditorOptions::refractScenery},
    {1245, L"Reflect Terrain", Kind::Check, Group::Water, &EditorOptions::reflectTerrain},
    {1246, L"Refract Terrain", Kind::Check, Group::Water, &EditorOptions::refractTerrain},
    {1247, L"Reflect Trees", Kind::Check, Group::Water, &EditorOptions::reflectTrees},
    {1248, L"Refract Trees", Kind::Check, Group::Water, &EditorOptions::refractTrees},
    {1250, L"Shadows Enabled", Kind::Check, Group::Render, &EditorOptions::shadows},
    {1243, L"Antialias Enabled", Kind::Check, Group::Render, &EditorOptions::antialias},
    {kGlowEffectId, L"Glow Effect Enabled", Kind::Check, Group::Render, &EditorOptions::glow},
};

// The detail lists in the order SelectDetails takes them.
constexpr std::int32_t EditorOptions::*kDetails[] = {&EditorOptions::sceneryDetail, &EditorOptions::coasterDetail,
                                                     &EditorOptions::particleDetail, &EditorOptions::treeDetail};

// The kind test keeps a null member pointer from being followed: asking IsChecked for 1251, a
// track, finds nothing and gives false.
const OptionsControl* Find(int id, Kind kind) {
    const OptionsControl* c = FindOptionsControl(id);
    return c && c->kind == kind ? c : nullptr;
}

}  // namespace

std::span<const OptionsControl> OptionsControls() { return kControls; }

// The result points into the constant table, so it stays valid for the whole run; an unknown
// identifier gives null.
const OptionsControl* FindOptionsControl(int id) {
    for (const OptionsControl& c : kControls)
        if (c.id == id) return &c;
    return nullptr;
}

bool COptionsModel::HasScene() { return Zelta::g_SceneTable != nullptr; }

bool COptionsModel::IsChecked(int id) const {
    const OptionsControl* c = Find(id, Kind::Check);
    return c && m_Options.*c->value != 0;
}

int COptionsModel::Selection(int id) const {
    const OptionsControl* c = Find(id, Kind::List);
    // A stored level of 5 is shown as 2 and -3 as 0, without changing the record. The -1 for an
    // identifier that is no list means "no selection" to a wxChoice.
    return c ? std::clamp(m_Options.*c->value, 0, 2) : -1;
}

int COptionsModel::TrackPosition(int id) const {
    const OptionsControl* c = Find(id, Kind::Track);
    // Rounded, not truncated: 0.29f x 100 is 28.99..., and a bar showing 28 would write 0.28 back
    // the next time any bar moves.
    return c ? static_cast<int>(std::lround(m_Options.*c->speed * 100.0f)) : 0;
}

// Only the glow box depends on another option. Its stored value is kept when antialias goes off;
// just the box is disabled.
bool COptionsModel::IsEnabled(int id) const { return id != kGlowEffectId || m_Options.antialias != 0; }

// True only when the field was written. Without a scene the record stays as it was, so the caller
// has to show the box again.
bool COptionsModel::Click(int id, bool checked) {
    const OptionsControl* c = Find(id, Kind::Check);
    if (!c || !HasScene()) return false;
    m_Options.*c->value = checked ? 1 : 0;
    return true;
}

void COptionsModel::Track(int scroll, int rotation, int zoom) {
    if (m_Refreshing) return;
    const std::pair<float EditorOptions::*, int> bars[] = {{&EditorOptions::scrollSpeed, scroll},
                                                           {&EditorOptions::rotationSpeed, rotation},
                                                           {&EditorOptions::zoomSpeed, zoom}};
    for (const auto& [speed, position] : bars) {
        // Position 29 is stored as 0.29 and 140 as 1.0. TrackPosition's rounding brings 29 back,
        // so moving one bar leaves the other two speeds as they were set.
        m_Options.*speed = static_cast<float>(std::clamp(position, 0, 100) / 100.0);
    }
}

bool COptionsModel::SelectDetails(const std::array<int, 4>& selections) {
    if (!HasScene()) return false;
    // Entry i belongs to kDetails[i]. With {3, -1, 0, 1}, scenery becomes 2, coaster keeps its
    // level, particle becomes 0 and tree 1.
    for (std::size_t i = 0; i < selections.size(); ++i)
        if (selections[i] >= 0) m_Options.*kDetails[i] = std::min(selections[i], 2);
    return true;
}
