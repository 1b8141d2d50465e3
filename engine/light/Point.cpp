#include "engine/light/Point.h"

#include "engine/core/EngineError.h"
#include "engine/light/DescPoint.h"
#include "engine/light/LightManager.h"
#include "engine/light/LightMap.h"

namespace Zelta::Light {

zePoint::zePoint(const zeIParameters* descriptor) {
    const auto* record = dynamic_cast<const zeDescPoint*>(descriptor);
    if (!record) {
        ShowEngineError(L"Point constructor error");
        MarkConstructionFailed();
        return;
    }
    m_Name = record->m_Name;
    m_Colour = record->m_Colour;
    m_Attenuation = record->m_Attenuation;
}

zePoint::~zePoint() {
    // The light map keeps a pointer to its key light: it must not outlive the light.
    if (zeLightManager* manager = zeLightManager::PeekInstance())
        if (zeILightMap* map = manager->GetLightMap()) map->RemoveLight(this);
    Dispatch(ZE_EVENT_SHUTDOWN);
}

int zePoint::SetColour(float red, float green, float blue, float alpha) {
    m_Colour = {red, green, blue, alpha};
    return 1;
}

}  // namespace Zelta::Light
