/*
 * Activates a container's menu entities, moves the focus among the controls they produce and
 * spreads a tint through the entity tree. Activation runs in list order and uses the growth of the
 * control list to find the startup entity's own control, so it relies on new controls being
 * appended. Highlighting and selecting share one pass that gives the chosen index its new state
 * and returns the others to default, apart from selected push buttons. Colour travels by virtual
 * calls until it reaches entities that name textures.
 */
#include "engine/gui/MenuProcess.h"

#include <cstring>

#include "engine/core/EventBits.h"
#include "engine/core/EventManager.h"
#include "engine/gui/Control.h"
#include "engine/gui/Page.h"
#include "engine/material/MaterialManager.h"
#include "engine/material/Texture.h"

namespace Zelta::GUI {

// Matching is exact and case-sensitive: "A" and "enter" both give 0, while "a", "Enter" or an
// empty word falls through to -1.
std::int32_t PadCode(const std::string& word) {
    static constexpr struct {
        const char* word;
        std::int32_t code;
    } kCodes[] = {{"A", 0},     {"enter", 0}, {"B", 1},    {"X", 2},  {"Y", 3},
                  {"down", 4},  {"right", 5}, {"left", 6}, {"up", 7}, {"LeftThumbRadial", 16}};
    for (const auto& entry : kCodes)
        if (word == entry.word) return entry.code;
    return -1;
}

zeMenuProcess::zeMenuProcess(zeIEventManager* hub) : m_Hub(hub) {}

zeMenuProcess::~zeMenuProcess() {
    // Entities first: a control record only points at them.
    m_Entities.clear();
    m_Controls.clear();
}

int zeMenuProcess::SetColour(float r, float g, float b, float a) {
    for (auto& entity : m_Entities) entity->SetColour(r, g, b, a);
    return 1;
}

// The index is stored without a range check. With three controls and index 1, controls 0 and 2 go
// to default; an index of -1 matches none, so no control receives the focus state.
int zeMenuProcess::SetStates(std::int32_t index, std::int32_t focusState) {
    m_FocusIndex = index;
    for (std::size_t i = 0; i < m_Controls.size(); ++i) {
        zeMenuControl& record = *m_Controls[i];
        if (!record.m_Control) continue;
        if (static_cast<std::int32_t>(i) == index) {
            record.m_Control->SetState(focusState);
            continue;
        }
        // A selected push button stays selected when the focus moves on.
        auto* button = dynamic_cast<zeMenuButton*>(record.m_Entity);
        // The cast gives null for a null entity or another kind of entity, so those controls are
        // reset even when they are selected.
        if (button && button->m_PushButton && record.m_Control->GetState() == kControlSelected) continue;
        record.m_Control->SetState(kControlDefault);
    }
    return 1;
}

int zeMenuProcess::HighlightControl(std::int32_t index) { return SetStates(index, kControlHighlighted); }

int zeMenuProcess::SelectControl(std::int32_t index) { return SetStates(index, kControlSelected); }

int zeMenuProcess::ActivateEntities() {
    for (auto& entity : m_Entities) {
        std::vector<zeINode*> nodes;
        // If the size is 3 here, the entity's first control lands at index 3; if it is still 3
        // afterwards, the entity made no control and the focus is left alone.
        const std::size_t before = m_Controls.size();
        entity->Activate(this, m_Hub, nullptr, nullptr, &nodes);
        // Only a control can take the focus: the startup entity's own control, which precedes
        // the controls of its nested entities.
        if (!m_StartupEntity.empty() && entity->GetName() == m_StartupEntity && m_Controls.size() > before)
            HighlightControl(static_cast<std::int32_t>(before));
        // With several such entities, the last one activated is the one kept.
        if (entity->GetName() == L"ChangeControl") m_ChangeControl = entity.get();
    }
    return 1;
}

int zeMenuProcess::zeMenuEntity::Activate(zeMenuProcess*, zeIEventManager*, zeIInstance**, zeIControl*,
                                          std::vector<zeINode*>*) {
    return 1;
}

int zeMenuProcess::zeMenuEntity::SetColour(float, float, float, float) { return 1; }

int zeMenuTextured::SetColour(float r, float g, float b, float a) {
    // Without a material manager no texture exists to tint.
    zeIMaterialManager* materials = Material::zeMaterialManager::PeekInstance();
    if (!materials) return 1;
    for (const std::wstring& name : m_Textures)
        if (zeITexture* texture = materials->FindTexture(name)) texture->SetColour(r, g, b, a);
    return 1;
}

int zeMenuGroup::SetColour(float r, float g, float b, float a) {
    for (auto& child : m_Children) child->SetColour(r, g, b, a);
    return 1;
}

int zeMenuProcess::zeMenuButton::SetColour(float r, float g, float b, float a) {
    for (EntityList& state : m_States)
        for (auto& entity : state) entity->SetColour(r, g, b, a);
    return 1;
}

int zeMenuProcess::zeMenuSlider::SetColour(float r, float g, float b, float a) {
    for (auto& entity : m_Default) entity->SetColour(r, g, b, a);
    for (auto& entity : m_Highlighted) entity->SetColour(r, g, b, a);
    return 1;
}

int zeMenuProcess::zeMenuChangePage::Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance**, zeIControl*,
                                              std::vector<zeINode*>*) {
    // Only a page changes pages on its own; the handler is the page's.
    auto* page = dynamic_cast<zePage*>(owner);
    // Outside a page, or without a hub, the entity stays inert, yet activation still answers 1.
    if (!page || !hub) return 1;
    // Set before registration because the handler dereferences it without a null test.
    m_OwnerPage = page;
    zeDelegate delegate;
    delegate.object = this;
    delegate.function = [](void* self, std::uint32_t) {
        auto* entity = static_cast<zeMenuChangePage*>(self);
        entity->m_OwnerPage->OnChangePageEvent(entity);
    };
    hub->RegisterEvent(ZE_EVENT_UPDATE, delegate, page, 0, kUnlimitedLifetime, 0.0f, -1, true);
    return 1;
}

}  // namespace Zelta::GUI
