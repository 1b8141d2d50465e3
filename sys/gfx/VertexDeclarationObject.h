#pragma once
// A validated vertex declaration with each element placed on its attribute slot.
#include <vector>

#include "sys/gfx/RefCounted.h"
#include "sys/gfx/VertexDeclaration.h"

namespace sys::gfx {

class DeviceBase;

struct AttributeFormat {
    bool enabled = false;
    std::uint8_t stream = 0;
    std::uint8_t type = D3DDECLTYPE_UNUSED;
    std::uint16_t offset = 0;
};

class VertexDeclarationObject final : public RefCounted<IVertexDeclaration> {
public:
    // Null when the list breaks a rule (stream past 1, unknown type or usage, a slot used twice,
    // no end marker within 64 elements).
    static VertexDeclarationObject* Create(DeviceBase* device, const VertexElement* elements);
    // The declaration an FVF code stands for; null for codes we do not take.
    static VertexDeclarationObject* FromFVF(DeviceBase* device, std::uint32_t fvf);
    // Bytes one element of the type takes (0 for unknown).
    static unsigned TypeSize(std::uint8_t type);
    // The attribute slot of a usage and index; -1 when it has none.
    static int SlotOf(std::uint8_t usage, std::uint8_t index);

    ~VertexDeclarationObject() override;
    HRESULT GetDeclaration(VertexElement* elements, std::uint32_t* count) const override;

    std::vector<VertexElement> elements;  // with the end marker
    AttributeFormat slots[kSlotCount];
    bool positionT = false;
    unsigned streamMask = 0;                     // streams the declaration reads
    unsigned streamEnd[kMaxVertexStreams] = {};  // bytes of a vertex each stream needs at least
    DeviceBase* device;
    unsigned glVao = 0;

private:
    explicit VertexDeclarationObject(DeviceBase* d) : device(d) {}
};

}  // namespace sys::gfx
