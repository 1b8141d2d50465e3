/*
 * Translates between the selected emitter description's record and what the particle pane shows. A
 * table of field rows ties each edit id to a record member, a kind and an enabling group, and
 * reading, formatting, stepping and storing all work from it. Refresh turns the record into a
 * view; Type, StoreChecks, StoreLists and StoreColour write input back, and Step goes through Type
 * so that arrows obey the typed limits. The scene and selection are looked up anew on each call,
 * so no record pointer outlives the call that fetched it.
 */
#include "editor/tools/ParticleEmitterPresenter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <limits>

#include "engine/core/MathHelpers.h"
#include "engine/project/EmitterDescriptionFile.h"
#include "engine/project/EmitterDescriptionRecord.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneRecord.h"
#include "game/core/CurrentScene.h"
#include "sys/math/Math.h"

namespace {

using Record = Zelta::EmitterDescriptionRecord;
using K = ParticleFieldKind;
using G = ParticleFieldGroup;
namespace ids = particle_pane;

// Infinite bounds stand for "no limit", so unbounded fields need no separate flag.
constexpr double kNoLimit = std::numeric_limits<double>::infinity();
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr double kMaxDegrees = 359.9;

// Fills a row with the defaults for a plain decimal field, then lets the kind override step,
// limits and format. The arrows' id is the edit id plus one, for example 1249 for 1248, so that
// number must stay free. Limits and steps are in stored units, not in the units shown.
ParticleFieldSpec Row(int edit, const wchar_t* label, G group, K kind, float& (*number)(Record&),
                      std::int32_t& (*whole)(Record&) = nullptr) {
    ParticleFieldSpec spec{edit, edit + 1, label, group, kind, number, whole, 0.1, -kNoLimit, kNoLimit, "%5.1f"};
    switch (kind) {
        case K::Float: break;
        case K::Integer: spec.step = 1, spec.format = "%d"; break;
        case K::MaxParticles:
            spec.step = 1, spec.minimum = 1, spec.maximum = ids::kMaxParticlesLimit, spec.format = "%d";
            break;
        // The record holds a fraction, so a step of 0.001 moves the displayed percentage by 0.1,
        // and the range 0.001 to 1.0 appears as 0.1 to 100.
        case K::Percent: spec.step = 0.001, spec.minimum = 0.001, spec.maximum = 1.0, spec.format = "%3.1f"; break;
        case K::Angle:
            // The step is a tenth of a degree expressed in radians, because the record stores
            // radians.
            spec.step = kRadiansPerDegree / 10.0, spec.minimum = 0, spec.maximum = 6.2831855, spec.format = "%3.1f";
            break;
        // The lower bound keeps the reciprocal that Type derives from this value finite and no
        // greater than 1.
        case K::Attenuation: spec.minimum = 1.0; break;
    }
    return spec;
}
// Leaves the float accessor null. StoredValue and Type tell whole fields from decimal ones by
// which accessor is set, so a row must have exactly one.
ParticleFieldSpec WholeRow(int edit, const wchar_t* label, G group, K kind, std::int32_t& (*whole)(Record&)) {
    return Row(edit, label, group, kind, nullptr, whole);
}

// Each accessor returns a reference, so one function serves both reading and writing. The lambdas
// capture nothing, which lets them convert to the plain function pointers Row takes.
#define ZE_NUMBER(field) [](Record& r) -> float& { return r.field; }
#define ZE_WHOLE(field) [](Record& r) -> std::int32_t& { return r.field; }

// Labels repeat between groups ("Start Min" appears under light, scale and both fades), so rows
// are told apart by edit id alone. The third argument names the setting that enables the row
// through FieldEnabled. A new row also needs its id in the dialog's builder before a box appears
// for it.
std::vector<ParticleFieldSpec> MakeFields() {
    return {
        // Size
        Row(1248, L"Width", G::Always, K::Float, ZE_NUMBER(m_Width)),
        Row(1251, L"Height", G::Always, K::Float, ZE_NUMBER(m_Height)),
        Row(1254, L"Depth", G::Always, K::Float, ZE_NUMBER(m_Depth)),
        Row(1321, L"Pos X", G::Always, K::Float, ZE_NUMBER(m_Position.x)),
        Row(1324, L"Pos Y", G::Always, K::Float, ZE_NUMBER(m_Position.y)),
        Row(1327, L"Pos Z", G::Always, K::Float, ZE_NUMBER(m_Position.z)),
        Row(1330, L"Yaw", G::Always, K::Angle, ZE_NUMBER(m_Yaw)),
        Row(1333, L"Pitch", G::Always, K::Angle, ZE_NUMBER(m_Pitch)),
        Row(1336, L"Roll", G::Always, K::Angle, ZE_NUMBER(m_Roll)),
        // Distribution
        Row(1260, L"Spout Dist", G::Always, K::Float, ZE_NUMBER(m_SpoutDistance)),
        WholeRow(1257, L"Max Particles", G::Always, K::MaxParticles, ZE_WHOLE(m_MaxParticles)),
        Row(1263, L"Hotspot %", G::Always, K::Percent, ZE_NUMBER(m_HotspotFraction)),
        Row(1268, L"Hotspot", G::Always, K::Float, ZE_NUMBER(m_Hotspot)),
        Row(1271, L"Falloff", G::Always, K::Float, ZE_NUMBER(m_Falloff)),
        Row(1274, L"Variance", G::Always, K::Float, ZE_NUMBER(m_Variance)),
        WholeRow(1279, L"# of Bursts", G::Always, K::Integer, ZE_WHOLE(m_BurstCount)),
        Row(1282, L"Burst Interval", G::Always, K::Float, ZE_NUMBER(m_BurstInterval)),
        WholeRow(1285, L"# of Particles", G::Always, K::Integer, ZE_WHOLE(m_ParticlesPerBurst)),
        // Light
        Row(1412, L"Attenuation", G::Light, K::Attenuation, ZE_NUMBER(m_Attenuation)),
        Row(1387, L"Start Min", G::Light, K::Float, ZE_NUMBER(m_LightStartMin)),
        Row(1390, L"Start Max", G::Light, K::Float, ZE_NUMBER(m_LightStartMax)),
        Row(1396, L"End Min", G::Light, K::Float, ZE_NUMBER(m_LightEndMin)),
        Row(1393, L"End Max", G::Light, K::Float, ZE_NUMBER(m_LightEndMax)),
        // Scale
        Row(1294, L"Start Min", G::Always, K::Float, ZE_NUMBER(m_ScaleStartMin)),
        Row(1297, L"Start Max", G::Always, K::Float, ZE_NUMBER(m_ScaleStartMax)),
        Row(1303, L"Inc", G::Always, K::Float, ZE_NUMBER(m_ScaleIncrement)),
        Row(1300, L"Target", G::Always, K::Float, ZE_NUMBER(m_ScaleTarget)),
        // Animation
        Row(1307, L"FPS", G::Animation, K::Float, ZE_NUMBER(m_AnimationFps)),
        Row(1310, L"% Start Min", G::Animation, K::Percent, ZE_NUMBER(m_AnimationStartMin)),
        Row(1313, L"% Start Max", G::Animation, K::Percent, ZE_NUMBER(m_AnimationStartMax)),
        // Fade
        Row(1342, L"Start Min", G::FadeIn, K::Float, ZE_NUMBER(m_FadeInStartMin)),
        Row(1345, L"Start Max", G::FadeIn, K::Float, ZE_NUMBER(m_FadeInStartMax)),
        Row(1351, L"End Min", G::FadeIn, K::Float, ZE_NUMBER(m_FadeInEndMin)),
        Row(1348, L"End Max", G::FadeIn, K::Float, ZE_NUMBER(m_FadeInEndMax)),
        Row(1356, L"Start Min", G::FadeOut, K::Float, ZE_NUMBER(m_FadeOutStartMin)),
        Row(1359, L"Start Max", G::FadeOut, K::Float, ZE_NUMBER(m_FadeOutStartMax)),
        Row(1365, L"End Min", G::FadeOut, K::Float, ZE_NUMBER(m_FadeOutEndMin)),
        Row(1362, L"End Max", G::FadeOut, K::Float, ZE_NUMBER(m_FadeOutEndMax)),
        // Options
        Row(1371, L"Wind Distance", G::Always, K::Float, ZE_NUMBER(m_WindDistance)),
        Row(1374, L"Wind Strength", G::Always, K::Float, ZE_NUMBER(m_WindStrength)),
        WholeRow(1377, L"Damage Inc", G::Always, K::Integer, ZE_WHOLE(m_DamageIncrement)),
    };
}

#undef ZE_NUMBER
#undef ZE_WHOLE

// A double holds each 32-bit integer and each float exactly, so nothing is lost before stepping or
// formatting.
double StoredValue(const ParticleFieldSpec& spec, Record& d) {
    return spec.whole ? static_cast<double>(spec.whole(d)) : static_cast<double>(spec.number(d));
}

// The text an edit box shows for a stored value.
std::wstring Display(const ParticleFieldSpec& spec, double stored) {
    // Converts from stored units to shown ones, the reverse of what Type does: a fraction of 0.25
    // reads 25.0 percent, and 1.5708 radians read 90.0 degrees.
    switch (spec.kind) {
        case K::Integer:
        case K::MaxParticles: return std::to_wstring(static_cast<std::int64_t>(stored));
        case K::Percent: return FormatField(spec.format, stored * 100.0);
        case K::Angle: return FormatField(spec.format, stored / kRadiansPerDegree);
        default: return FormatField(spec.format, stored);
    }
}

// Forward (0, 0, 1) and up (0, 1, 0) turned by the yaw, pitch and roll as given.
void TurnAxes(Record& d) {
    // Starts from the unturned axes each time, so the result depends on the three angles alone and
    // repeated edits build up no rounding error.
    Zelta::Mat4 turn;
    sys::math::MatrixRotationYawPitchRoll(&turn, d.m_Yaw, d.m_Pitch, d.m_Roll);
    Zelta::Vec3 forward(0, 0, 1), up(0, 1, 0);
    Zelta::Vec3TransformNormal(forward, turn);
    Zelta::Vec3TransformNormal(up, turn);
    d.m_Forward = forward;
    d.m_Up = up;
}

// Modes enable their fields for any value but 0, even one the list cannot show, whereas the light
// fields need exactly 1.
bool FieldEnabled(ParticleFieldGroup group, const Record& d) {
    switch (group) {
        case G::Animation: return d.m_AnimationMode != 0;
        case G::FadeIn: return d.m_FadeInMode != 0;
        case G::FadeOut: return d.m_FadeOutMode != 0;
        case G::Light: return d.m_EmitLight == 1;
        default: return true;
    }
}

// For settings whose stored number is also the list index. With a count of 8, the values 0 to 7
// pass through, and 8 or a negative number gives -1, no selection.
int ItemOf(std::int32_t value, std::int32_t count) { return value >= 0 && value < count ? value : -1; }

}  // namespace

ParticleEmitterPresenter::ParticleEmitterPresenter(SceneSource scene) : m_Scene(std::move(scene)) {}

// An empty source falls back to the editor's current scene. The result may be null and callers
// have to test it.
Zelta::SceneRecord* ParticleEmitterPresenter::Scene() const { return m_Scene ? m_Scene() : CurrentScene(); }

// Built on first use and not altered afterwards, which keeps the pointers returned by FieldOf
// valid.
const std::vector<ParticleFieldSpec>& ParticleEmitterPresenter::Fields() {
    static const std::vector<ParticleFieldSpec> fields = MakeFields();
    return fields;
}

// Accepts the id of the edit box or of its arrows and returns null for others. Type narrows this
// to edit ids, while Step takes either.
const ParticleFieldSpec* ParticleEmitterPresenter::FieldOf(int id) {
    for (const ParticleFieldSpec& spec : Fields())
        if (spec.edit == id || spec.spin == id) return &spec;
    return nullptr;
}

double ParticleEmitterPresenter::ReadNumber(const std::wstring& text, bool whole) {
    // The leading number of the text, as the C runtime's conversions read it; nothing is 0.
    double value = 0;
    // Characters are dropped from the end until the rest parses: "12abc" shrinks to "12" and gives
    // 12, while "abc" shrinks to nothing and gives 0. A half-typed number therefore still has a
    // value.
    std::wstring prefix = text;
    // Cut the text down to its longest leading part that reads as one number.
    while (!prefix.empty() && !ParseField(prefix, value)) prefix.pop_back();
    // Infinity and NaN also count as 0, so they cannot reach the record.
    if (prefix.empty() || !std::isfinite(value)) return 0;
    if (whole) {
        // Drops the fraction towards zero, 2.9 giving 2 and -2.9 giving -2. The clamp has to come
        // before the caller's cast, because converting an out-of-range double to an integer is
        // undefined.
        value = std::trunc(value);
        value = std::clamp(value, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                           static_cast<double>(std::numeric_limits<std::int32_t>::max()));
    }
    return value;
}

Zelta::EmitterDescriptionRecord* ParticleEmitterPresenter::Selected() const {
    Zelta::SceneRecord* scene = Scene();
    if (!scene) return nullptr;
    const std::int32_t index = scene->selectedEmitterDescription;
    // The index is checked on every call, since the list can be empty or shorter than the
    // selection suggests. The entry itself can be null too, so a valid index still does not
    // promise a record.
    if (index < 0 || static_cast<std::size_t>(index) >= scene->emitterDescriptions.size()) return nullptr;
    return scene->emitterDescriptions[static_cast<std::size_t>(index)];
}

ParticlePaneView ParticleEmitterPresenter::Refresh() const {
    ParticlePaneView view;
    const Zelta::SceneRecord* scene = Scene();
    if (!scene) return view;
    view.hasScene = true;
    // A null entry keeps its row with an empty name; skipping it would shift the rows against the
    // scene's indices.
    for (const Record* d : scene->emitterDescriptions) view.descriptions.push_back(d ? d->m_Name : std::wstring());
    Record* d = Selected();
    // Without a selection the item just past the last description is shown, the same index that
    // ChooseDescription takes as the request to add one.
    view.descriptionItem = d ? scene->selectedEmitterDescription : static_cast<int>(view.descriptions.size());

    // Emptied and disabled unless the selection fills them.
    for (const ParticleFieldSpec& spec : Fields()) view.fields[spec.edit] = {};
    for (int id : ids::kLists) view.lists[id] = {};
    for (int id : ids::kChecks) view.checks[id] = {};
    for (int id : ids::kColours) view.colours[id] = {};
    // The default entries made above are already in the view, so the pane is emptied instead of
    // keeping the previous record's values.
    if (!d) return view;

    for (const ParticleFieldSpec& spec : Fields()) {
        ParticleFieldView& field = view.fields[spec.edit];
        field.enabled = FieldEnabled(spec.group, *d);
        // A disabled field keeps empty text, although its number stays in the record and returns
        // when the group is enabled again.
        if (field.enabled) field.text = Display(spec, StoredValue(spec, *d));
    }
    // A disabled list loses its items as well as its selection, and the resulting -1 tells
    // StoreLists to keep the stored value.
    auto list = [&](int id, std::vector<std::wstring> items, int selection, bool enabled = true) {
        view.lists[id] = {enabled, enabled ? std::move(items) : std::vector<std::wstring>{}, enabled ? selection : -1};
    };
    list(ids::kCoreShape, {L"Cube Emitter", L"Spherical Emitter"}, CoreShapeItem(d->m_CoreShape));
    list(ids::kPlacement,
         {L"Random In Emitter", L"Random At Parent", L"Reassemble In Emitter", L"Reassemble At Parent",
          L"Center In Emitter", L"Center At Parent", L"Circular In Emitter", L"Circular At Parent"},
         ItemOf(d->m_Placement, 8));
    list(ids::kAnimationMode,
         {L"Animation Inactive", L"Animation Frames", L"Animation Slide Right", L"Animation Slide Down"},
         AnimationItem(d->m_AnimationMode));
    std::vector<std::wstring> meshes;
    for (const Zelta::MeshDesc* mesh : scene->meshDescs) meshes.push_back(mesh ? mesh->m_Name : std::wstring());
    // Counted before "Unassigned" is appended, so the count is also that entry's index. With five
    // meshes, -1 and 5 both select item 5, while 6 selects nothing.
    const auto meshCount = static_cast<std::int32_t>(meshes.size());
    meshes.push_back(ids::kUnassigned);
    // -1 and the count both name "Unassigned"; anything further stands for no entry.
    const int meshItem = d->m_ParticleMesh == -1 ? meshCount : ItemOf(d->m_ParticleMesh, meshCount + 1);
    list(ids::kParticleMesh, std::move(meshes), meshItem);
    list(ids::kFadeInMode, {L"No Fade", L"Fade In By Time", L"Fade In By Animation Percent"},
         ItemOf(d->m_FadeInMode, 3));
    list(ids::kFadeOutMode, {L"No Fade", L"Fade Out By Time", L"Fade Out By Animation Percent"},
         FadeOutItem(d->m_FadeOutMode));
    list(ids::kAIController, {L"None", L"Fire Weapon"}, AIControllerItem(d->m_AIController));
    // One flag governs the process list and the four colours here, in agreement with FieldEnabled
    // for the light values.
    const bool light = d->m_EmitLight == 1;
    list(ids::kLightMode, {L"No Change", L"By Time", L"By Animation Percent"}, ItemOf(d->m_LightMode, 3), light);

    auto check = [&](int id, bool on) { view.checks[id] = {true, on}; };
    check(ids::kGravity, d->m_Gravity == 1);
    check(ids::kSync, d->m_Sync == 1);
    // Each termination box is one bit: a stored 5 is 1 + 4 and ticks "Anim End" and "Blw Grnd".
    check(ids::kAnimEnd, (d->m_Termination & 1u) != 0);
    check(ids::kFadeOutEnd, (d->m_Termination & 2u) != 0);
    check(ids::kBelowGround, (d->m_Termination & 4u) != 0);
    check(ids::kEmitLight, light);
    check(ids::kDontDelete, d->m_DontDelete == 1);
    check(ids::kBind, d->m_Bind == 1);
    // The two radio states are opposites of a single field, so one of them is on whatever number
    // is stored.
    check(ids::kEmitterPosition, d->m_UseEmitterPosition == 1);
    check(ids::kParticlePosition, d->m_UseEmitterPosition != 1);

    // Must keep the order of ids::kColours, because the loop matches swatch and colour by
    // position.
    const Zelta::Vec3* colours[] = {&d->m_LightColourStartMin, &d->m_LightColourStartMax, &d->m_LightColourEndMin,
                                    &d->m_LightColourEndMax};
    for (std::size_t i = 0; i < ids::kColours.size(); ++i) {
        const Zelta::Vec3& c = *colours[i];
        view.colours[ids::kColours[i]] = {light, light, light ? SwatchOf(c.x, c.y, c.z) : SwatchColour{}};
    }
    return view;
}

bool ParticleEmitterPresenter::ChooseDescription(int item) {
    Zelta::SceneRecord* scene = Scene();
    if (!scene || g_bRefreshingDialogs) return false;
    const auto count = static_cast<int>(scene->emitterDescriptions.size());
    // The add item is always taken: it shows as chosen whenever nothing is selected.
    if (Selected() && item == scene->selectedEmitterDescription) return false;
    // With three descriptions, items 0 to 2 select, 3 adds a new one, and -1 or 4 is refused. True
    // tells the dialog to refill itself; choosing the current description again returns false and
    // avoids that work.
    if (item >= 0 && item < count) {
        scene->selectedEmitterDescription = item;
    } else if (item == count) {
        Zelta::AddEmitterDescription(*scene);
    } else {
        return false;
    }
    return true;
}

void ParticleEmitterPresenter::Rename(const std::wstring& typed) {
    if (g_bRefreshingDialogs) return;
    // Nothing is reported back, so the dialog does not refill while the name is being edited.
    if (Record* d = Selected()) d->m_Name = AddEntryList::RenameText(typed);
}

void ParticleEmitterPresenter::Type(int edit, const std::wstring& text) {
    Record* d = Selected();
    const ParticleFieldSpec* spec = FieldOf(edit);
    // FieldOf also finds rows by the arrows' id, hence the last test: text is accepted only for
    // the edit box itself.
    if (g_bRefreshingDialogs || !d || !spec || spec->edit != edit) return;
    const double typed = ReadNumber(text, spec->whole != nullptr);
    // Converting a double beyond the float range is undefined, so very large input is held at the
    // largest float.
    const auto asFloat = [](double v) { return static_cast<float>(std::clamp(v, -double(FLT_MAX), double(FLT_MAX))); };
    switch (spec->kind) {
        case K::Float: spec->number(*d) = asFloat(typed); break;
        case K::Integer: spec->whole(*d) = static_cast<std::int32_t>(typed); break;
        case K::MaxParticles:
            // Emitters are made only with 1 … 4096 particles.
            spec->whole(*d) = static_cast<std::int32_t>(std::clamp(typed, 1.0, double(ids::kMaxParticlesLimit)));
            break;
        // Typed percentages are limited before being scaled: 50 becomes 0.5, while 0 or empty text
        // becomes 0.1 percent, stored as 0.001.
        case K::Percent: spec->number(*d) = static_cast<float>(std::clamp(typed, 0.1, 100.0)) / 100.0f; break;
        case K::Angle:
            spec->number(*d) = static_cast<float>(std::clamp(typed, 0.0, kMaxDegrees)) * kRadiansPerDegree;
            // The record keeps forward and up vectors beside the angles, and they would go stale
            // if an angle changed without this call.
            TurnAxes(*d);
            break;
        case K::Attenuation:
            spec->number(*d) = asFloat(std::max(typed, 1.0));
            // Depends on the limited value stored just above, which is at least 1, so the division
            // cannot be by zero. An attenuation of 4 gives 0.25.
            d->m_AttenuationCoefficients.x = 1.0f / spec->number(*d);
            break;
    }
}

std::optional<std::wstring> ParticleEmitterPresenter::Step(int id, int delta) {
    Record* d = Selected();
    const ParticleFieldSpec* spec = FieldOf(id);
    // No value tells the caller that nothing was stepped, as opposed to an empty text.
    if (!d || !spec) return std::nullopt;
    const double value = UpDownStep(StoredValue(*spec, *d), delta, spec->step, spec->minimum, spec->maximum);
    // The record receives the displayed, rounded number and not the exact step: for a field with
    // one decimal, 1.36 is shown as 1.4 and stored as 1.4.
    std::wstring text = Display(*spec, value);
    // Writing the buddy's text stores the value through the typed rules.
    Type(spec->edit, text);
    return text;
}

bool ParticleEmitterPresenter::StoreChecks(const std::map<int, bool>& checked) {
    Record* d = Selected();
    if (g_bRefreshingDialogs || !d) return false;
    const auto on = [&](int id) {
        // An id missing from the map counts as off, so callers must pass the state of all the
        // boxes, not only the one that changed.
        const auto it = checked.find(id);
        return it != checked.end() && it->second;
    };
    d->m_Gravity = on(ids::kGravity) ? 1 : 0;
    d->m_Sync = on(ids::kSync) ? 1 : 0;
    d->m_EmitLight = on(ids::kEmitLight) ? 1 : 0;
    // Rebuilt from nothing, so clearing a box clears its bit. "Anim End" with "Blw Grnd" gives 1 +
    // 4 = 5.
    d->m_Termination =
        (on(ids::kAnimEnd) ? 1u : 0u) | (on(ids::kFadeOutEnd) ? 2u : 0u) | (on(ids::kBelowGround) ? 4u : 0u);
    // Only the emitter button is read; the particle button is its opposite and needs no field of
    // its own.
    d->m_UseEmitterPosition = on(ids::kEmitterPosition) ? 1 : 0;
    d->m_DontDelete = on(ids::kDontDelete) ? 1 : 0;
    d->m_Bind = on(ids::kBind) ? 1 : 0;
    return true;
}

bool ParticleEmitterPresenter::StoreLists(const std::map<int, int>& items) {
    Record* d = Selected();
    Zelta::SceneRecord* scene = Scene();
    if (g_bRefreshingDialogs || !d || !scene) return false;
    const auto item = [&](int id) {
        const auto it = items.find(id);
        return it == items.end() ? -1 : it->second;
    };
    // An absent value leaves the field untouched. That preserves the light process while its list
    // is emptied, and also stored numbers that match no list entry.
    const auto store = [](std::int32_t& field, std::optional<std::int32_t> value) {
        if (value) field = *value;
    };
    const auto within = [](int i, int count) -> std::optional<std::int32_t> {
        if (i >= 0 && i < count) return i;
        return std::nullopt;
    };
    store(d->m_CoreShape, CoreShapeOf(item(ids::kCoreShape)));
    store(d->m_Placement, within(item(ids::kPlacement), 8));
    store(d->m_AnimationMode, AnimationModeOf(item(ids::kAnimationMode)));
    const auto meshCount = static_cast<int>(scene->meshDescs.size());
    // Any item past the last mesh means "Unassigned" and is stored as -1: with five meshes, item 5
    // gives -1. No selection keeps the present mesh.
    if (const int mesh = item(ids::kParticleMesh); mesh >= 0) d->m_ParticleMesh = mesh < meshCount ? mesh : -1;
    store(d->m_FadeInMode, within(item(ids::kFadeInMode), 3));
    store(d->m_FadeOutMode, FadeOutModeOf(item(ids::kFadeOutMode)));
    store(d->m_AIController, AIControllerOf(item(ids::kAIController)));
    store(d->m_LightMode, within(item(ids::kLightMode), 3));
    return true;
}

void ParticleEmitterPresenter::StoreColour(int id, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    Record* d = Selected();
    if (!d) return;
    // An id that is none of the four swatches yields null and the call changes nothing.
    Zelta::Vec3* colour = id == ids::kColourStartMin   ? &d->m_LightColourStartMin
                          : id == ids::kColourStartMax ? &d->m_LightColourStartMax
                          : id == ids::kColourEndMin   ? &d->m_LightColourEndMin
                          : id == ids::kColourEndMax   ? &d->m_LightColourEndMax
                                                       : nullptr;
    // Bytes are scaled to the range 0 to 1 that the record holds, so 255 becomes 1.0 and 51
    // becomes 0.2.
    if (colour) *colour = Zelta::Vec3(red / 255.0f, green / 255.0f, blue / 255.0f);
}

// The list shows the two shapes in the opposite order to their stored numbers: 1 is item 0 and 0
// is item 1. CoreShapeOf is the inverse, so the two must change together.
int ParticleEmitterPresenter::CoreShapeItem(std::int32_t shape) { return shape == 1 ? 0 : shape == 0 ? 1 : -1; }
std::optional<std::int32_t> ParticleEmitterPresenter::CoreShapeOf(int item) {
    if (item == 0) return 1;
    if (item == 1) return 0;
    return std::nullopt;
}

namespace {
// Position is the list item and content is the stored number, so "Animation Frames", item 1, is
// stored as 3. Reordering the list texts in Refresh requires the same change here.
constexpr std::int32_t kAnimationModes[] = {0, 3, 1, 2};  // by list item
// The stored numbers 1 and 2 have no item, so a record holding one shows no selection and keeps
// its number until the user picks an entry.
constexpr std::int32_t kFadeOutModes[] = {0, 3, 4};
constexpr std::int32_t kAIControllers[] = {-1, 103};

// Finds the item for a stored number by linear search, giving -1 when there is none. The array
// length is deduced, so a longer table needs no change here.
template <std::size_t N>
int ItemIn(const std::int32_t (&values)[N], std::int32_t value) {
    for (std::size_t i = 0; i < N; ++i)
        if (values[i] == value) return static_cast<int>(i);
    return -1;
}
template <std::size_t N>
std::optional<std::int32_t> ValueAt(const std::int32_t (&values)[N], int item) {
    // Negative items are refused before the cast to an unsigned type. Returning no value rather
    // than a default is what lets StoreLists keep the old number.
    if (item < 0 || static_cast<std::size_t>(item) >= N) return std::nullopt;
    return values[item];
}
}  // namespace

// Each pair below reads one table in both directions, so they cannot drift apart: mode 3 gives
// item 1, and item 1 gives mode 3 again.
int ParticleEmitterPresenter::AnimationItem(std::int32_t mode) { return ItemIn(kAnimationModes, mode); }
std::optional<std::int32_t> ParticleEmitterPresenter::AnimationModeOf(int item) {
    return ValueAt(kAnimationModes, item);
}
int ParticleEmitterPresenter::FadeOutItem(std::int32_t mode) { return ItemIn(kFadeOutModes, mode); }
std::optional<std::int32_t> ParticleEmitterPresenter::FadeOutModeOf(int item) { return ValueAt(kFadeOutModes, item); }
int ParticleEmitterPresenter::AIControllerItem(std::int32_t controller) { return ItemIn(kAIControllers, controller); }
std::optional<std::int32_t> ParticleEmitterPresenter::AIControllerOf(int item) { return ValueAt(kAIControllers, item); }
