/*
 * Shows a live integer or float variable as a row of glyphs drawn through an inner picture or
 * static mesh. Creating an instance ties it to its own update event, and each update compares a
 * key of everything the layout depends on with the key left by the last layout, laying out again
 * only on a difference. Key and glyphs both come from the same reduction of the variable to
 * magnitude, sign and one decimal, so a change too small to show costs no new layout. The
 * variables are borrowed, so they must stay alive as long as instances are updated.
 */
#include "engine/gui/Number.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Element.h"
#include "engine/core/EventBits.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/Picture.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/PartInstances.h"
#include "engine/mesh/static/StaticMesh.h"

namespace Zelta::GUI {
namespace {

constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();

// The value laid out: a magnitude, a minus sign and, for a float, its first decimal; a float
// beyond the int range shows the largest int. The variable itself is only read.
struct Shown {
    std::int64_t magnitude = 0;
    bool minus = false;
    int decimal = -1;  // none
};

// The integer wins when both sources are given, and with neither the result is a plain 0.
Shown Read(const std::int32_t* intSource, const float* floatSource) {
    Shown shown;
    if (intSource) {
        // Widened before the sign is flipped: -2147483648 has no positive counterpart in 32 bits,
        // but negates without overflow in 64.
        const std::int64_t value = *intSource;
        shown.minus = value < 0;
        shown.magnitude = value < 0 ? -value : value;
        return shown;
    }
    if (!floatSource) return shown;
    // Set before the early returns, so a float always shows a decimal: not-a-number reads as 0.0
    // and a value beyond the range as 2147483647.0.
    shown.decimal = 0;
    const float value = *floatSource;
    if (std::isnan(value)) return shown;
    shown.minus = value < 0.0f;
    // Compared as a double because the largest int has no exact float form. Infinity is caught
    // here too, before the cast to an integer, which could not hold it.
    const double magnitude = std::fabs(static_cast<double>(value));
    if (magnitude >= static_cast<double>(kLargest)) {
        shown.magnitude = kLargest;
        return shown;
    }
    shown.magnitude = static_cast<std::int64_t>(magnitude);
    // The decimal is cut off, not rounded: 12.75 leaves 0.75, times ten is 7.5, and the digit is
    // 7.
    shown.decimal = static_cast<int>((static_cast<float>(magnitude) - static_cast<float>(shown.magnitude)) * 10.0f);
    shown.decimal = std::clamp(shown.decimal, 0, 9);
    return shown;
}

}  // namespace

int zeNumber::zeBinding::OnUpdate(std::uint32_t) {
    // The number's own events are driven from its instances, so they are dispatched once per bound
    // instance and not at all when there is none.
    owner->Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    const std::optional<zeLayoutKey> now = owner->KeyOf(instance);
    // An instance that cannot be laid out yet has no key. It falls through to Layout, which
    // returns early, and is tried again on each update until it has a group.
    if (now && now == laidOut) return 1;
    owner->Layout(instance);
    // The key is taken afresh because the layout may have changed the element count. Storing the
    // earlier key would make the next update see a difference and lay out again.
    laidOut = owner->KeyOf(instance);
    return 1;
}

std::optional<zeNumber::zeLayoutKey> zeNumber::KeyOf(zeIInstance* instance) const {
    if (!instance || instance->GetGroupCount() < 1) return std::nullopt;
    zeIGroup* group = instance->GetGroup(0);
    if (!group) return std::nullopt;
    const Shown shown = Read(m_IntSource, m_FloatSource);
    return zeLayoutKey{shown.magnitude,     shown.minus,              shown.decimal,
                       m_Spacing,           instance->GetScale()->x,  instance->GetPosition(),
                       group->GetElementCount()};
}

zeNumber::zeNumber(const zeIParameters* descriptor) : zeProcess(descriptor) {
    // With a descriptor of another type m_Inner stays null, and the forwarding methods below
    // answer with 0, null or 1 instead of using it.
    const auto* record = dynamic_cast<const zeDescNumber*>(descriptor);
    if (!record) return;
    m_MaterialName = record->m_MaterialName;
    m_IntSource = record->m_IntSource;
    m_FloatSource = record->m_FloatSource;
    m_Picture = record->m_Picture;
    if (m_Picture != 0)
        m_Inner = zeGUIManager::GetInstance()->CreatePicture(m_Name, m_MaterialName, 0, nullptr);
    else
        m_Inner = Mesh::zeMeshManager::GetInstance()->CreateStaticMesh(m_Name, L"Models\\number.x", m_MaterialName,
                                                                        nullptr, 0, nullptr);
}

zeNumber::~zeNumber() { Dispatch(ZE_EVENT_SHUTDOWN); }

std::int32_t zeNumber::GetInstanceCount() { return m_Inner ? m_Inner->GetInstanceCount() : 0; }
zeIInstance* zeNumber::FindInstance(const std::wstring& name) {
    return m_Inner ? m_Inner->FindInstance(name) : nullptr;
}
zeIInstance* zeNumber::GetInstance(std::int32_t index) { return m_Inner ? m_Inner->GetInstance(index) : nullptr; }
int zeNumber::DeleteInstance(zeIInstance* instance) { return m_Inner ? m_Inner->DeleteInstance(instance) : 1; }
float zeNumber::GetDrawDistance() { return m_Inner ? m_Inner->GetDrawDistance() : 0.0f; }
int zeNumber::SetDrawDistance(float distance) { return m_Inner ? m_Inner->SetDrawDistance(distance) : 1; }
std::int32_t zeNumber::GetMeshGroupCount() { return m_Inner ? m_Inner->GetMeshGroupCount() : 0; }
Mesh::zeIMeshGroup* zeNumber::GetMeshGroup(std::int32_t index) {
    return m_Inner ? m_Inner->GetMeshGroup(index) : nullptr;
}

zeIInstance* zeNumber::CreateInstance(const std::wstring& name, const Vec3& position, const Vec3& size,
                                      const Vec3& rotation, std::int32_t minimumElements) {
    if (!m_Inner) return nullptr;
    zeIInstance* instance = m_Inner->CreateInstance(name, position, size, rotation, minimumElements);
    auto* hub = dynamic_cast<zeIEventManager*>(instance);
    // An instance without an event manager is handed back unbound, so no update will lay it out;
    // the caller would have to call Layout.
    if (!hub) return instance;
    // Each binding is allocated on its own because the delegate keeps its address, which must hold
    // when the vector grows. The empty key differs from any real one, so the first update lays the
    // instance out.
    m_Bindings.push_back(std::make_unique<zeBinding>(zeBinding{this, instance, {}}));
    hub->RegisterEvent(ZE_EVENT_UPDATE, zeDelegate::Make<&zeBinding::OnUpdate>(m_Bindings.back().get()), this, 0,
                       kUnlimitedLifetime, 0.0f, -1, true);
    hub->Dispatch(ZE_EVENT_HOUSEKEEPING);
    return instance;
}

float zeNumber::GetSourceValue() {
    if (m_IntSource) return static_cast<float>(*m_IntSource);
    return m_FloatSource ? *m_FloatSource : 0.0f;
}

// An integer source given -3.7 stores -3 and given not-a-number stores 0. A float source takes the
// value unchanged.
int zeNumber::SetSourceValue(float value) {
    if (m_IntSource) {
        // Beyond the int range (or not a number) the variable takes the nearest value it can hold.
        const double v = std::isnan(value) ? 0.0 : std::trunc(static_cast<double>(value));
        *m_IntSource = static_cast<std::int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
    } else if (m_FloatSource) {
        *m_FloatSource = value;
    }
    return 1;
}

// Built from the right because the digits come off the low end: -12.5 gives 5, 15, 2, 1, 12.
std::vector<int> zeNumber::Cells() const {
    const Shown shown = Read(m_IntSource, m_FloatSource);
    std::vector<int> cells;
    if (shown.decimal >= 0) {
        cells.push_back(shown.decimal);
        cells.push_back(kPointCell);
    }
    std::int64_t value = shown.magnitude;
    // The body runs at least once so that a magnitude of 0 still yields one digit.
    do {
        cells.push_back(static_cast<int>(value % 10));
        value /= 10;
    } while (value > 0);
    if (shown.minus) cells.push_back(kMinusCell);
    return cells;
}

int zeNumber::Layout(zeIInstance* instance) {
    if (!instance || !m_Inner || instance->GetGroupCount() < 1 || m_Inner->GetMeshGroupCount() < 1) return 1;
    zeIGroup* group = instance->GetGroup(0);
    Mesh::zeIMeshGroup* meshGroup = m_Inner->GetMeshGroup(0);
    if (!group || !meshGroup) return 1;
    const std::vector<int> cells = Cells();
    const auto n = static_cast<std::int32_t>(cells.size());
    Mesh::PartInstances::Refill(*instance, *group, meshGroup->GetMeshData(), n);
    const float sx = instance->GetScale()->x;
    // The rightmost character goes first and farthest out. With a spacing of 0.8, a scale of 10
    // and three characters, the positions are 24, 16 and 8, so the leftmost character always sits
    // one gap from the origin and longer numbers grow to the right.
    float x = m_Spacing * sx * static_cast<float>(n);
    const float rowSign = m_Picture != 0 ? -1.0f : 1.0f;
    // Bounded by the group's own count as well, so a refill that yields fewer elements than
    // characters does not run past the end.
    for (std::int32_t i = 0; i < n && i < group->GetElementCount(); ++i) {
        zeIElement* element = group->GetElement(i);
        const int cell = cells[static_cast<std::size_t>(i)];
        // The layout is in pixels (or scene units) already: the instance's scale sizes the
        // glyphs, not the gaps between them.
        element->SetPivotMode(0);
        element->SetElementPosition(x, 0.0f, 0.0f);
        element->SetParameterC(kCell);
        // Column and row of the cell in quarters of the atlas: cell 7 is column 3, row 1, giving
        // 0.75 and 0.25. For a picture the row offset is negated.
        element->SetParameterA(static_cast<float>(cell % 4) * kCell);
        element->SetParameterB(rowSign * static_cast<float>(cell / 4) * kCell);
        x -= m_Spacing * sx;
    }
    instance->UpdateTransform();
    return 1;
}

}  // namespace Zelta::GUI
