/*
 * Builds vertex declarations and resolves their elements to fixed attribute slots. FromFVF only
 * writes an equivalent element list and hands it to Create, which checks it and fills slots,
 * streamMask, streamEnd and elements. TypeSize and SlotOf are the lookups behind that: a size of 0
 * or a slot of -1 makes Create give up and return null. A declaration with a device reports its
 * own destruction there.
 */
#include "sys/gfx/VertexDeclarationObject.h"

#include "sys/gfx/DeviceBase.h"

namespace sys::gfx {

unsigned VertexDeclarationObject::TypeSize(std::uint8_t type) {
    switch (type) {
        case D3DDECLTYPE_FLOAT1: return 4;
        case D3DDECLTYPE_FLOAT2: return 8;
        case D3DDECLTYPE_FLOAT3: return 12;
        case D3DDECLTYPE_FLOAT4: return 16;
        case D3DDECLTYPE_D3DCOLOR:
        case D3DDECLTYPE_UBYTE4:
        case D3DDECLTYPE_UBYTE4N:
        case D3DDECLTYPE_SHORT2:
        case D3DDECLTYPE_SHORT2N:
        case D3DDECLTYPE_USHORT2N:
        case D3DDECLTYPE_FLOAT16_2: return 4;
        case D3DDECLTYPE_SHORT4:
        case D3DDECLTYPE_SHORT4N:
        case D3DDECLTYPE_USHORT4N:
        case D3DDECLTYPE_FLOAT16_4: return 8;
        default: return 0;
    }
}

int VertexDeclarationObject::SlotOf(std::uint8_t usage, std::uint8_t index) {
    // Sets 0 to 7 fill slots 8 to 15; a higher index would run past kSlotCount.
    if (usage == D3DDECLUSAGE_TEXCOORD) return index < 8 ? kSlotTexCoord0 + index : -1;
    if (usage == D3DDECLUSAGE_COLOR) return index == 0 ? int(kSlotColor0) : index == 1 ? int(kSlotColor1) : -1;
    // Billboard corner offsets: the slot of TEXCOORD7, which no billboard declaration uses.
    if (usage == D3DDECLUSAGE_POSITION && index == 1) return kSlotTexCoord0 + 7;
    // Tree bark's sample up and leaf corners: slots of texture coordinates their declarations leave free.
    if (usage == D3DDECLUSAGE_NORMAL && index == 1) return kSlotTexCoord0 + 6;
    if (usage == D3DDECLUSAGE_POSITION && index == 2) return kSlotTexCoord0 + 5;
    // Has to follow the special cases above: it refuses the remaining non-zero indices, which
    // would otherwise share the slot of index 0.
    if (index != 0) return -1;
    switch (usage) {
        case D3DDECLUSAGE_POSITION:
        case D3DDECLUSAGE_POSITIONT: return kSlotPosition;
        case D3DDECLUSAGE_BLENDWEIGHT: return kSlotBlendWeight;
        case D3DDECLUSAGE_BLENDINDICES: return kSlotBlendIndices;
        case D3DDECLUSAGE_NORMAL: return kSlotNormal;
        case D3DDECLUSAGE_TANGENT: return kSlotTangent;
        case D3DDECLUSAGE_BINORMAL: return kSlotBinormal;
        default: return -1;
    }
}

VertexDeclarationObject* VertexDeclarationObject::Create(DeviceBase* device, const VertexElement* list) {
    if (!list) return nullptr;
    auto* decl = new VertexDeclarationObject(device);
    for (int i = 0;; ++i) {
        // Stops the walk when a list has no end marker; the marker must be among the first 64
        // entries.
        if (i >= 64) {
            delete decl;
            return nullptr;
        }
        const VertexElement& e = list[i];
        if (e.Stream == 0xFF) break;
        const int slot = SlotOf(e.Usage, e.UsageIndex);
        const unsigned size = TypeSize(e.Type);
        // Two elements may not share a slot: TEXCOORD7 and POSITION1 both map to slot 15, so a
        // list with both is refused.
        if (e.Stream >= kMaxVertexStreams || slot < 0 || size == 0 || decl->slots[slot].enabled) {
            delete decl;
            return nullptr;
        }
        decl->slots[slot] = {true, static_cast<std::uint8_t>(e.Stream), e.Type, e.Offset};
        if (e.Usage == D3DDECLUSAGE_POSITIONT) decl->positionT = true;
        decl->streamMask |= 1u << e.Stream;
        // Keeps the furthest byte used in each stream, whatever the element order: FLOAT3 at
        // offset 0 and D3DCOLOR at 12 end at 16.
        if (e.Offset + size > decl->streamEnd[e.Stream]) decl->streamEnd[e.Stream] = e.Offset + size;
        decl->elements.push_back(e);
    }
    decl->elements.push_back(kDeclEnd);
    return decl;
}

VertexDeclarationObject* VertexDeclarationObject::FromFVF(DeviceBase* device, std::uint32_t fvf) {
    std::vector<VertexElement> list;
    std::uint16_t offset = 0;
    // Appends at the running offset in stream 0, so the order of the calls below is the vertex
    // layout. XYZ, NORMAL, DIFFUSE and one texture set put the texture coordinates at 12 + 12 + 4
    // = 28.
    auto add = [&](std::uint8_t type, std::uint8_t usage, std::uint8_t index) {
        list.push_back({0, offset, type, D3DDECLMETHOD_DEFAULT, usage, index});
        offset = static_cast<std::uint16_t>(offset + TypeSize(type));
    };
    switch (fvf & D3DFVF_POSITION_MASK) {
        case D3DFVF_XYZ: add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0); break;
        case D3DFVF_XYZRHW: add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0); break;
        case D3DFVF_XYZW: add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0); break;
        default: return nullptr;  // blend weights in the position are not taken
    }
    if (fvf & D3DFVF_NORMAL) add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
    if (fvf & D3DFVF_PSIZE) offset = static_cast<std::uint16_t>(offset + 4);  // no slot for point size
    if (fvf & D3DFVF_DIFFUSE) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0);
    if (fvf & D3DFVF_SPECULAR) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1);
    const unsigned texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (texCount > 8) return nullptr;
    for (unsigned t = 0; t < texCount; ++t) {
        // Two bits per set from bit 16 up, as D3DFVF_TEXCOORDSIZE packs them: three floats for set
        // 1 is code 1 in bits 18 and 19. Code 0, left when no size is named, means two floats.
        const unsigned code = (fvf >> (16 + t * 2)) & 3u;
        const std::uint8_t type = code == 0   ? D3DDECLTYPE_FLOAT2
                                  : code == 1 ? D3DDECLTYPE_FLOAT3
                                  : code == 2 ? D3DDECLTYPE_FLOAT4
                                              : D3DDECLTYPE_FLOAT1;
        add(type, D3DDECLUSAGE_TEXCOORD, static_cast<std::uint8_t>(t));
    }
    list.push_back(kDeclEnd);
    return Create(device, list.data());
}

// Also runs for a declaration that Create rejects, so ForgetDeclaration can be given an object no
// caller ever received.
VertexDeclarationObject::~VertexDeclarationObject() {
    if (device) device->ForgetDeclaration(*this);
}

HRESULT VertexDeclarationObject::GetDeclaration(VertexElement* out, std::uint32_t* count) const {
    if (!count) return D3DERR_INVALIDCALL;
    if (out) {
        // The end marker counts towards the room needed. A short array fails before anything is
        // written, and *count keeps the caller's value.
        if (*count < elements.size()) return D3DERR_INVALIDCALL;
        for (std::size_t i = 0; i < elements.size(); ++i) out[i] = elements[i];
    }
    *count = static_cast<std::uint32_t>(elements.size());
    return S_OK;
}

}  // namespace sys::gfx
