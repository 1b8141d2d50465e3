#pragma once
// How menu entities subscribe their per-update handlers: the entity is the delegate's object and
// knows its container, and the registration is the container's, so it ends with the page.
#include <cstdint>

#include "engine/core/EventBits.h"
#include "engine/core/EventManager.h"
#include "engine/core/Process.h"
#include "engine/gui/MenuProcess.h"

namespace Zelta::GUI {

template <auto Handler, class Entity>
void SubscribeUpdate(zeMenuProcess* owner, zeIEventManager* hub, Entity* entity) {
    if (!hub || !owner) return;
    entity->m_Owner = owner;
    zeDelegate delegate;
    delegate.object = entity;
    delegate.function = [](void* self, std::uint32_t) {
        auto* record = static_cast<Entity*>(self);
        if (record->m_Owner) (record->m_Owner->*Handler)(record);
    };
    hub->RegisterEvent(ZE_EVENT_UPDATE, delegate, dynamic_cast<zeIProcess*>(owner), 0, kUnlimitedLifetime, 0.0f, -1,
                       true);
}

}  // namespace Zelta::GUI
