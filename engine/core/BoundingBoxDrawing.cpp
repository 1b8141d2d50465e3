// The root's bounding-box overlay: the edges of a unit cube, scaled to each box and placed by
// its object's world matrix, drawn as lines with the two bounding-box programs.
#include <cstring>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Element.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/ShaderRegisters.h"
#include "engine/core/ZeltaPlatform.h"
#include "engine/material/MaterialManager.h"
#include "engine/material/ShaderPlatform.h"
#include "engine/project/SceneRecord.h"
#include "sys/gfx/Device.h"

namespace Zelta {
namespace {

constexpr Vec4 kGreen{0, 1, 0, 1};
constexpr Vec4 kRed{1, 0, 0, 1};
constexpr Vec4 kWhite{1, 1, 1, 1};
constexpr Vec4 kGrey{0.5f, 0.5f, 0.5f, 1};
// Twelve edges with two ends each. CubeEdges must yield this many vertices, and the primitive
// count of 12 in DrawOneBox rests on the same figure.
constexpr std::int32_t kCubeVertices = 24;

// The twelve edges of the unit cube centred at the origin, as a line list: the four edges at
// z = -0.5, the four at z = 0.5, then the four vertical ones.
std::vector<float> CubeEdges() {
    std::vector<float> v;
    // The first corner is repeated at the end so that ring[i + 1] closes the loop when i is 3.
    const float ring[5][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}, {-0.5f, -0.5f}};
    for (float z : {-0.5f, 0.5f})
        for (int i = 0; i < 4; ++i) v.insert(v.end(), {ring[i][0], ring[i][1], z, ring[i + 1][0], ring[i + 1][1], z});
    const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
    for (const auto& c : corners) v.insert(v.end(), {c[0], c[1], -0.5f, c[0], c[1], 0.5f});
    return v;
}

// Matrices here keep their translation in row 3. Transposing before an upload puts each column
// into one four-float register, which is why a matrix takes four registers.
Mat4 Transposed(const Mat4& m) {
    Mat4 t;
    sys::math::MatrixTranspose(&t, m);
    return t;
}

// The full size, not the half size: the cube drawn is one unit wide, so scaling it by this gives
// the box. For min (1, 0, 0) and max (3, 2, 4) the extents are (2, 2, 4) and the centre is (2, 1,
// 2).
Vec3 Extents(const BoundingBox& box) { return box.max - box.min; }
Vec3 Centre(const BoundingBox& box) { return box.min + Extents(box) * 0.5f; }

// A loaded bounding-box program of that name, or null.
zeIShader* LoadedShader(const wchar_t* name, bool vertex) {
    // A name that is not found needs no test of its own, because dynamic_cast turns a null pointer
    // into null. A shader that is found still counts only if it holds the program for the
    // requested stage.
    zeIShader* shader = GetMaterialManager()->FindShader(name);
    auto* platform = dynamic_cast<Material::zeShaderPlatform*>(shader);
    if (!platform) return nullptr;
    const bool loaded = vertex ? platform->GetVertexShader() != nullptr : platform->GetPixelShader() != nullptr;
    return loaded ? shader : nullptr;
}

}  // namespace

// The base result is returned whatever happens to the box resources. A failure to create them
// shows up later, when BeginBoxes finds a pointer missing and no box is drawn. The null test on
// the buffer keeps a repeated call from creating a second one.
int ZeltaPlatform::Initialise() {
    const int result = Zelta::Initialise();
    if (m_Device && !m_BoundingBoxVertexBuffer) {
        const std::vector<float> edges = CubeEdges();
        // 24 vertices of three floats make 288 bytes, matching the 12-byte stride set in
        // BeginBoxes.
        const auto bytes = static_cast<std::uint32_t>(edges.size() * sizeof(float));
        void* data = nullptr;
        if (SUCCEEDED(m_Device->CreateVertexBuffer(bytes, sys::gfx::D3DUSAGE_WRITEONLY, 0, sys::gfx::D3DPOOL_MANAGED,
                                                   &m_BoundingBoxVertexBuffer)) &&
            SUCCEEDED(m_BoundingBoxVertexBuffer->Lock(0, bytes, &data, 0))) {
            std::memcpy(data, edges.data(), bytes);
            m_BoundingBoxVertexBuffer->Unlock();
        }
        const sys::gfx::VertexElement elements[] = {
            {0, 0, sys::gfx::D3DDECLTYPE_FLOAT3, sys::gfx::D3DDECLMETHOD_DEFAULT, sys::gfx::D3DDECLUSAGE_POSITION, 0},
            sys::gfx::kDeclEnd};
        m_Device->CreateVertexDeclaration(elements, &m_BoundingBoxDeclaration);
        m_BoundingBoxVertexCount = kCubeVertices;
    }
    return result;
}

void ZeltaPlatform::ReleaseDeviceObjects() {
    sys::gfx::SafeRelease(m_BoundingBoxVertexBuffer);
    sys::gfx::SafeRelease(m_BoundingBoxDeclaration);
    m_BoundingBoxVertexCount = 0;
}

// Sets everything the boxes of one pass share: camera matrices, geometry and programs. Whatever is
// missing is found before the device is touched, and the caller then draws nothing. DrawOneBox
// relies on this having returned true.
bool ZeltaPlatform::BeginBoxes() {
    if (!m_Device || !m_BoundingBoxVertexBuffer || !m_BoundingBoxDeclaration) return false;
    zeICamera* camera = Camera::zeCameraManager::GetInstance()->GetCurrentCamera();
    zeIShader* vertexShader = LoadedShader(L"Bounding Box Vertex Shader", true);
    zeIShader* pixelShader = LoadedShader(L"Bounding Box Pixel Shader", false);
    if (!camera || !vertexShader || !pixelShader) return false;

    const Mat4 view = *camera->GetViewMatrix();
    // Vectors multiply from the left, so the view is applied before the projection.
    const Mat4 viewProjection = Mat4{} * view * *camera->GetProjectionMatrix();
    const Mat4 t = Transposed(viewProjection);
    m_Device->SetVertexShaderConstantF(kRegViewProjection, t.Data(), 4);
    m_Device->SetVertexShaderConstantF(kRegView, Transposed(view).Data(), 4);

    // Device state persists between draws, so the second stream, the index buffer and four texture
    // stages are cleared of whatever was bound before.
    m_Device->SetStreamSource(0, m_BoundingBoxVertexBuffer, 0, 12);
    m_Device->SetStreamSource(1, nullptr, 0, 0);
    m_Device->SetIndices(nullptr);
    m_Device->SetVertexDeclaration(m_BoundingBoxDeclaration);
    vertexShader->Apply(0);
    pixelShader->Apply(0);
    for (std::uint32_t stage = 0; stage < 4; ++stage) m_Device->SetTexture(stage, nullptr);
    return true;
}

// The centre is added to the translation row, so it counts along the world axes and the rotation
// in `world` does not turn it. With a translation of (10, 0, 0) and a centre of (2, 1, 2) the box
// sits at (12, 1, 2). The extents travel separately, as a scaling matrix in their own registers.
void ZeltaPlatform::DrawOneBox(const Vec4& colour, const Mat4& world, const Vec3& centre, const Vec3& extents) {
    const float c[4] = {colour.x, colour.y, colour.z, colour.w};
    m_Device->SetPixelShaderConstantF(kRegBoxColour, c, 1);
    Mat4 placed = world;
    placed.m[3][0] += centre.x;
    placed.m[3][1] += centre.y;
    placed.m[3][2] += centre.z;
    m_Device->SetVertexShaderConstantF(kRegWorld, Transposed(placed).Data(), 4);
    Mat4 scaling;
    MatrixScaling(scaling, extents);
    m_Device->SetVertexShaderConstantF(kRegBoxExtent, Transposed(scaling).Data(), 4);
    // Depth testing lets nearer geometry hide the lines. The state is left on afterwards.
    m_Device->SetRenderState(sys::gfx::D3DRS_ZENABLE, 1);
    m_Device->DrawPrimitive(sys::gfx::D3DPT_LINELIST, 0, 12);
}

int ZeltaPlatform::DrawBox(zeIInstance* instance, int groupIndex) {
    zeIGroup* group = instance ? instance->GetGroup(groupIndex) : nullptr;
    // The order matters: without a group BeginBoxes is not run, so the device state stays as it
    // was.
    if (!group || !BeginBoxes()) return 1;
    for (int i = 0; i < group->GetElementCount(); ++i) {
        zeIElement* element = group->GetElement(i);
        if (!element) continue;
        const BoundingBox& box = *element->GetBoundingBox();
        DrawOneBox(kGreen, *element->GetWorldMatrix(), Centre(box), Extents(box));
    }
    return 1;
}

int ZeltaPlatform::DrawBoundingBox(zeIElement* element, const std::vector<zeIElement*>& list) {
    if (!BeginBoxes()) return 1;
    // Null entries are skipped, so `element` may be null when only the list is wanted. An element
    // that is also in the list is drawn twice, red after green.
    const auto draw = [this](zeIElement* e, const Vec4& colour) {
        if (e) DrawOneBox(colour, *e->GetWorldMatrix(), Vec3{}, Extents(*e->GetBoundingBox()));
    };
    draw(element, kGreen);
    for (zeIElement* e : list) draw(e, kRed);
    return 1;
}

// Draws the two loose lists first, then the scene's items. Either list may be null, and a null
// scene ends the work after the lists. Visibility is tested for the lists only.
int ZeltaPlatform::DrawBoundingBoxes(SceneRecord* scene, int highlight, const std::vector<zeIElement*>* first,
                                     const std::vector<zeIElement*>* second) {
    if (!BeginBoxes()) return 1;
    for (const auto& [list, colour] : {std::pair{first, kWhite}, std::pair{second, kGrey}}) {
        if (!list) continue;
        for (zeIElement* e : *list)
            if (e && e->GetVisible()) {
                const BoundingBox& box = *e->GetBoundingBox();
                DrawOneBox(colour, *e->GetWorldMatrix(), Centre(box), Extents(box));
            }
    }
    if (!scene) return 1;

    // An index out of range gives null, which makes the loop below skip that instance.
    const auto descriptionAt = [scene](std::int32_t index) -> MeshDesc* {
        if (index < 0 || index >= scene->GetMeshDescCount()) return nullptr;
        return scene->meshDescs[static_cast<size_t>(index)];
    };
    for (SceneItem* item : scene->items) {
        if (!item || item->m_Kind == 0 || !item->m_Objects || !item->m_Objects->m_Instance) continue;
        zeIInstance* itemInstance = item->m_Objects->m_Instance;
        // Pairs the item's own instance and each child with the index of its mesh description. A
        // child takes the first description whose id equals its tag and falls back to the item's
        // own. If the item uses index 2 and a child's tag matches the description at 5, the pairs
        // are (item, 2) and (child, 5).
        std::vector<std::pair<zeIInstance*, std::int32_t>> instances{{itemInstance, item->m_MeshDescIndex}};
        for (int c = 0; c < itemInstance->GetChildInstanceCount(); ++c) {
            zeIInstance* child = itemInstance->GetChildInstance(c);
            if (!child) continue;
            std::int32_t index = item->m_MeshDescIndex;
            for (std::int32_t d = 0; d < scene->GetMeshDescCount(); ++d)
                if (scene->meshDescs[static_cast<size_t>(d)] &&
                    scene->meshDescs[static_cast<size_t>(d)]->m_Id == child->GetTag()) {
                    index = d;
                    break;
                }
            instances.emplace_back(child, index);
        }
        for (const auto& [instance, index] : instances) {
            const MeshDesc* description = descriptionAt(index);
            // Copies the object map places are not boxed.
            if (!description || description->m_AutoInstancing == 1) continue;
            // With highlighting, white marks a selected description and grey the others; without
            // it, red marks a selected item. The part loop below may replace this colour, but then
            // it sets it anew for each part it draws, so none carries over.
            Vec4 colour = kWhite;
            if (highlight) {
                if (description->m_Selected == 0) colour = kGrey;
            } else if (item->Selected()) {
                colour = kRed;
            }
            zeIGroup* group = instance->GetGroup(0);
            if (!group) continue;
            for (int i = 0; i < group->GetElementCount(); ++i) {
                zeIElement* element = group->GetElement(i);
                if (!element) continue;
                // Highlighting shows the selected parts: white when picked directly, grey as a
                // member of a link group.
                if (highlight && description->GetPartCount() > 0) {
                    // Elements beyond the part count wrap round: with three parts, element 4 uses
                    // part 1. The count test above also keeps the remainder from dividing by zero.
                    const MeshPart* part =
                        description->m_PartList[static_cast<size_t>(i % description->GetPartCount())].get();
                    if (!part || !part->m_Selected) continue;
                    colour = part->m_LinkMark == MeshPart::kLinkGroupMark ? kGrey : kWhite;
                }
                const BoundingBox& box = *element->GetBoundingBox();
                // The box centre in the element's own space, turned and scaled into the world.
                Mat4 lookAt;
                // With the eye at the origin the look-at matrix is a pure rotation from world to
                // element space. Its transpose is therefore its inverse and turns the centre the
                // other way, into the world axes that DrawOneBox adds it along.
                MatrixLookAt(lookAt, Vec3{0, 0, 0}, *element->GetWorldDirection(), *element->GetWorldUp());
                Vec3 centre = Centre(box);
                Vec3TransformNormal(centre, Transposed(lookAt));
                const Vec3 scale = *element->GetScale();
                centre = Vec3{centre.x * scale.x, centre.y * scale.y, centre.z * scale.z};
                DrawOneBox(colour, *element->GetWorldMatrix(), centre, Extents(box));
            }
        }
    }
    return 1;
}

}  // namespace Zelta
