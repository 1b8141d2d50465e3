/*
 * Turns a primitive descriptor into per-material groups with event handlers, then draws the
 * batches that the base class gathers. For a group the constructor registers, in order, the shadow
 * shaders, the material, the mesh data's pass constants, the group states and the drawing, so that
 * a pass is set up before it draws. Entries created on the mesh manager lead back to the base
 * class's pass methods. Draw expects the batch members to be filled already and sends them to the
 * device.
 */
#include "engine/mesh/primitive/PrimitivePlatform.h"

#include "engine/core/Delegate.h"
#include "engine/core/EventBits.h"
#include "engine/core/FrameDevice.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/ShaderRegisters.h"
#include "engine/core/Zelta.h"
#include "engine/material/Material.h"
#include "engine/material/MaterialManager.h"
#include "engine/material/Shader.h"
#include "engine/mesh/primitive/DescPrimitive.h"
#include "engine/mesh/MaterialGroups.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/primitive/PrimitiveMeshDataPlatform.h"
#include "sys/gfx/Device.h"

namespace Zelta::Mesh {

// A batch's slots fit the register blocks the mesh programs read them from.
static_assert(4 * zePrimitive::kBatchSize <= kRegBatchWorldCount && zePrimitive::kBatchSize <= kRegBatchColoursCount);

zePrimitivePlatform::zePrimitivePlatform(const zeIParameters* descriptor)
    : zePrimitive(dynamic_cast<const zeDescPrimitive*>(descriptor)) {
    const auto* record = dynamic_cast<const zeDescPrimitive*>(descriptor);
    // A descriptor of another type leaves the primitive without groups or pass entries.
    if (!record) return;
    zeMeshManager* meshes = zeMeshManager::GetInstance();
    zeIMaterialManager* materials = GetMaterialManager();
    zeIRenderStateManager* states = RenderState::zeRenderStateManager::GetInstance();

    // Parts with the same material name share one group, and with it one mesh data and one set of
    // handlers.
    const auto groups =
        GroupByMaterial(record->parts, [](const zePrimitiveDesc& d) -> const std::wstring& { return d.materialName; });

    for (std::size_t ordinal = 0; ordinal < groups.size(); ++ordinal) {
        const auto& group = groups[ordinal];
        for (const wchar_t* name : {L"Static Shadow Vertex Shader", L"Shadow Pixel Shader"})
            if (zeIShader* shader = materials->FindShader(name))
                RegisterEvent(ZE_EVENT_RENDER_SHADOW_MAP, zeDelegate::Make<&zeIShader::Apply>(shader),
                              dynamic_cast<zeIProcess*>(shader), 0, -1.0f, 0.0f, -1, true);
        // The first member can speak for the group because its members were gathered by this very
        // name.
        zeIMaterial* material = materials->FindMaterial(group.members.front()->materialName);
        if (!material) return;  // the later groups and the pass entries are not made
        if (auto* process = dynamic_cast<zeIProcess*>(material)) process->RegisterEvents(this);
        auto* data = dynamic_cast<zePrimitiveMeshDataPlatform*>(meshes->CreatePrimitiveMeshData(
            m_Name + L" " + std::to_wstring(group.nameIndex) + L" MD", m_Position, m_Rotation, group.members,
            m_SceneEventManager, nullptr, 0, nullptr, record->terrain));
        // The cast gives null for a mesh data of another class; the group is still stored below,
        // so its index stays equal to the ordinal.
        if (data) data->RegisterEvents(this);
        // Handed to SetGroupStates as the event value. It matches the group's index in m_Groups
        // because an iteration either stores one group or leaves the constructor.
        const auto value = static_cast<std::uint32_t>(ordinal);
        for (zeEventMask mask : {ZE_EVENT_RENDER, ZE_EVENT_RENDER_SHADOW_MAP})
            RegisterEvent(mask, zeDelegate::Make<&zePrimitive::SetGroupStates>(static_cast<zePrimitive*>(this)), this,
                          value, -1.0f, 0.0f, -1, true);
        for (zeEventMask mask : {ZE_EVENT_RENDER, ZE_EVENT_RENDER_SHADOW_MAP})
            RegisterEvent(mask, zeDelegate::Make<&zeIRenderStateManager::ApplyStates>(states),
                          dynamic_cast<zeIProcess*>(states), 0, -1.0f, 0.0f, -1, true);
        AttachEvents(this, static_cast<std::int32_t>(ordinal));
        m_Groups.push_back(std::make_unique<zeMeshGroup>(material, data));
    }

    const float now = GetZelta()->GetTime();
    // The casts to the base make the object match the class that declares the handler. Reflection
    // and refraction share the normal pass's handler, while the shadow map has its own.
    const zeDelegate pass = zeDelegate::Make<&zePrimitive::OnManagerPass>(static_cast<zePrimitive*>(this));
    const zeDelegate shadow = zeDelegate::Make<&zePrimitive::OnManagerShadowPass>(static_cast<zePrimitive*>(this));
    m_PassEntries[0] = meshes->CreateEvent(ZE_EVENT_RENDER, pass, this, 0, 0.0f, now, -1, false);
    m_PassEntries[1] = meshes->CreateEvent(ZE_EVENT_RENDER_SHADOW_MAP, shadow, this, 0, 0.0f, now, -1, false);
    m_PassEntries[2] = meshes->CreateEvent(ZE_EVENT_RENDER_REFLECTION, pass, this, 0, 0.0f, now, -1, false);
    m_PassEntries[3] = meshes->CreateEvent(ZE_EVENT_RENDER_REFRACTION, pass, this, 0, 0.0f, now, -1, false);
    // Housekeeping comes last, when the group handlers and the pass entries have been registered.
    Dispatch(ZE_EVENT_HOUSEKEEPING);
}

// Uploads one slot per batched element and draws them in one call. Counts are in registers of four
// floats, so 10 elements take 10 pair registers, 10 colour registers and 40 matrix registers. The
// count must stay within kBatchSize, which the assertion above checks against the register blocks.
int zePrimitivePlatform::Draw() {
    sys::gfx::IDevice* device = FrameDevice(m_NoDevice);
    if (!device) return 1;
    const auto count = static_cast<std::uint32_t>(m_BatchCount);
    float pairs[(kBatchSize + 1) * 4];
    // Every element gets the same pair values, 1, 1, 0, 0.
    for (std::uint32_t i = 0; i < count; ++i) {
        pairs[i * 4 + 0] = 1.0f;
        pairs[i * 4 + 1] = 1.0f;
        pairs[i * 4 + 2] = 0.0f;
        pairs[i * 4 + 3] = 0.0f;
    }
    device->SetVertexShaderConstantF(kRegBatchPairs, pairs, count);
    // Passing the address of the first component relies on the colours lying back to back, four
    // floats apiece.
    device->SetVertexShaderConstantF(kRegBatchColours, &m_Colours[0].x, count);
    device->SetVertexShaderConstantF(kRegBatchWorld, m_Matrices[0].Data(), 4 * count);
    // The base vertex is 0, so the indices address the copies in the vertex buffer directly. The
    // last argument counts triangles: 12 of them read 36 indices from the start index.
    device->DrawIndexedPrimitive(sys::gfx::D3DPT_TRIANGLELIST, 0, static_cast<std::uint32_t>(m_MinVertex),
                                 static_cast<std::uint32_t>(m_BatchVertices), static_cast<std::uint32_t>(m_StartIndex),
                                 static_cast<std::uint32_t>(m_BatchTriangles));
    return 1;
}

}  // namespace Zelta::Mesh
