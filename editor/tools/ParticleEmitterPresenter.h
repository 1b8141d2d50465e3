#pragma once
// The particle pane's dialog without a window: its 41 value fields as one table, what a refresh
// shows from the current scene's emitter descriptions, and what each control's change writes into
// the selected description. Every handler finds the scene afresh and keeps no copy of it; running
// emitters read the same records, so an edit reaches them without a rebuild.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "editor/tools/ToolKit.h"

namespace Zelta {
struct EmitterDescriptionRecord;
struct SceneRecord;
}  // namespace Zelta

namespace particle_pane {
// Lists.
enum : int {
    kDescriptions = 1243,
    kCoreShape = 1245,
    kPlacement = 1287,
    kAnimationMode = 1315,
    kParticleMesh = 1317,
    kFadeInMode = 1353,
    kFadeOutMode = 1367,
    kAIController = 1381,
    kLightMode = 1400,
};
// Check boxes and radio buttons.
enum : int {
    kGravity = 1288,
    kDontDelete = 1291,
    kBind = 1338,
    kSync = 1383,
    kAnimEnd = 1398,
    kFadeOutEnd = 1399,
    kEmitLight = 1402,
    kBelowGround = 1414,
    kParticlePosition = 1924,
    kEmitterPosition = 1925,
};
// The light colour buttons: start min, start max, end min, end max.
enum : int { kColourStartMin = 1379, kColourStartMax = 1405, kColourEndMin = 1407, kColourEndMax = 1409 };
inline constexpr std::array<int, 8> kLists{kCoreShape,  kPlacement,   kAnimationMode, kParticleMesh,
                                           kFadeInMode, kFadeOutMode, kAIController,  kLightMode};
inline constexpr std::array<int, 10> kChecks{kGravity,   kSync,       kAnimEnd, kFadeOutEnd,       kBelowGround,
                                             kEmitLight, kDontDelete, kBind,    kParticlePosition, kEmitterPosition};
inline constexpr std::array<int, 4> kColours{kColourStartMin, kColourStartMax, kColourEndMin, kColourEndMax};
inline constexpr const wchar_t* kAddDescription = L"<Add Emitter Description>";
inline constexpr const wchar_t* kUnassigned = L"Unassigned";
// The most particles an emitter is made with.
inline constexpr std::int32_t kMaxParticlesLimit = 4096;
}  // namespace particle_pane

// How a field is shown, stepped and stored.
enum class ParticleFieldKind {
    Float,         // "%5.1f", step 0.1, stored as typed
    Integer,       // "%d", step 1, stored as typed
    MaxParticles,  // an integer held to 1 … 4096, typed or stepped
    Percent,       // a fraction shown x 100 ("%3.1f"), typed 0.1 … 100, stepped 0.001 … 1
    Angle,         // radians shown in degrees ("%3.1f"), typed 0 … 359.9, stepped 0 … 2 pi
    Attenuation,   // at least 1; the first attenuation coefficient follows as 1 / value
};
// Which setting of the description enables a field.
enum class ParticleFieldGroup { Always, Animation, FadeIn, FadeOut, Light };

struct ParticleFieldSpec {
    int edit, spin;
    const wchar_t* label;
    ParticleFieldGroup group;
    ParticleFieldKind kind;
    // The stored field: one of the two.
    float& (*number)(Zelta::EmitterDescriptionRecord&);
    std::int32_t& (*whole)(Zelta::EmitterDescriptionRecord&);
    // The up-down's step and limits in stored units, and the display format.
    double step, minimum, maximum;
    const char* format;
};

struct ParticleFieldView {
    bool enabled = false;
    std::wstring text;
};
struct ParticleListView {
    bool enabled = false;
    std::vector<std::wstring> items;
    int selection = -1;  // -1 none
};
struct ParticleCheckView {
    bool enabled = false, checked = false;
};
struct ParticleColourView {
    bool enabled = false;
    bool painted = false;  // false: the button shows no colour of its own
    SwatchColour colour;
};

// What the dialog shows after a refresh. Without a scene nothing is filled (hasScene false) and
// the controls keep what they show.
struct ParticlePaneView {
    bool hasScene = false;
    std::vector<std::wstring> descriptions;   // list 1243 before its add item
    int descriptionItem = -1;                 // the chosen item: the add item (= count) for none
    std::map<int, ParticleFieldView> fields;  // by edit id
    std::map<int, ParticleListView> lists;
    std::map<int, ParticleCheckView> checks;
    std::map<int, ParticleColourView> colours;
};

class ParticleEmitterPresenter {
public:
    using SceneSource = std::function<Zelta::SceneRecord*()>;
    // Without a source the current scene of g_SceneTable.
    explicit ParticleEmitterPresenter(SceneSource scene = {});

    // The 41 edit/up-down pairs in the dialog's order.
    static const std::vector<ParticleFieldSpec>& Fields();
    // The field of edit or up-down `id`; null for another control.
    static const ParticleFieldSpec* FieldOf(int id);
    // A typed text read as a number: its leading number, 0 for text that starts with none.
    static double ReadNumber(const std::wstring& text, bool whole);

    ParticlePaneView Refresh() const;

    // The selected description, or null (no scene, nothing selected, a stale index).
    Zelta::EmitterDescriptionRecord* Selected() const;

    // List 1243's choice of `item`: a description becomes the selection, the add item adds one.
    // True when the dialog must refresh.
    bool ChooseDescription(int item);
    // Text typed into list 1243's edit field renames the selected description (at most 49).
    void Rename(const std::wstring& typed);
    // Text typed into edit box `edit`, stored by the field's rules.
    void Type(int edit, const std::wstring& text);
    // An up-down click (up is -1) on the field of `id` (its spin or its edit): the new value is
    // stored and its text, as the edit box then shows it, returned; nothing without a selection.
    std::optional<std::wstring> Step(int id, int delta);
    // Every check box's and radio button's state, as the dialog reads them all at once.
    // True when the dialog must refresh.
    bool StoreChecks(const std::map<int, bool>& checked);
    // Every list's current item (-1 none). True when the dialog must refresh.
    bool StoreLists(const std::map<int, int>& items);
    // A colour chosen for button `id`, bytes 0 … 255.
    void StoreColour(int id, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

    // The list items each stored value shows (-1 none) and back (nullopt: leave the field).
    static int CoreShapeItem(std::int32_t shape);
    static std::optional<std::int32_t> CoreShapeOf(int item);
    static int AnimationItem(std::int32_t mode);
    static std::optional<std::int32_t> AnimationModeOf(int item);
    static int FadeOutItem(std::int32_t mode);
    static std::optional<std::int32_t> FadeOutModeOf(int item);
    static int AIControllerItem(std::int32_t controller);
    static std::optional<std::int32_t> AIControllerOf(int item);

private:
    Zelta::SceneRecord* Scene() const;

    SceneSource m_Scene;
};
