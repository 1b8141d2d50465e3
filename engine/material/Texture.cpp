/*
 * Keeps a texture's source details and colour as copied from the descriptor, and announces binding
 * and destruction to subscribers as events.
 */
#include "engine/material/Texture.h"

#include "engine/core/EngineError.h"

namespace Zelta::Material {

zeTexture::zeTexture(const zeIParameters* descriptor) {
    const auto* record = dynamic_cast<const zeDescTexture*>(descriptor);
    if (!record) {
        ShowEngineError(L"Texture constructor error");
        MarkConstructionFailed();
        return;
    }
    m_Name = record->m_Name;
    m_FileNames = record->m_FileNames;
    m_ResourceId = record->m_ResourceId;
    // Only the pointer is copied, so the image must stay alive for as long as something may still
    // load from it.
    m_ImageData = record->m_ImageData;
    m_ImageDataSize = record->m_ImageDataSize;
}

zeTexture::~zeTexture() { Dispatch(ZE_EVENT_SHUTDOWN); }

int zeTexture::Apply(std::uint32_t) {
    Dispatch(ZE_EVENT_RENDER);
    return 1;
}

// Values are stored as given, without clamping to 0..1.
int zeTexture::SetColour(float red, float green, float blue, float alpha) {
    m_Colour[0] = red;
    m_Colour[1] = green;
    m_Colour[2] = blue;
    m_Colour[3] = alpha;
    return 1;
}

}  // namespace Zelta::Material
