/*
 * Builds the radar's meshes and camera, maps tracked objects to their blips, and moves disc and
 * blips along with the current camera. The disc instance's update reaches OnUpdate, which places
 * the disc and then the blips about one shared origin; its render reaches OnRender. Around a radar
 * mesh's own render, SwitchCamera and RestoreCamera work as a pair through m_Saved. Objects may be
 * tracked before a disc instance exists, but nothing is placed until then.
 */
#include "engine/gui/Radar.h"

#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Element.h"
#include "engine/core/EventBits.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/material/MaterialManager.h"
#include "engine/material/Texture.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/static/StaticMesh.h"
#include "sys/math/Math.h"

namespace Zelta::GUI {
namespace {

constexpr const wchar_t* kDiscModel = L"Common\\Models\\hud_radar_enemy.stm";

zeIElement* FirstElement(zeIInstance* instance) {
    if (!instance || instance->GetGroupCount() < 1) return nullptr;
    zeIGroup* group = instance->GetGroup(0);
    return group && group->GetElementCount() > 0 ? group->GetElement(0) : nullptr;
}

// The first texture found of the names, tinted; none found, nothing is tinted.
void Tint(std::initializer_list<const wchar_t*> names, float r, float g, float b) {
    zeIMaterialManager* materials = GetMaterialManager();
    for (const wchar_t* name : names)
        if (zeITexture* texture = materials->FindTexture(name)) {
            texture->SetColour(r, g, b, 1.0f);
            return;
        }
}

Vec3 Transformed(const Vec3& v, const Mat4& m) {
    Vec3 out;
    sys::math::Vec3TransformCoord(&out, v, m);
    return out;
}

}  // namespace

// A null descriptor, or one of another type, ends construction with the meshes null; the
// forwarding methods below then answer 0, null or 1 instead of calling through.
zeRadar::zeRadar(const zeIParameters* descriptor) : zeProcess(descriptor) {
    const auto* record = dynamic_cast<const zeDescRadar*>(descriptor);
    if (!record) return;
    m_RadarMaterial = record->m_RadarMaterial;
    m_BlipMaterial = record->m_BlipMaterial;
    m_BlipMaterial2 = record->m_BlipMaterial2;
    m_Disc = MakeMesh(m_Name + L" Mesh", m_RadarMaterial);
    m_Blip = MakeMesh(m_Name + L" Blip Mesh", m_BlipMaterial);
    Tint({L"Common\\Textures\\hud_radar_enemy_1.tga", L"Textures\\hud_radar_enemy_1.TGA",
          L"Textures\\hud_radar_enemy_1.tga"},
         1.0f, 0.0f, 0.0f);
    if (!m_BlipMaterial2.empty()) {
        m_Blip2 = MakeMesh(m_Name + L" Blip 2 Mesh", m_BlipMaterial2);
        Tint({L"Common\\Textures\\hud_radar_friendly_1.tga", L"Textures\\hud_friendly_enemy_1.TGA",
              L"Textures\\hud_friendly_enemy_1.tga"},
             0.0f, 1.0f, 0.0f);
    }
    auto* cameras = Camera::zeCameraManager::GetInstance();
    m_Camera = cameras->CreateCamera(L"Radar Camera", {0, 0, 0}, {0, 0, 0}, 1.0f, 1400.0f, 1.0471976f, 1.3333334f, 0,
                                     nullptr);
    if (m_Camera) m_Camera->SetOrthographic(32.857143f, 21.428572f, 1.0f, 1400.0f);
}

zeRadar::~zeRadar() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    m_Blips.clear();
}

// Disc and blips share one model and differ by material. SwitchCamera has to run before
// RestoreCamera, because it fills the m_Saved that the other reads and clears. A null mesh fails
// the cast, so nothing is registered and null is returned.
Mesh::zeIStaticMesh* zeRadar::MakeMesh(const std::wstring& name, const std::wstring& material) {
    Mesh::zeIStaticMesh* mesh =
        Mesh::zeMeshManager::GetInstance()->CreateStaticMeshFromFiles(name, {kDiscModel}, material, nullptr, 0, nullptr);
    if (auto* hub = dynamic_cast<zeIEventManager*>(mesh)) {
        hub->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeRadar::SwitchCamera>(this), this, 0, kUnlimitedLifetime,
                           0.0f, 0, true);
        hub->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeRadar::RestoreCamera>(this), this, 0,
                           kUnlimitedLifetime, 0.0f, -1, true);
        hub->Dispatch(ZE_EVENT_HOUSEKEEPING);
    }
    return mesh;
}

std::int32_t zeRadar::GetInstanceCount() { return m_Disc ? m_Disc->GetInstanceCount() : 0; }
zeIInstance* zeRadar::FindInstance(const std::wstring& name) { return m_Disc ? m_Disc->FindInstance(name) : nullptr; }
zeIInstance* zeRadar::GetInstance(std::int32_t index) { return m_Disc ? m_Disc->GetInstance(index) : nullptr; }
// Forgets the disc instance before deleting it, so that OnUpdate finds null and returns early. An
// earlier instance does not take its place.
int zeRadar::DeleteInstance(zeIInstance* instance) {
    if (instance == m_DiscInstance) m_DiscInstance = nullptr;
    return m_Disc ? m_Disc->DeleteInstance(instance) : 1;
}
float zeRadar::GetDrawDistance() { return m_Disc ? m_Disc->GetDrawDistance() : 0.0f; }
int zeRadar::SetDrawDistance(float distance) { return m_Disc ? m_Disc->SetDrawDistance(distance) : 1; }
std::int32_t zeRadar::GetMeshGroupCount() { return m_Disc ? m_Disc->GetMeshGroupCount() : 0; }
Mesh::zeIMeshGroup* zeRadar::GetMeshGroup(std::int32_t index) {
    return m_Disc ? m_Disc->GetMeshGroup(index) : nullptr;
}

// A size of {4, 4, 2} reaches the mesh as {2, 2, 1}. The newest instance is the one OnUpdate
// places, even when an older one sends the event; a failed creation leaves m_DiscInstance null.
zeIInstance* zeRadar::CreateInstance(const std::wstring& name, const Vec3& position, const Vec3& size,
                                     const Vec3& rotation, std::int32_t minimumElements) {
    if (!m_Disc) return nullptr;
    zeIInstance* instance =
        m_Disc->CreateInstance(name, position, {size.x * 0.5f, size.y * 0.5f, size.z * 0.5f}, rotation, minimumElements);
    if (auto* hub = dynamic_cast<zeIEventManager*>(instance)) {
        hub->RegisterEvent(ZE_EVENT_UPDATE, zeDelegate::Make<&zeRadar::OnUpdate>(this), this, 0, kUnlimitedLifetime,
                           0.0f, -1, true);
        hub->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeRadar::OnRender>(this), this, 0, kUnlimitedLifetime,
                           0.0f, -1, true);
        hub->Dispatch(ZE_EVENT_HOUSEKEEPING);
    }
    m_DiscInstance = instance;
    return instance;
}

// The map does not record which mesh made a blip, so both are searched by pointer.
Mesh::zeIStaticMesh* zeRadar::MeshOfBlip(zeIInstance* blip) const {
    for (Mesh::zeIStaticMesh* mesh : {m_Blip2, m_Blip}) {
        if (!mesh) continue;
        for (std::int32_t i = 0; i < mesh->GetInstanceCount(); ++i)
            if (mesh->GetInstance(i) == blip) return mesh;
    }
    return nullptr;
}

zeIInstance* zeRadar::GetBlip(zeIInstance* object) const {
    const auto it = m_Blips.find(object);
    return it == m_Blips.end() ? nullptr : it->second;
}

int zeRadar::AddBlip(zeIInstance* object, std::int32_t kind) {
    // Tracked already: its old blip goes, or it would stay on the disc where it was.
    RemoveBlip(object);
    // Without a second kind of blip the object shows as the first kind.
    const bool second = kind != 0 && m_Blip2;
    // If this mesh is null, the old blip is already gone and the object stays untracked.
    Mesh::zeIStaticMesh* mesh = second ? m_Blip2 : m_Blip;
    if (!mesh) return 1;
    zeIInstance* blip =
        mesh->CreateInstance(second ? L"Blip 2 Instance" : L"Blip Instance", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, {0, 0, 0}, 0);
    if (blip) m_Blips[object] = blip;
    return 1;
}

// The blip leaves its mesh before the entry is erased, since the iterator supplies the pointer.
// OnUpdate reads position and direction through the key, so a dead object must not stay in the
// map.
int zeRadar::RemoveBlip(zeIInstance* object) {
    const auto it = m_Blips.find(object);
    if (it == m_Blips.end()) return 1;
    if (Mesh::zeIStaticMesh* mesh = MeshOfBlip(it->second)) mesh->DeleteInstance(it->second);
    m_Blips.erase(it);
    return 1;
}

// Copies the current camera's position, direction and up, so the world positions worked out in
// OnUpdate lie in front of the radar camera too.
int zeRadar::SwitchCamera(std::uint32_t) {
    auto* cameras = Camera::zeCameraManager::GetInstance();
    m_Saved = cameras->GetCurrentCamera();
    if (!m_Camera || !m_Saved || m_Saved == m_Camera) return 1;
    const Vec3 position = m_Saved->GetPosition();
    const Vec3 direction = *m_Saved->GetDirection(), up = *m_Saved->GetUp();
    m_Camera->SetPosition(position.x, position.y, position.z);
    m_Camera->SetDirection(direction.x, direction.y, direction.z);
    m_Camera->SetUp(up.x, up.y, up.z);
    cameras->SetCurrentCamera(m_Camera);
    return 1;
}

int zeRadar::RestoreCamera(std::uint32_t) {
    if (m_Saved) Camera::zeCameraManager::GetInstance()->SetCurrentCamera(m_Saved);
    m_Saved = nullptr;
    return 1;
}

int zeRadar::OnRender(std::uint32_t) {
    for (const auto& [object, blip] : m_Blips)
        if (auto* hub = dynamic_cast<zeIEventManager*>(blip)) hub->Dispatch(ZE_EVENT_RENDER);
    return 1;
}

int zeRadar::OnUpdate(std::uint32_t) {
    // Sent before the checks, so the radar's own listeners run even without a camera or disc.
    Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    zeICamera* camera = Camera::zeCameraManager::GetInstance()->GetCurrentCamera();
    zeIInstance* disc = m_DiscInstance;
    zeIElement* discElement = FirstElement(disc);
    if (!camera || !discElement) return 1;
    const Vec3 d = *camera->GetDirection(), u = *camera->GetUp(), p = camera->GetPosition();
    Vec3 r;
    // Up cross direction is the camera's right: (0, 1, 0) and (0, 0, 1) give (1, 0, 0).
    sys::math::Vec3Cross(&r, u, d);
    sys::math::Vec3Normalize(&r, r);
    const Vec3 origin = p + d * kAhead - r * kLeft - u * kDown;
    Mat4 orientation;
    // Takes disc axes to camera axes: x to right, y to up, z to direction. With the eye at zero
    // this is a pure rotation, so the origin is added separately at the end.
    sys::math::MatrixLookAtInverseLH(&orientation, {0, 0, 0}, d, u);
    Mat4 heading;
    // The heading angle is 0 when looking along +z and about 1.571 along +x. Disc and blips take
    // the same turn, which keeps them aligned.
    sys::math::MatrixRotationAxis(&heading, d, std::atan2(d.x, d.z));
    const Vec3 turnedUp = Transformed(u, heading);
    // Placed in world units: the instance's scale sizes the disc, not its distance.
    discElement->SetPivotMode(0);
    discElement->SetLocalDirection(d.x, d.y, d.z);
    discElement->SetLocalUp(turnedUp.x, turnedUp.y, turnedUp.z);
    discElement->SetElementPosition(origin.x, origin.y, origin.z);
    disc->UpdateTransform();

    const Vec3 forward = Transformed(Transformed({0, 0, 1}, orientation), heading);
    for (const auto& [object, blip] : m_Blips) {
        zeIElement* element = FirstElement(blip);
        if (!element) continue;
        // A hidden blip is not moved, but the update that shows it again also places it.
        if (!disc->GetVisible()) {
            element->SetVisible(0);
            continue;
        }
        element->SetVisible(1);
        const Vec3 at = object->GetPosition();
        // World x and z become disc x and y, and height is ignored. An object 600 away in x and
        // 800 in z gives (1.2, 1.6), length 2.0, which is within reach.
        Vec3 offset{(at.x - p.x) / kWorldPerDiscUnit, (at.z - p.z) / kWorldPerDiscUnit, 0.0f};
        // Beyond reach the blip stays visible but is thrown far off the disc: 1500 in x gives 3.0,
        // so y becomes -100000.
        if (std::sqrt(offset.x * offset.x + offset.y * offset.y) > kReach) offset.y = kFarAway;
        Vec3 facing = *object->GetDirection();
        Vec3 flat{facing.x, facing.z, 0.0f};
        sys::math::Vec3Normalize(&flat, flat);
        const Vec3 place = Transformed(Transformed(offset, orientation), heading);
        const Vec3 up = Transformed(Transformed(flat, orientation), heading);
        element->SetPivotMode(0);
        // For a camera at zero facing +z with up +y, both rotations change nothing and the origin
        // is (-13.3, -7.8, 25). An object at z 500 then lands one unit higher, at (-13.3, -6.8,
        // 25).
        element->SetElementPosition(place.x + origin.x, place.y + origin.y, place.z + origin.z);
        element->SetLocalDirection(forward.x, forward.y, forward.z);
        element->SetLocalUp(up.x, up.y, up.z);
        blip->UpdateTransform();
    }
    return 1;
}

}  // namespace Zelta::GUI
