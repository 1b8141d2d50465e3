/*
 * Builds a loft's drawable groups from its descriptor and submits its batches to the device. The
 * constructor finds the path, splits the strands by material, and for each group creates mesh data
 * and subscribes the handlers that prepare its passes. It then creates the pass entries through
 * which the mesh manager calls the loft's render and shadow passes. Draw sends one batch, using
 * the matrices, values and index range held in the loft's members. The caller must have those
 * filled and the buffers bound beforehand.
 */
#include "engine/mesh/loft/LoftPlatform.h"

#include "engine/core/Delegate.h"
#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"
#include "engine/core/FrameDevice.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/ShaderRegisters.h"
#include "engine/core/Zelta.h"
#include "engine/material/Material.h"
#include "engine/material/MaterialManager.h"
#include "engine/material/Shader.h"
#include "engine/mesh/loft/DescLoft.h"
#include "engine/mesh/loft/LoftMeshDataPlatform.h"
#include "engine/mesh/MaterialGroups.h"
#include "engine/mesh/MeshManager.h"
#include "engine/spline/SplineManager.h"
#include "sys/gfx/Device.h"
#include "sys/os/Text.h"

namespace Zelta::Mesh {

// A batch's slots fit the register blocks the mesh programs read them from.
static_assert(4 * zeLoft::kBatchSize <= kRegBatchWorldCount && zeLoft::kBatchSize <= kRegBatchColoursCount);

zeLoftPlatform::zeLoftPlatform(const zeIParameters* descriptor) : zeLoft(dynamic_cast<const zeDescLoft*>(descriptor)) {
    const auto* record = dynamic_cast<const zeDescLoft*>(descriptor);
    if (!record) return;
    Spline::zeISplineManager* splines = Spline::zeSplineManager::PeekInstance();
    Spline::zeISpline* path = splines ? splines->FindSpline(record->splineName) : nullptr;
    if (!path) return;  // no groups and no pass entries: the loft draws nothing
    zeMeshManager* meshes = zeMeshManager::GetInstance();
    zeIMaterialManager* materials = GetMaterialManager();
    zeIRenderStateManager* states = RenderState::zeRenderStateManager::GetInstance();

    // Strands that share a material name share one mesh data: materials A, B, A give two groups,
    // one with two strands and one with a single strand.
    const auto groups =
        GroupByMaterial(record->strands, [](const zeLoftDesc& d) -> const std::wstring& { return d.MaterialName; });

    for (std::size_t ordinal = 0; ordinal < groups.size(); ++ordinal) {
        const auto& group = groups[ordinal];
        // A shader that is not found is skipped. These subscriptions come before the material
        // lookup, so they remain even if that lookup ends the constructor.
        for (const wchar_t* name : {L"Static Shadow Vertex Shader", L"Shadow Pixel Shader"})
            if (zeIShader* shader = materials->FindShader(name))
                RegisterEvent(ZE_EVENT_RENDER_SHADOW_MAP, zeDelegate::Make<&zeIShader::Apply>(shader),
                              dynamic_cast<zeIProcess*>(shader), 0, -1.0f, 0.0f, -1, true);
        const std::wstring& materialName = group.members.front()->MaterialName;
        zeIMaterial* material = materials->FindMaterial(materialName);
        if (!material) {
            ShowEngineError(sys::os::FormatW(L"Loft material not found: %ls\n", materialName.c_str()));
            return;  // the groups made so far stay; no pass entries are made
        }
        if (auto* process = dynamic_cast<zeIProcess*>(material)) process->RegisterEvents(this);
        // The index in the name comes from the grouping, not from the loop: a loft called Rail
        // with name index 0 asks for "Rail 0 MD". The cast can yield null, and the group is still
        // added below without mesh data.
        auto* data = dynamic_cast<zeLoftMeshDataPlatform*>(meshes->CreateLoftMeshData(
            m_Name + L" " + std::to_wstring(group.nameIndex) + L" MD", path, group.members, nullptr, 0, nullptr));
        if (data) data->RegisterEvents(this);
        // The ordinal travels as the event value, letting one ApplyGroupStates handler tell the
        // groups apart.
        const auto value = static_cast<std::uint32_t>(ordinal);
        for (zeEventMask mask : {ZE_EVENT_RENDER, ZE_EVENT_RENDER_SHADOW_MAP})
            RegisterEvent(mask, zeDelegate::Make<&zeLoft::ApplyGroupStates>(static_cast<zeLoft*>(this)), this, value,
                          -1.0f, 0.0f, -1, true);
        // Subscribed after the group's own handler: ApplyGroupStates is about this group's states,
        // ApplyStates belongs to the shared manager.
        for (zeEventMask mask : {ZE_EVENT_RENDER, ZE_EVENT_RENDER_SHADOW_MAP})
            RegisterEvent(mask, zeDelegate::Make<&zeIRenderStateManager::ApplyStates>(states),
                          dynamic_cast<zeIProcess*>(states), 0, -1.0f, 0.0f, -1, true);
        AttachEvents(this, static_cast<std::int32_t>(ordinal));
        // Each completed turn adds exactly one entry, even with null mesh data, and a missing
        // material ends the loop. Skipping an entry would shift later groups away from the
        // ordinals registered for them.
        m_Groups.push_back(std::make_unique<zeMeshGroup>(material, data));
    }

    const float now = GetZelta()->GetTime();
    // The object map pass shares the shadow handler; the normal, reflection and refraction passes
    // share the render handler. The casts to zeLoft match the class that declares these methods.
    const zeDelegate pass = zeDelegate::Make<&zeLoft::OnRenderPass>(static_cast<zeLoft*>(this));
    const zeDelegate shadow = zeDelegate::Make<&zeLoft::OnShadowPass>(static_cast<zeLoft*>(this));
    m_PassEntries[0] = meshes->CreateEvent(ZE_EVENT_RENDER, pass, this, 0, 0.0f, now, -1, false);
    m_PassEntries[1] = meshes->CreateEvent(ZE_EVENT_RENDER_OBJECT_MAP, shadow, this, 0, 0.0f, now, -1, false);
    m_PassEntries[2] = meshes->CreateEvent(ZE_EVENT_RENDER_SHADOW_MAP, shadow, this, 0, 0.0f, now, -1, false);
    m_PassEntries[3] = meshes->CreateEvent(ZE_EVENT_RENDER_REFLECTION, pass, this, 0, 0.0f, now, -1, false);
    m_PassEntries[4] = meshes->CreateEvent(ZE_EVENT_RENDER_REFRACTION, pass, this, 0, 0.0f, now, -1, false);
    // Sent last, once the groups, their subscriptions and the pass entries are in place; the early
    // returns above skip it.
    Dispatch(ZE_EVENT_HOUSEKEEPING);
}

// The mesh data parameter is unused, as the index buffer and vertex stream are expected to be on
// the device already. m_BatchCount must not exceed kBatchSize, the limit the register blocks are
// checked against.
int zeLoftPlatform::Draw(zeLoftMeshDataPlatform&) {
    sys::gfx::IDevice* device = FrameDevice(m_NoDevice);
    if (!device) return 1;
    const auto count = static_cast<std::uint32_t>(m_BatchCount);
    // Four floats make one shader register, and each batch slot takes one register here.
    float pairs[(kBatchSize + 1) * 4];
    for (std::uint32_t i = 0; i < count; ++i) {
        pairs[i * 4 + 0] = 1.0f;
        pairs[i * 4 + 1] = 1.0f;
        pairs[i * 4 + 2] = 0.0f;
        pairs[i * 4 + 3] = 0.0f;
    }
    device->SetVertexShaderConstantF(kRegBatchPairs, pairs, count);
    // Passing the address of the first component uploads the array as one block, so the values
    // must lie back to back, four floats per slot.
    device->SetVertexShaderConstantF(kRegBatchColours, &m_Values[0].x, count);
    // An x of exactly -1 marks a group without a constant of its own; the register then keeps what
    // was set before.
    if (m_DrawingGroup && m_DrawingGroup->GetConstant().x != -1.0f)
        device->SetVertexShaderConstantF(kRegTextureColour, &m_DrawingGroup->GetConstant().x, 1);
    // A matrix fills four registers, so a batch of 3 elements uploads 12.
    device->SetVertexShaderConstantF(kRegBatchWorld, m_Matrices[0].Data(), 4 * count);
    // The base vertex is 0 because the indices already include each strand's and copy's offset.
    // The minimum and vertex count state the range the batch touches. The last argument counts
    // triangles: 100 of them read 300 indices from m_StartIndex on.
    device->DrawIndexedPrimitive(sys::gfx::D3DPT_TRIANGLELIST, 0, static_cast<std::uint32_t>(m_MinVertex),
                                 static_cast<std::uint32_t>(m_BatchVertices), static_cast<std::uint32_t>(m_StartIndex),
                                 static_cast<std::uint32_t>(m_BatchTriangles));
    return 1;
}

}  // namespace Zelta::Mesh
