/*
 * Binds a new material's drawing and shadow map handlers to a hub at the place of the old
 * material's entries, removing those first if asked. A material that is not a zeMaterial registers
 * nothing, though the old pair is still dropped.
 */
#include "engine/mesh/MaterialEntries.h"

#include <vector>

#include "engine/core/EventBits.h"
#include "engine/core/EventEntry.h"
#include "engine/core/EventManager.h"
#include "engine/material/Material.h"

namespace Zelta::Mesh {

void SwapMaterialEntries(zeEventManager& hub, zeIMaterial* old, zeIMaterial* material, bool replace,
                         std::int32_t fallback) {
    auto* oldProcess = dynamic_cast<zeIProcess*>(old);
    const auto& active = hub.GetActiveEntries();
    std::int32_t position = fallback;
    std::vector<zeIEventEntry*> found;
    // Entries are collected before any is unregistered, so the walk never runs over a changing
    // list. With the old pair at 3 and 4, the new pair asks for 3 and 4.
    for (std::size_t i = 0; i < active.size() && found.size() < 2; ++i)
        if (active[i]->GetProcess() == oldProcess) {
            if (found.empty()) position = static_cast<std::int32_t>(i);
            found.push_back(active[i]);
        }
    if (replace)
        for (zeIEventEntry* entry : found) hub.UnregisterEvent(entry, 1);
    auto* process = dynamic_cast<zeIProcess*>(material);
    if (auto* concrete = dynamic_cast<Material::zeMaterial*>(material)) {
        constexpr float kUnlimited = -1.0f;
        hub.RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&Material::zeMaterial::OnRender>(concrete), process, 0,
                          kUnlimited, 0.0f, position, true);
        // A negative place stays -1; adding one would turn it into 0, a real place.
        hub.RegisterEvent(ZE_EVENT_RENDER_SHADOW_MAP, zeDelegate::Make<&Material::zeMaterial::OnShadowMap>(concrete),
                          process, 0, kUnlimited, 0.0f, position < 0 ? -1 : position + 1, true);
    }
    hub.Dispatch(ZE_EVENT_HOUSEKEEPING);
}

}  // namespace Zelta::Mesh
