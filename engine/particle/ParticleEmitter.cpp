/*
 * Runs a particle effect over a fixed pool of slots, each pairing one element of a mesh instance
 * with a motion record of the same index. BuildParticles makes the slots with their sounds, lights
 * and child emitters once. From then on Update moves, fades and ends the live slots and lets Emit
 * refill free ones through Spawn. The event manager given to RegisterEvents drives this and also
 * carries the picks of Collide. Parent and child emitters point at each other through the slots'
 * lists, so stopping, detaching and destroying must keep both ends in step.
 */
#include "engine/particle/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioManager.h"
#include "engine/audio/Sound.h"
#include "engine/audio/SoundElement.h"
#include "engine/audio/SoundInstance.h"
#include "engine/core/Delegate.h"
#include "engine/core/Element.h"
#include "engine/core/Entity.h"
#include "engine/core/EngineError.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/Node.h"
#include "engine/core/Zelta.h"
#include "engine/framework/InputManager.h"
#include "engine/framework/VirtualPad.h"
#include "engine/light/LightManager.h"
#include "engine/light/LightManagerPlatform.h"
#include "engine/light/LightMap.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshData.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/billboard/Billboard.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/particle/ParticleManager.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsBox.h"
#include "engine/project/EmitterAttachment.h"
#include "engine/project/EmitterDescriptionRecord.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/MeshPart.h"
#include "engine/project/SceneRecord.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainManager.h"
#include "sys/math/Math.h"

namespace Zelta::Particle {

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kPi = 3.14159265f;
constexpr float kDefaultGravity = 0.035748888f;

// r of the formulas: one draw of the program's generator.
float R() { return RandomInRange(0.0f, 1.0f); }

Vec3 Normalised(const Vec3& v) {
    Vec3 out;
    Vec3Normalize(out, v);
    return out;
}

// Takes v by value because the transform overwrites its argument.
Vec3 Transformed(Vec3 v, const Mat4& m) {
    Vec3TransformNormal(v, m);
    return v;
}

// The frame whose z axis is `forward` and y axis `up`, as the inverse of a look-at view.
Mat4 FrameOf(const Vec3& forward, const Vec3& up) {
    Mat4 out;
    sys::math::MatrixLookAtInverseLH(&out, Vec3(0, 0, 0), forward, up);
    return out;
}

// Light names carry a process-wide serial of any width, so that names never collide.
std::uint64_t g_LightSerial = 0;

// Null when there is no light manager; callers then make or delete no lights.
Light::zeLightManagerPlatform* Lights() {
    return Light::zeLightManager::PeekInstance() ? Light::GetLightManager() : nullptr;
}

// Part flags the simulation reads.
constexpr std::int32_t kPartCollides = 4, kPartLands = 0x20;

// Looks at the first group only. A null entity, one that is not a mesh and a mesh without groups
// all give null.
Mesh::zeIMeshData* MeshDataOf(zeIEntity* entity) {
    auto* mesh = dynamic_cast<Mesh::zeIMesh*>(entity);
    if (!mesh || mesh->GetMeshGroupCount() < 1) return nullptr;
    Mesh::zeIMeshGroup* group = mesh->GetMeshGroup(0);
    return group ? group->GetMeshData() : nullptr;
}

// i modulo the count, taken in floating point and truncated as the part lists are indexed.
std::int32_t PartIndex(std::int32_t i, std::int32_t count) {
    // Slot 7 of a mesh with 3 parts shows part 1. With no parts there is nothing to index, which
    // -1 tells the caller.
    if (count < 1) return -1;
    return static_cast<std::int32_t>(std::fmod(static_cast<float>(i), static_cast<float>(count)));
}

// Serial of the names of emitters started by particles; grows with every one.
std::uint64_t g_ChildSerial = 0;
// Descriptions of the emitters being built now, outermost first: a description met again would
// start itself without end.
const EmitterDescriptionRecord* g_Building[zeParticleEmitter::kMaxDepth + 1]{};
// Number of valid entries in g_Building. StartChildren searches only that many and also takes it
// as a nesting level.
int g_BuildingDepth = 0;

float Gravity() {
    if (const auto* root = ::Zelta::Zelta::PeekInstance()) return root->GetGravity();
    return kDefaultGravity;
}

}  // namespace

zeParticleEmitter::zeParticleEmitter(zeEmitterCreation creation) : m_Creation(std::move(creation)) {
    // The parameter has been moved from, so everything from here on reads m_Creation.
    m_Name = m_Creation.name;
    m_Active = m_Creation.active;
    if (m_Creation.description) BuildParticles();
    Restore();
    m_Active = m_Creation.active;
}

namespace {

// The record's count sizes the slots: keep it within what a frame can afford.
bool CountFits(const zeEmitterCreation& creation) {
    // Reads the description without a test; CanBuild has checked it before calling.
    const std::int32_t count = creation.description->m_MaxParticles;
    if (count > 0 && count <= zeParticleEmitter::kMaxParticles) return true;
    ShowEngineError(L"Particle emitter \"" + creation.name + L"\": maximum particles must be 1 to 4096");
    return false;
}

// The factory's record when it can be built from; otherwise one that builds nothing.
zeEmitterCreation CreationOf(const zeIParameters* descriptor) {
    const auto* record = dynamic_cast<const zeDescParticleEmitter*>(descriptor);
    // Stays silent about a wrong or empty record, because the constructor that called reports it.
    if (!record || !record->m_Creation.description) return {};
    return zeParticleEmitter::CanBuild(record->m_Creation) ? record->m_Creation : zeEmitterCreation{};
}

}  // namespace

bool zeParticleEmitter::CanBuild(const zeEmitterCreation& creation) {
    if (!creation.description) {
        ShowEngineError(L"ParticleEmitter constructor error");
        return false;
    }
    return CountFits(creation);
}

// Delegates with a creation that is either checked or empty, and an empty one builds no slots. The
// body then tells two failures apart: a missing record or description is reported here, while a
// refused particle count leaves m_Creation without a description and has been reported already.
zeParticleEmitter::zeParticleEmitter(const zeIParameters* descriptor) : zeParticleEmitter(CreationOf(descriptor)) {
    const auto* record = dynamic_cast<const zeDescParticleEmitter*>(descriptor);
    if (!record || !record->m_Creation.description) {
        ShowEngineError(L"ParticleEmitter constructor error");
        MarkConstructionFailed();
    } else if (!m_Creation.description) {
        MarkConstructionFailed();  // reported by CanBuild
    }
}

zeParticleEmitter::~zeParticleEmitter() {
    zeEventManager::Dispatch(ZE_EVENT_SHUTDOWN);
    // Either end of a parent link may be deleted on its own: the children forget this emitter,
    // and this emitter leaves its parent's lists.
    for (zeParticleGroup& slot : m_Slots)
        for (const auto* list : {&slot.attached, &slot.impact})
            for (zeIParticleEmitter* child : *list) {
                if (!child || child->GetParent() != this) continue;
                child->SetParent(nullptr);
                // m_ParentSlot points into this emitter's m_Slots, which is about to go, and the
                // child's Emit reads through it.
                if (auto* made = dynamic_cast<zeParticleEmitter*>(child)) made->m_ParentSlot = nullptr;
            }
    if (m_Parent)
        for (std::int32_t i = 0; zeParticleGroup* slot = m_Parent->GetParticleGroup(i); ++i) {
            std::erase(slot->attached, static_cast<zeIParticleEmitter*>(this));
            std::erase(slot->impact, static_cast<zeIParticleEmitter*>(this));
        }
    // A sound that went before its instances took them with it.
    if (Audio::zeIAudioManager* audio = Audio::GetAudioManager())
        for (const SoundMade& made : m_Sounds)
            if (audio->FindSound(made.soundName) == made.sound) made.sound->DeleteInstance(made.instance);
    // Without the light manager its lights went with it.
    if (Light::zeLightManagerPlatform* lights = Lights())
        for (Light::zeIPoint* light : m_Lights) lights->DeletePoint(light, 0);
}

// Makes one instance with an element for each slot; slot i shows part i modulo the part count.
// Each early return leaves m_Slots empty, which Update takes as nothing to do. m_Instance and
// m_Desc must be set before the loop, since the sounds and the choice of part depend on them.
void zeParticleEmitter::BuildParticles() {
    const EmitterDescriptionRecord& d = *m_Creation.description;
    if (!m_Creation.mesh) return;
    // This can be reached without CanBuild, through the constructor that takes a creation, so the
    // count is brought into range here too.
    const std::int32_t count = std::clamp<std::int32_t>(d.m_MaxParticles, 0, kMaxParticles);
    m_Instance = m_Creation.mesh->CreateInstance(m_Creation.mesh->GetName() + L" Instance", Vec3(0, 0, 0),
                                                 Vec3(1, 1, 1), Vec3(0, 0, 0), count);
    if (!m_Instance) return;
    zeIGroup* group = m_Instance->GetGroupCount() > 0 ? m_Instance->GetGroup(0) : nullptr;
    if (!group) return;
    m_MeshData = MeshDataOf(m_Creation.mesh);
    m_Desc = m_MeshData ? m_MeshData->GetMeshDescription() : nullptr;
    // Slots are made once here; spawning and ending only change state.
    m_Slots.resize(static_cast<std::size_t>(std::min(count, group->GetElementCount())));
    // Slot i and motion i belong together. Children keep pointers to their slots, so m_Slots must
    // not be resized once the loop below has started.
    m_Motion.resize(m_Slots.size());
    bool soundMissing = false;
    // The array has kMaxDepth + 1 entries, so at a depth of kMaxDepth one is still free.
    const bool listed = g_BuildingDepth <= kMaxDepth;
    if (listed) g_Building[g_BuildingDepth++] = &d;
    for (std::size_t i = 0; i < m_Slots.size(); ++i) {
        zeIElement* element = group->GetElement(static_cast<int>(i));
        m_Slots[i].element = element;
        if (!element) continue;
        element->SetElementPosition(0.0f, kHiddenY, 0.0f);
        element->SetWorldPosition(0.0f, kHiddenY, 0.0f);
        element->SetParameterE(0.0f);
        const std::int32_t p = PartOfSlot(static_cast<std::int32_t>(i));
        if (m_Desc && p >= 0) {
            // Mode 0 starts the attached children. This emitter is passed as their event manager
            // too, so they run on the events it dispatches itself.
            StartChildren(*m_Desc, p, element, 0, this, this, &m_Slots[i]);
            AddPartSounds(*element, *m_Desc, p, soundMissing);
            AddPartLights(*element, *m_Desc, p);
        }
        if (d.m_EmitLight != 0) AddParticleLight(*element);
    }
    // Only a description that was entered is taken off again, which keeps the depth right for the
    // emitters further out.
    if (listed) --g_BuildingDepth;
    // Without a terrain manager there is no ground to land on; none is made for asking.
    if (auto* terrains = Terrain::zeTerrainManager::PeekInstance())
        m_Terrain = terrains->FindTerrain(Terrain::kSceneTerrainName);
}

std::int32_t zeParticleEmitter::PartOfSlot(std::int32_t slot) const {
    return m_Desc ? PartIndex(slot, m_Desc->GetPartCount()) : -1;
}

zeIInstance* zeParticleEmitter::GetSoundInstance(std::int32_t index) const {
    if (index < 0 || index >= GetSoundInstanceCount()) return nullptr;
    return m_Sounds[static_cast<std::size_t>(index)].instance;
}

// Makes a sound instance for each attachment of part p and ties its first element to the
// particle's element. The sound's name is stored beside its pointer, so that the destructor can
// look the sound up again and delete the instance only if the same sound is still there. p must be
// a valid part.
void zeParticleEmitter::AddPartSounds(zeIElement& element, const MeshDesc& desc, std::int32_t p, bool& soundMissing) {
    const MeshPart& part = *desc.m_PartList[static_cast<std::size_t>(p)];
    const SceneRecord* scene = desc.m_Scene;
    if (!scene || part.m_AudioList.empty()) return;
    Audio::zeIAudioManager* audio = Audio::GetAudioManager();
    for (const auto& attachment : part.m_AudioList) {
        if (!attachment || attachment->m_Sound < 0 || attachment->m_Sound >= scene->GetSoundCount()) continue;
        const std::wstring soundName = scene->GetSoundFileName(attachment->m_Sound);
        Audio::zeISound* sound = audio ? audio->FindSound(soundName) : nullptr;
        if (!sound) {
            // Said once; the remaining slots are still built, so every slot the update walks exists.
            if (!soundMissing) ShowEngineError(L"Sound Not Found");
            soundMissing = true;
            continue;
        }
        zeIInstance* instance = sound->CreateInstance(element.GetName() + L" " + sound->GetName(), Vec3(0, 0, 0),
                                                      Vec3(1, 1, 1), Vec3(0, 0, 0), 0);
        if (!instance) continue;
        m_Sounds.push_back({sound, soundName, instance});
        zeIGroup* group = instance->GetGroupCount() > 0 ? instance->GetGroup(0) : nullptr;
        if (auto* first = dynamic_cast<Audio::zeISoundElement*>(group ? group->GetElement(0) : nullptr)) {
            first->SetMinDistance(attachment->m_MinDistance);
            first->SetMaxDistance(attachment->m_MaxDistance);
            first->SetOffset(attachment->m_Offset);
            first->SetLooping(attachment->m_Looping);
            first->SetIgnoreDistance(attachment->m_IgnoreDistance);
            first->SetAttachedNode(&element);
        }
        auto* playing = dynamic_cast<Audio::zeISoundInstance*>(instance);
        auto* process = dynamic_cast<zeIProcess*>(instance);
        if (!playing) continue;
        // Spawn dispatches ZE_EVENT_PARTICLE on the element, so Play is called each time this slot
        // gets a new particle.
        if (attachment->m_PlayOnEvent == 0)
            if (zeIEventManager* events = element.GetEventManager()) {
                events->RegisterEvent(ZE_EVENT_PARTICLE, zeDelegate::Make<&Audio::zeISoundInstance::Play>(playing),
                                      process, 0, kUnlimitedLifetime, 0.0f, -1, true);
                events->Dispatch(ZE_EVENT_HOUSEKEEPING);
            }
        // m_Instance is set by now, as BuildParticles leaves early without one.
        if (zeIEventManager* events = m_Instance->GetEventManager())
            events->RegisterEvent(ZE_EVENT_UPDATE, zeDelegate::Make<&Audio::zeISoundInstance::ReportInstance>(playing),
                                  process, 0, kUnlimitedLifetime, 0.0f, -1, true);
    }
}

// Ties a point light to the element for each light record of part p, with the record's own offset
// and directions. p must be a valid part.
void zeParticleEmitter::AddPartLights(zeIElement& element, const MeshDesc& desc, std::int32_t p) {
    const MeshPart& part = *desc.m_PartList[static_cast<std::size_t>(p)];
    if (part.m_LightList.empty()) return;
    Light::zeLightManagerPlatform* lights = Lights();
    if (!lights) return;
    for (const auto& record : part.m_LightList) {
        if (!record) continue;
        const Light::zeLightDescription& light = record->description;
        Light::zeIPoint* point = lights->CreatePoint(
            std::to_wstring(++g_LightSerial) + L" " + element.GetName() + record->name, light.colour.x, light.colour.y,
            light.colour.z, 1.0f, light.attenuation.x, light.attenuation.y, light.attenuation.z, 0, nullptr);
        if (!point) continue;
        // Remembered before the light map is looked for: the light exists either way and the
        // destructor has to delete it.
        m_Lights.push_back(point);
        if (Light::zeILightMap* map = lights->GetLightMap())
            map->AddLight(point, nullptr, &element, light.offset, light.direction, light.up);
    }
}

// Starts the emitters listed for part p and hangs them on node. BuildParticles calls it with mode
// 0, for children that stay with a slot; Collide calls it with mode 1, for children of one hit.
// parent and parentSlot may be null when the thing that was hit is no particle, and the child then
// goes on no list.
void zeParticleEmitter::StartChildren(const MeshDesc& owner, std::int32_t p, zeINode* node, std::int32_t mode,
                                      zeIParticleEmitter* parent, zeIEventManager* events,
                                      zeParticleGroup* parentSlot) {
    if (p < 0 || p >= owner.GetPartCount() || !node) return;
    const MeshPart& part = *owner.m_PartList[static_cast<std::size_t>(p)];
    const SceneRecord* scene = owner.m_Scene;
    if (!scene || part.m_EmitterList.empty()) return;
    zeIParticleManager* particles = EnsureParticleManager();
    // Levels above the children: the emitters being built now, or a collision's chain of parents.
    int levels = 0;
    // The walk stops just past kMaxDepth, so even a ring of parents ends it. A parent that has one
    // parent above it gives 2.
    for (zeIParticleEmitter* up = parent; up && levels <= kMaxDepth; up = up->GetParent()) ++levels;
    // SetParent is called only after CreateEmitter has returned, so an emitter still being built
    // has no parent yet and its chain reads too short. The building depth makes up for that.
    levels = std::max(levels, g_BuildingDepth);
    if (levels > kMaxDepth) return;
    for (const auto& attachment : part.m_EmitterList) {
        if (!attachment || attachment->m_StartMode == 2) continue;
        // A hit starts only attachments of start mode 1 with a collision filter of -1; building
        // takes those whose start mode is neither 1 nor 2.
        if (mode == 1 && (attachment->m_StartMode != 1 || attachment->m_CollisionFilter != -1)) continue;
        if (mode == 0 && attachment->m_StartMode == 1) continue;
        const std::int32_t index = attachment->m_EmitterDescription;
        if (index < 0 || index >= static_cast<std::int32_t>(scene->emitterDescriptions.size())) continue;
        EmitterDescriptionRecord* description = scene->emitterDescriptions[static_cast<std::size_t>(index)];
        if (!description) continue;
        const std::int32_t meshIndex = description->m_ParticleMesh;
        if (meshIndex < 0 || meshIndex >= scene->GetMeshDescCount()) continue;
        const MeshDesc* meshDesc = scene->meshDescs[static_cast<std::size_t>(meshIndex)];
        zeIEntity* mesh = nullptr;
        if (meshDesc && (meshDesc->m_Kind == MeshDesc::kStaticMesh || meshDesc->m_Kind == MeshDesc::kBillboard)) {
            // The mesh stored in the description is preferred; the manager is searched by name
            // only without one.
            mesh = meshDesc->m_Mesh;
            if (!mesh)
                if (auto* meshes = Mesh::zeMeshManager::PeekInstance())
                    mesh = meshDesc->m_Kind == MeshDesc::kStaticMesh
                               ? static_cast<zeIEntity*>(meshes->FindStaticMesh(meshDesc->m_Name))
                               : static_cast<zeIEntity*>(meshes->FindBillboard(meshDesc->m_Name));
        }
        if (!mesh) {
            ShowEngineError(L"Mesh Not Found");
            return;
        }
        if (std::find(g_Building, g_Building + g_BuildingDepth, description) != g_Building + g_BuildingDepth) continue;
        zeIParticleEmitter* child = particles->CreateEmitter(
            node->GetName() + L" # " + std::to_wstring(++g_ChildSerial), description, mesh, node, attachment->m_OneShot,
            attachment->m_InputTrigger, mode == 1 ? 1 : 0, 0, nullptr);
        if (!child) continue;
        child->SetParent(parent);
        auto* made = dynamic_cast<zeParticleEmitter*>(child);
        if (made) made->SetAttachedToParticle(mode, parentSlot);
        if (mode == 1) {
            Vec3 offset(0, 0, 0);
            const std::int32_t placement = description->m_Placement;
            // The odd placements start at the middle of the owner's box, measured from the part. A
            // box from 0 to 10 on every axis and a part offset of (2, 0, 0) give (3, 5, 5).
            if (placement == 1 || placement == 3 || placement == 5 || placement == 7) {
                if (const Mesh::zeIMeshData* data = MeshDataOf(owner.m_Mesh))
                    if (const BoundingBox* box = data->GetBoundingBox())
                        offset = (box->min + box->max) * 0.5f - part.m_Offset;
            } else if (auto* root = ::Zelta::Zelta::PeekInstance()) {
                // Other placements start where the pick hit. The distance from the node is turned
                // into the node's own frame, because Emit turns the placement out of that frame
                // again. This reads the root's current pick result, so no other pick may come
                // between Collide's and this one.
                Vec3 position = node->GetPosition(), direction = *node->GetDirection(), up = *node->GetUp();
                if (auto* element = dynamic_cast<zeIElement*>(node)) {
                    position = *element->GetWorldPosition();
                    direction = *element->GetWorldDirection();
                    up = *element->GetWorldUp();
                }
                Mat4 toFrame;
                sys::math::MatrixLookAtLH(&toFrame, Vec3(0, 0, 0), direction, up);
                offset = Transformed(root->GetPickResult()->position - position, toFrame);
            }
            // SetPlacement replaces the position taken from the record, so the record's part of it
            // is added first.
            offset = offset + description->m_Position;
            child->SetPlacement(&offset, &description->m_Forward, &description->m_Up);
            // The lists are kept apart because Reset stops impact children for good but only
            // resets attached ones.
            if (parentSlot) parentSlot->impact.push_back(child);
        } else if (parentSlot) {
            parentSlot->attached.push_back(child);
        }
        // Subscribed now rather than through the manager's queue of added processes: a child can
        // be stopped and deleted before that queue is read, and the queue keeps no word of it.
        if (events)
            if (auto* process = dynamic_cast<zeIProcess*>(child)) process->RegisterEvents(events);
    }
}

// Gives a slot a white light that sits on the element without an offset; only the attenuation
// comes from the record.
void zeParticleEmitter::AddParticleLight(zeIElement& element) {
    Light::zeLightManagerPlatform* lights = Lights();
    if (!lights) return;
    const EmitterDescriptionRecord& d = *m_Creation.description;
    const Vec3& a = d.m_AttenuationCoefficients;
    Light::zeIPoint* point =
        lights->CreatePoint(std::to_wstring(++g_LightSerial) + element.GetName() + L" Particle Light ", 1.0f, 1.0f,
                            1.0f, 1.0f, a.x, a.y, a.z, 0, nullptr);
    if (!point) return;
    m_Lights.push_back(point);
    if (Light::zeILightMap* map = lights->GetLightMap())
        map->AddLight(point, nullptr, &element, Vec3(0, 0, 0), Vec3(0, 0, 0), Vec3(0, 0, 0));
}

// The manager is kept because Collide sends its picks through it. Null is accepted: nothing is
// subscribed and Collide then finds no hits.
int zeParticleEmitter::RegisterEvents(zeIEventManager* manager) {
    m_World = manager;
    if (!manager) return 1;
    manager->RegisterEvent(ZE_EVENT_UPDATE, zeDelegate::Make<&zeParticleEmitter::OnUpdate>(this), this, 0,
                           kUnlimitedLifetime, 0.0f, -1, true);
    manager->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeParticleEmitter::OnRender>(this), this, 0,
                           kUnlimitedLifetime, 0.0f, -1, true);
    manager->RegisterEvent(ZE_EVENT_RESTORE, zeDelegate::Make<&zeParticleEmitter::OnRestore>(this), this, 0,
                           kUnlimitedLifetime, 0.0f, -1, true);
    return 1;
}

void zeParticleEmitter::OnUpdate(std::uint32_t) {
    auto* root = ::Zelta::Zelta::PeekInstance();
    // Without a root a frame counts as a thirtieth, which Update turns into exactly one step.
    Update(root ? root->GetFrameTime() : 1.0f / 30.0f);
}

void zeParticleEmitter::OnRender(std::uint32_t) {
    zeEventManager::Dispatch(ZE_EVENT_RENDER);
    if (m_Instance)
        if (zeIEventManager* events = m_Instance->GetEventManager()) events->Dispatch(ZE_EVENT_RENDER);
}

// Null past the last slot is part of the contract: loops over another emitter's slots run until
// they get it.
zeParticleGroup* zeParticleEmitter::GetParticleGroup(std::int32_t index) {
    if (index < 0 || index >= GetSlotCount()) return nullptr;
    return &m_Slots[static_cast<std::size_t>(index)];
}

const zeParticleMotion* zeParticleEmitter::GetMotion(std::int32_t index) const {
    if (index < 0 || index >= GetSlotCount()) return nullptr;
    return &m_Motion[static_cast<std::size_t>(index)];
}

// A null argument leaves that value alone. What is set here lasts until the next Restore, which
// loads the record's placement again.
int zeParticleEmitter::SetPlacement(const Vec3* position, const Vec3* forward, const Vec3* up) {
    if (position) m_PlacementPosition = *position;
    if (forward) m_PlacementForward = *forward;
    if (up) m_PlacementUp = *up;
    return 1;
}

// Frees and parks every slot and takes the burst and placement values from the record again. The
// child lists are left as they are, which is why Reset deals with them first. A detached emitter
// stays inactive.
int zeParticleEmitter::Restore() {
    zeEventManager::Dispatch(ZE_EVENT_RESTORE);
    if (m_Instance) m_Instance->Reset(0);
    for (zeParticleGroup& slot : m_Slots) {
        slot.state = 0;
        if (slot.element) {
            slot.element->SetElementPosition(0.0f, kHiddenY, 0.0f);
            slot.element->SetWorldPosition(0.0f, kHiddenY, 0.0f);
        }
        if (slot.body) {
            slot.body->SetPosition(0.0f, kHiddenY, 0.0f);
            slot.body->SetForce(0, 0, 0);
            slot.body->SetAngularVelocity(0, 0, 0);
            slot.body->SetLinearVelocity(0, 0, 0);
        }
    }
    if (const EmitterDescriptionRecord* d = m_Creation.description) {
        m_BurstLimit = d->m_BurstCount;
        // The timer starts full, so the first burst does not wait. With an interval of 2 it comes
        // on the first frame and the next one 2 later.
        m_Interval = m_Timer = d->m_BurstInterval;
        m_PlacementPosition = d->m_Position;
        m_PlacementForward = d->m_Forward;
        m_PlacementUp = d->m_Up;
    }
    m_BurstsDone = 0;
    m_UserVector = {0, 0, 0};
    m_Active = m_Detached ? 0 : m_Creation.active;
    m_EmissionEnabled = 1;
    m_UserFlag = 0;
    m_ScaleByLinkedNode = 0;
    return 1;
}

bool zeParticleEmitter::ChildLives(const zeIParticleEmitter* child) {
    // Children are searched depth first; the depth limit also cuts cycles.
    struct Walk {
        static bool Lives(const zeIParticleEmitter* e, int depth) {
            if (!e || depth > kMaxDepth) return false;
            // An active child with an endless burst limit does not count by itself, or its
            // parent's slot would never be freed. Its own children are still searched.
            if (e->GetBurstLimit() != -1 && e->IsActive()) return true;
            // GetParticleGroup is not const; the walk only reads through it.
            auto* self = const_cast<zeIParticleEmitter*>(e);
            for (std::int32_t i = 0;; ++i) {
                const zeParticleGroup* slot = self->GetParticleGroup(i);
                if (!slot) break;
                for (const zeIParticleEmitter* c : slot->impact)
                    if (Lives(c, depth + 1)) return true;
                for (const zeIParticleEmitter* c : slot->attached)
                    if (Lives(c, depth + 1)) return true;
            }
            return false;
        }
    };
    return Walk::Lives(child, 1);
}

bool zeParticleEmitter::HasLiveChild() const {
    for (const zeParticleGroup& slot : m_Slots) {
        for (const zeIParticleEmitter* c : slot.impact)
            if (ChildLives(c)) return true;
        for (const zeIParticleEmitter* c : slot.attached)
            if (ChildLives(c)) return true;
    }
    return false;
}

// Takes a particle out of play in one of three ways. With m_DontDelete the slot is kept at state 3
// and its visibility is untouched; with a living child it is hidden and held at state 2; otherwise
// state 0 frees it. A caller that needs to know whether the slot is still held has to test kAlive
// afterwards.
int zeParticleEmitter::EndParticle(std::int32_t i, bool skipChildren) {
    zeParticleGroup* slot = GetParticleGroup(i);
    if (!slot || !slot->element) return 0;
    zeIElement& e = *slot->element;
    // Read before the element may be moved below, since the body is still put at the particle's
    // last place.
    const Vec3 p = e.GetElementPosition();
    bool childLives = false;
    // Skipping is for a child that ends its own carrier: it is alive itself and would otherwise
    // hold the slot.
    if (!skipChildren) {
        for (const zeIParticleEmitter* c : slot->impact) childLives = childLives || ChildLives(c);
        for (const zeIParticleEmitter* c : slot->attached) childLives = childLives || ChildLives(c);
    }
    if (m_Creation.description && m_Creation.description->m_DontDelete == 1) {
        slot->state = 3;
    } else if (childLives) {
        slot->state = 2;
        e.SetVisible(0);
    } else {
        slot->state = 0;
        e.SetVisible(0);
        if (m_Desc && m_Desc->GetPartCount() > 2) {
            e.SetElementPosition(p.x, -10000.0f, p.z);
            e.SetVisible(1);
            e.SetWorldPosition(p.x, p.y, p.z);
        }
    }
    if (slot->body) {
        slot->body->SetPosition(p.x, p.y, p.z);
        slot->body->SetForce(0, 0, 0);
        slot->body->SetAngularVelocity(0, 0, 0);
        slot->body->SetLinearVelocity(0, 0, 0);
    }
    return 1;
}

// Ends all children and then this emitter. Each child is popped before its Stop, because the
// child's Detach erases it from these same lists and would upset a running iteration.
int zeParticleEmitter::Stop() {
    for (zeParticleGroup& slot : m_Slots) {
        // Stopping detaches children from this slot's lists: walk copies' worth by index.
        while (!slot.attached.empty()) {
            zeIParticleEmitter* c = slot.attached.back();
            slot.attached.pop_back();
            if (c) c->Stop();
        }
        while (!slot.impact.empty()) {
            zeIParticleEmitter* c = slot.impact.back();
            slot.impact.pop_back();
            if (c) c->Stop();
        }
    }
    if (!m_Detached) Detach();
    return 1;
}

// Cuts the emitter off from its parent and carrier and asks the manager to destroy it. m_Detached
// turns a second call into nothing and keeps Restore, Reset and Rearm from switching the emitter
// on again.
int zeParticleEmitter::Detach() {
    if (m_Detached) return 1;
    zeEventManager::Dispatch(ZE_EVENT_SHUTDOWN);
    if (m_Parent) {
        for (std::int32_t i = 0;; ++i) {
            zeParticleGroup* slot = m_Parent->GetParticleGroup(i);
            if (!slot) break;
            std::erase(slot->attached, static_cast<zeIParticleEmitter*>(this));
            std::erase(slot->impact, static_cast<zeIParticleEmitter*>(this));
        }
    }
    m_Detached = 1;
    m_Active = 0;
    // Its carrier may go before the deferred deletion does.
    m_Creation.linkedNode = nullptr;
    if (zeIParticleManager* manager = GetParticleManager()) manager->DestroyEmitter(this, 1);
    return 1;
}

// Starts the emitter over. Impact children belong to a single hit and are stopped; attached
// children last as long as the slots and are reset with the same value.
int zeParticleEmitter::Reset(std::uint8_t active) {
    for (zeParticleGroup& slot : m_Slots) {
        while (!slot.impact.empty()) {
            zeIParticleEmitter* c = slot.impact.back();
            slot.impact.pop_back();
            if (c) c->Stop();
        }
        for (zeIParticleEmitter* c : slot.attached)
            if (c) c->Reset(active);
    }
    Restore();
    // Has to follow Restore, which sets m_Active from the creation.
    m_Active = m_Detached ? 0 : active;
    return 1;
}

// Spawn calls this for the slot it fills, so that children which went idle with the slot's
// previous particle run again. Their burst counts were set back when Finish reset them. A detached
// emitter stays off.
int zeParticleEmitter::Rearm(std::int32_t index) {
    if (zeParticleGroup* slot = GetParticleGroup(index)) {
        for (zeIParticleEmitter* c : slot->attached)
            if (c) c->Rearm(index);
        for (zeIParticleEmitter* c : slot->impact)
            if (c) c->Rearm(index);
    }
    if (!m_Detached) m_Active = 1;
    return 1;
}

std::int32_t zeParticleEmitter::LastBurst() const {
    // A one-shot emitter without a limit has one burst, not none: otherwise it would finish
    // before its first burst and hide its source at every one.
    return m_BurstLimit == -1 && m_Creation.oneShot ? 1 : m_BurstLimit;
}

// While a child lives this does nothing, and Update calls it again on the next frame. An emitter
// started by a hit is then stopped for good; any other is reset to idle, from where Rearm can wake
// it.
void zeParticleEmitter::Finish() {
    if (HasLiveChild()) return;
    if (m_AttachedToParticle == 1)
        Stop();
    else
        Reset(0);
}

// Builds the element's world matrix from the three spins, its scale, the frame stored at spawn and
// its position. The world direction is the flat heading of the flight and not an axis of the
// matrix.
void zeParticleEmitter::WriteWorldMatrix(zeIElement& e, const zeParticleMotion& mo) {
    Mat4 r[3];
    for (int k = 0; k < 3; ++k) MatrixRotationAxis(r[k], mo.axis[k], mo.angle[k]);
    Mat4 s;
    MatrixScaling(s, *e.GetLocalScale());
    const Vec3 position = e.GetElementPosition();
    Mat4 t;
    MatrixTranslation(t, position);
    // The factors apply from left to right, so the particle spins about its own origin before it
    // is moved into place.
    const Mat4 w = r[2] * r[1] * r[0] * s * *e.GetRotationScaleMatrix() * t;
    e.SetWorldMatrix(w);
    e.SetWorldPosition(position.x, position.y, position.z);
    e.SetWorldDirection(mo.direction.x, mo.direction.y, mo.direction.z);
    // The point above the origin minus the position leaves the turned up axis. Its length follows
    // the scale, so it need not be 1.
    Vec3 up(0, 1, 0);
    Vec3TransformCoord(up, w);
    e.SetWorldUp(up.x - position.x, up.y - position.y, up.z - position.z);
}

// Tests the path of this frame, from p0 to p, with a pick through the world's event manager and
// ends the particle on a hit. False means that no test could be made or nothing was hit, and
// Update carries on. After true the slot may still be held for its children.
bool zeParticleEmitter::Collide(std::int32_t i, std::int32_t c, const Vec3& p0, const Vec3& p) {
    if (!m_Desc || m_Desc->GetPartCount() < 1 || !m_World) return false;
    // The first part's flag speaks for the whole mesh, unlike in Land, which asks the slot's own
    // part.
    if (!(m_Desc->m_PartList[0]->m_CollisionFlags & kPartCollides)) return false;
    auto* root = ::Zelta::Zelta::PeekInstance();
    if (!root) return false;
    // The root keeps one pick state: ask and read back to back.
    root->SetPickResult(zePickResult{});
    root->SetPickMode(1);
    root->SetPickRay(zePickRay{p0, p});
    m_World->Dispatch(ZE_EVENT_PICK);
    // A copy, so the fields used below stay the same whatever later calls do to the root's pick
    // state.
    const zePickResult hit = *root->GetPickResult();
    if (hit.hit != 1 && hit.hit != 2) return false;
    zeParticleGroup& slot = m_Slots[static_cast<std::size_t>(i)];
    // Only a hit of kind 1 starts impact emitters; kind 2 just ends the particle.
    if (hit.hit == 1) {
        const Mesh::zeIMeshData* data = MeshDataOf(hit.object);
        const MeshDesc* hitDesc = data ? data->GetMeshDescription() : nullptr;
        if (hitDesc && hit.part >= 0 && hit.part < hitDesc->GetPartCount() &&
            !hitDesc->m_PartList[static_cast<std::size_t>(hit.part)]->m_EmitterList.empty()) {
            // The emitter whose particle was hit, when a particle was.
            zeIParticleEmitter* owner = nullptr;
            zeParticleGroup* ownerSlot = nullptr;
            if (zeIParticleManager* manager = GetParticleManager())
                for (std::int32_t k = 0; k < manager->GetEmitterCount() && !owner; ++k) {
                    zeIParticleEmitter* candidate = manager->GetEmitter(k);
                    if (!candidate || !hit.instance || candidate->GetInstance() != hit.instance) continue;
                    for (std::int32_t j = 0; zeParticleGroup* g = candidate->GetParticleGroup(j); ++j)
                        if (g->element == hit.element) {
                            owner = candidate;
                            ownerSlot = g;
                            break;
                        }
                }
            // The emitters of the part that was hit start on the hit element; those of the
            // particle's own part follow on its own element.
            StartChildren(*hitDesc, hit.part, hit.element, 1, owner, m_World, ownerSlot);
        }
        StartChildren(*m_Desc, PartIndex(c, m_Desc->GetPartCount()), slot.element, 1, this, m_World, &slot);
    }
    // Comes after the children were started, so that EndParticle sees them living and holds the
    // slot for them.
    EndParticle(i, false);
    return true;
}

// Sets a particle that sank into the terrain on the ground. False is returned only when the
// terrain gives no height here, and Update then ends the particle. Without a terrain, or for a
// part that does not land, the answer is true.
bool zeParticleEmitter::Land(std::int32_t c, zeParticleGroup& slot) {
    if (!m_Terrain || !m_Desc) return true;
    const std::int32_t p = PartIndex(c, m_Desc->GetPartCount());
    if (p < 0 || !(m_Desc->m_PartList[static_cast<std::size_t>(p)]->m_CollisionFlags & kPartLands)) return true;
    zeIElement& e = *slot.element;
    const Vec3 position = e.GetElementPosition();
    float height = 0.0f, slope = 0.0f;
    if (m_Terrain->GetHeightAt(&height, &slope, position.x, position.z) != 1) return false;
    float half = 0.5f;
    // An upright mesh counts as one unit tall before scaling; otherwise half the height of the
    // part's box is used, or of the element's box without one.
    if (m_Desc->m_Upright == 0) {
        half = 0.0f;
        const BoundingBox* box =
            m_MeshData ? m_MeshData->GetPartBoundingBox(PartIndex(p, m_MeshData->GetPartCount())) : nullptr;
        if (!box) box = e.GetBoundingBox();
        if (box) half = (box->max.y - box->min.y) * 0.5f;
    }
    // Height at which the particle rests on its lower edge: terrain at 10, a scale of 2 and a box
    // 3 high give 10 + 2 * 1.5 = 13.
    const float ground = height + e.GetLocalScale()->y * half;
    if (position.y < ground) {
        *e.GetLocalPositionRef() = Vec3(position.x, ground, position.z);
        // Without kMoving the next Update passes the slot to EndParticle.
        slot.state &= ~zeParticleGroup::kMoving;
    }
    return true;
}

// Steps each live slot by one frame and then emits. Wherever a slot is ended in the loop, kAlive
// is tested again and living set if the slot is still held, so the emitter does not finish while a
// particle waits for its children.
int zeParticleEmitter::Update(float time) {
    // Goes out before the early return, so attached children subscribed here keep running while
    // this emitter is idle.
    zeEventManager::Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    const EmitterDescriptionRecord* description = m_Creation.description;
    if (!m_Active || m_Detached || !description || !m_Instance || m_Slots.empty()) return 1;
    const EmitterDescriptionRecord& d = *description;
    // A frame of no time, or of no number, moves nothing.
    if (!(time > 0.0f) || !std::isfinite(time)) time = 0.0f;
    // Speeds and rates are per thirtieth of a second: a frame of 0.1 gives a factor of 3.
    const float f = time * 30.0f;
    const float g = Gravity();
    bool living = false;
    for (std::int32_t i = 0; i < GetSlotCount(); ++i) {
        zeParticleGroup& slot = m_Slots[static_cast<std::size_t>(i)];
        zeParticleMotion& mo = m_Motion[static_cast<std::size_t>(i)];
        if (!(slot.state & zeParticleGroup::kAlive) || !slot.element) continue;
        // Alive but not moving means landed or waiting for children. EndParticle is asked again
        // every frame, so the slot comes free once the last child is done, unless the record keeps
        // its particles.
        if (!(slot.state & zeParticleGroup::kMoving)) {
            EndParticle(i, false);
            if (slot.state & zeParticleGroup::kAlive) living = true;
            continue;
        }
        zeIElement& e = *slot.element;
        if (!e.GetSwitch()) continue;
        const Mat4 second = *e.GetRotationScaleMatrix();
        const Vec3 p0 = e.GetElementPosition();
        const float age = e.GetParameterD() + time;
        e.SetParameterD(age);
        // fallSpeed is positive downwards: gravity adds to it here and the step below subtracts it
        // from y.
        if (d.m_Gravity == 1) mo.fallSpeed += g * f;
        const Vec3 wp = *e.GetWorldPosition(), wd = *e.GetWorldDirection(), wu = *e.GetWorldUp();
        // Puts last frame's world values aside before this frame overwrites them. An emitter
        // carried by this element spreads its bursts between the two.
        e.SetCollectionPosition(wp.x, wp.y, wp.z);
        e.SetCollectionDirection(wd.x, wd.y, wd.z);
        e.SetCollectionUp(wu.x, wu.y, wu.z);

        Vec3 position = p0;
        // A bound particle ignores its speeds. Its position is made anew each frame from the
        // node's place and frame plus the offset drawn at spawn.
        if (d.m_Bind == 1 && m_Creation.linkedNode) {
            zeINode& node = *m_Creation.linkedNode;
            Vec3 l, dir, up;
            if (auto* le = dynamic_cast<zeIElement*>(&node)) {
                l = *le->GetWorldPosition();
                dir = *le->GetWorldDirection();
                up = *le->GetWorldUp();
            } else {
                l = node.GetPosition();
                dir = *node.GetDirection();
                up = *node.GetUp();
            }
            const Mat4 m = FrameOf(dir, up);
            position = l + Transformed(m_PlacementPosition, m) + Transformed(mo.localOffset, m);
        } else {
            position.y -= mo.fallSpeed * f;
            position.x += mo.horizontalSpeed * f * mo.direction.x;
            position.z += mo.horizontalSpeed * f * mo.direction.z;
        }
        // Written in place: the world matrix below replaces what a transform update would give.
        *e.GetLocalPositionRef() = position;
        // The bits of m_Termination choose what may end a particle: 4 is sinking below a height of
        // 0, 1 is reaching the last animation cell and 2 is a completed fade-out.
        if ((d.m_Termination & 4u) && position.y < 0.0f) {
            EndParticle(i, false);
            if (slot.state & zeParticleGroup::kAlive) living = true;
            continue;
        }
        if (Collide(i, i, p0, position)) {
            if (slot.state & zeParticleGroup::kAlive) living = true;
            continue;
        }

        for (int k = 0; k < 3; ++k) {
            mo.angle[k] += mo.rate[k] * f;
            // Takes off at most one turn a frame, which keeps the angle small and its fraction
            // exact over a long life.
            if (mo.angle[k] >= kTwoPi) mo.angle[k] -= kTwoPi;
            if (mo.angle[k] <= -kTwoPi) mo.angle[k] += kTwoPi;
        }

        const Vec3 scale = *e.GetLocalScale();
        // Overshoot is cut to the target exactly, so the test for inequality ends the change. From
        // 0.9 with an increment of 0.2 and a target of 1, one step gives 1.1 and is set to 1.
        if (d.m_ScaleIncrement != 0.0f && scale.x != d.m_ScaleTarget) {
            float x = scale.x + d.m_ScaleIncrement * f;
            if (d.m_ScaleIncrement > 0.0f && x > d.m_ScaleTarget) x = d.m_ScaleTarget;
            if (d.m_ScaleIncrement < 0.0f && x < d.m_ScaleTarget) x = d.m_ScaleTarget;
            *e.GetLocalScale() = Vec3(x, x, x);
        }

        float u = e.GetParameterA(), v = e.GetParameterB();
        // The sheet has five cells a side, so one cell is 0.2. At 30 frames a second and f = 1 the
        // step is 30 / 150 = 0.2, one cell.
        const float step = d.m_AnimationFps * f / 150.0f;
        bool ended = false;
        const bool endWithAnimation = (d.m_Termination & 1u) != 0;
        // Mode 1 runs along one row and wraps in it, mode 2 runs down a column, and mode 3 goes
        // down one row each time u wraps.
        if (d.m_AnimationMode == 1 || d.m_AnimationMode == 3) {
            u += step;
            // 0.8 is where the fifth cell begins, so the particle ends on reaching the last cell
            // and not after showing it.
            if (endWithAnimation && d.m_AnimationMode == 1 && u >= 0.8f) ended = true;
            if (endWithAnimation && d.m_AnimationMode == 3 && u >= 0.8f && v >= 0.8f) ended = true;
            if (u >= 1.0f) {
                u -= std::trunc(u);
                if (d.m_AnimationMode == 3) {
                    v += 0.2f;
                    if (v >= 1.0f) v -= std::trunc(v);
                }
            }
        } else if (d.m_AnimationMode == 2) {
            v += step;
            if (endWithAnimation && v >= 0.8f) ended = true;
            if (v >= 1.0f) v -= std::trunc(v);
        }
        e.SetParameterA(u);
        e.SetParameterB(v);
        if (ended) {
            EndParticle(i, false);
            if (slot.state & zeParticleGroup::kAlive) living = true;
            continue;
        }
        // Share of the sheet that has been played, counting the current cell as done. With u = 0.4
        // and v = 0.2 it is (5 + 3) / 25 = 0.32, the eighth cell of 25.
        const float percent = (25.0f * v + 5.0f * (u + 0.2f)) / 25.0f;

        // Equal thresholds act as a step: the division is reached only strictly between them.
        float a = e.GetParameterC();
        bool fadedIn = true;
        // During a fade-out the alpha is below 1, so this runs again and brings it back to 1 once
        // x is past the fade-in; the fade-out then works out its own value anew.
        if (d.m_FadeInMode != 0 && a < 1.0f) {
            // Mode 1 goes by age and other modes by the share of the animation played; for the
            // fade-out below it is mode 3 that goes by age. From 1 to 3, an age of 2 gives 0.5.
            const float x = d.m_FadeInMode == 1 ? age : percent;
            if (x <= mo.fadeInStart)
                a = 0.0f;
            else if (x >= mo.fadeInEnd)
                a = 1.0f;
            else
                a = (x - mo.fadeInStart) / (mo.fadeInEnd - mo.fadeInStart);
            fadedIn = a >= 1.0f;
        }
        bool fadedOut = false;
        // Waits for the end of the fade-in, so the two ramps never mix even where their ranges
        // overlap.
        if (d.m_FadeOutMode != 0 && fadedIn && a > 0.0f) {
            const float x = d.m_FadeOutMode == 3 ? age : percent;
            if (x <= mo.fadeOutStart)
                a = 1.0f;
            else if (x >= mo.fadeOutEnd)
                a = 0.0f;
            else
                a = 1.0f - (x - mo.fadeOutStart) / (mo.fadeOutEnd - mo.fadeOutStart);
            fadedOut = a == 0.0f;
        }
        e.SetParameterC(a);
        if ((d.m_Termination & 2u) && fadedOut) {
            EndParticle(i, false);
            if (slot.state & zeParticleGroup::kAlive) living = true;
            continue;
        }

        if (d.m_LightMode != 0 &&
            (mo.colour.x != mo.endColour.x || mo.colour.y != mo.endColour.y || mo.colour.z != mo.endColour.z)) {
            // The start colour holds up to colourStart and the end colour from colourEnd on, with
            // a straight mix between them: from 2 to 4, x = 3 gives half of each. The division is
            // reached only strictly between the two, so it cannot be by zero.
            const float x = d.m_LightMode == 1 ? age : percent;
            mo.colour = mo.startColour;
            if (x > mo.colourStart) {
                mo.colour = mo.endColour;
                if (x < mo.colourEnd) {
                    const float t = (x - mo.colourStart) / (mo.colourEnd - mo.colourStart);
                    mo.colour = mo.startColour + (mo.endColour - mo.startColour) * t;
                }
            }
        }
        mo.colour = mo.colour * a;
        e.SetColour(mo.colour.x, mo.colour.y, mo.colour.z, a);

        if (!Land(i, slot)) {
            EndParticle(i, false);
            if (slot.state & zeParticleGroup::kAlive) living = true;
            continue;
        }

        if (!slot.body) {
            e.SetRotationScaleMatrix(second);
            WriteWorldMatrix(e, mo);
        }
        living = true;
    }

    // An endless emitter that is not one-shot, or one that keeps its particles, does not finish
    // here.
    if (d.m_DontDelete == 0 && !living && (d.m_BurstCount != -1 || m_Creation.oneShot) && m_BurstsDone >= LastBurst()) {
        Finish();
        // Finish may have detached the emitter or reset it, so nothing may be emitted after it in
        // this frame.
        return 1;
    }
    Emit(time, f);
    return 1;
}

// Counts up the time, checks whether the carrier may emit and releases the bursts that are due.
// Several bursts in one frame are spread along the way the carrier went since the last one.
void zeParticleEmitter::Emit(float time, float f) {
    const EmitterDescriptionRecord& d = *m_Creation.description;
    if (LastBurst() != -1 && m_BurstsDone >= LastBurst()) return;
    m_Timer += time;
    const bool positiveInterval = m_Interval > 0.0f;
    if (positiveInterval && m_Timer < m_Interval) return;
    // Emission reads the previous and current world values, which only elements keep.
    auto* linked = dynamic_cast<zeIElement*>(m_Creation.linkedNode);
    bool blocked = !linked || (m_ParentSlot && !(m_ParentSlot->state & zeParticleGroup::kAlive)) || !m_EmissionEnabled;
    const zeVirtualPad* pad = nullptr;
    // Trigger 0 needs the left and 1 the right trigger of the pad pressed; other values need none
    // and leave pad null, so the aim is not used either. A missing pad does not block.
    if (!blocked && (m_Creation.inputTrigger == 0 || m_Creation.inputTrigger == 1)) {
        pad = Input::GetInputManager()->GetPadState(0);
        if (m_Creation.inputTrigger == 0 && pad && pad->m_LeftTrigger == 0.0f) blocked = true;
        if (m_Creation.inputTrigger == 1 && pad && pad->m_RightTrigger == 0.0f) blocked = true;
    }
    // Tests the previous height, so no burst is spread along a path that begins below 0.
    if (!blocked && linked->GetCollectionPosition()->y < 0.0f) blocked = true;
    if (!blocked && d.m_MaxParticles == 99 && linked->GetWorldPosition()->y < 200.0f) blocked = true;
    if (blocked) {
        // While blocked the timer is held at one interval. An emitter with an interval of 0.5 that
        // was blocked for 3 then gives one burst and not six.
        if (positiveInterval) m_Timer = std::min(m_Timer, m_Interval);
        return;
    }
    // A burst interval of nothing gives one burst a frame.
    std::int32_t n = 1;
    // A timer of 0.033 over an interval of 0.01 gives 3 bursts. The limit is applied before the
    // conversion, so a tiny interval cannot give a number too large for an int.
    if (positiveInterval)
        n = static_cast<std::int32_t>(std::min(m_Timer / m_Interval, static_cast<float>(GetSlotCount())));
    if (n <= 0) return;
    const Vec3 prevP = *linked->GetCollectionPosition(), prevD = *linked->GetCollectionDirection(),
               prevU = *linked->GetCollectionUp();
    const Vec3 curP = *linked->GetWorldPosition(), curD = *linked->GetWorldDirection(), curU = *linked->GetWorldUp();
    for (std::int32_t b = 1; b <= n; ++b) {
        ++m_BurstsDone;
        m_Timer = 0.0f;
        // With its last burst a one-shot emitter takes its source away: the parent's particle if
        // it has a parent, else the instance owning the linked element, else the element itself.
        if (m_Creation.oneShot && m_BurstsDone >= LastBurst()) {
            if (m_Parent) {
                zeIInstance* parentInstance = m_Parent->GetInstance();
                zeIGroup* group =
                    parentInstance && parentInstance->GetGroupCount() > 0 ? parentInstance->GetGroup(0) : nullptr;
                if (auto* parent = dynamic_cast<zeParticleEmitter*>(m_Parent); parent && group)
                    for (int j = 0; j < group->GetElementCount(); ++j)
                        if (group->GetElement(j) == linked) {
                            // The children are skipped because this emitter is one of them and
                            // would keep its own carrier's slot held.
                            parent->EndParticle(j, true);
                            break;
                        }
            } else if (zeIGroup* owner = linked->GetOwnerGroup(); owner && owner->GetOwnerInstance()) {
                owner->GetOwnerInstance()->SetVisible(0);
            } else {
                linked->SetVisible(0);
            }
        }
        // Three bursts are placed at 1/3, 2/3 and 1, so the last one sits at the carrier's current
        // position.
        const float t = static_cast<float>(b) / static_cast<float>(n);
        const Vec3 p = prevP + (curP - prevP) * t;
        Vec3 dir = prevD + (curD - prevD) * t;
        const Vec3 up = prevU + (curU - prevU) * t;
        // Drops the vertical part of the heading, so the emission frame does not pitch with the
        // carrier.
        if (d.m_Placement == 5) dir = Normalised(Vec3(dir.x, 0.0f, dir.z));
        const Mat4 o = FrameOf(dir, up);
        const Vec3 e0 = p + Transformed(m_PlacementPosition, o);
        Vec3 forward;
        // A valid aim wins over the record's direction: towards the point that was hit if there is
        // one, else along the aim vector.
        if (pad && pad->m_AimValid == 1 && m_Creation.inputTrigger != -1) {
            forward = pad->m_AimHit == 1
                          ? Vec3(pad->m_AimHitPosition[0], pad->m_AimHitPosition[1], pad->m_AimHitPosition[2]) - e0
                          : Vec3(pad->m_AimVector[0], pad->m_AimVector[1], pad->m_AimVector[2]);
        } else if (d.m_Placement == 6 || d.m_Placement == 7) {
            // These placements take the forward vector as given, without turning it with the
            // carrier.
            forward = m_PlacementForward;
        } else {
            forward = Normalised(Transformed(m_PlacementForward, o));
        }
        // Spawn sends each particle straight away from this point behind the origin. The further
        // back it lies, the narrower the cone: at a distance of 10 with a unit forward, a particle
        // 1 to the side leans by 1 in 10.
        const Vec3 spout = e0 - forward * d.m_SpoutDistance;
        std::int32_t j = 0;
        for (std::int32_t m = 0; m < d.m_ParticlesPerBurst; ++m) {
            while (j < GetSlotCount() && (m_Slots[static_cast<std::size_t>(j)].state & zeParticleGroup::kAlive)) ++j;
            // With no free slot the rest of the burst is dropped, though it counts as done. Only a
            // burst that got no slot at all is counted as starved.
            if (j >= GetSlotCount()) {
                if (m == 0) ++m_StarvedBursts;
                break;
            }
            Spawn(j, m, e0, o, spout, forward, f);
            ++j;
        }
    }
}

// Fills slot j with particle m of its burst, around the origin e0 in the frame o. The state left
// by the slot's last particle is overwritten here, as slots are reused and never rebuilt.
void zeParticleEmitter::Spawn(std::int32_t j, std::int32_t m, const Vec3& e0, const Mat4& o, const Vec3& spout,
                              const Vec3& forward, float) {
    const EmitterDescriptionRecord& d = *m_Creation.description;
    zeParticleGroup& slot = m_Slots[static_cast<std::size_t>(j)];
    zeParticleMotion& mo = m_Motion[static_cast<std::size_t>(j)];
    zeIElement& e = *slot.element;
    slot.state = zeParticleGroup::kSpawned | zeParticleGroup::kAlive | zeParticleGroup::kMoving;
    // A new particle has no previous frame, so its previous position is the parked height until
    // Update stores a real one.
    e.SetCollectionPosition(0.0f, kHiddenY, 0.0f);
    const Vec3 wd = *e.GetWorldDirection(), wu = *e.GetWorldUp();
    e.SetCollectionDirection(wd.x, wd.y, wd.z);
    e.SetCollectionUp(wu.x, wu.y, wu.z);
    Rearm(j);
    e.SetVisible(1);
    if (zeIEventManager* events = e.GetEventManager()) events->Dispatch(ZE_EVENT_PARTICLE);
    e.SetParameterD(0.0f);
    // The part's box from the mesh data; the element's own box stands in without one.
    BoundingBox box = *e.GetBoundingBox();
    std::int32_t dataPart = -1;
    if (m_MeshData) {
        dataPart = PartIndex(j, m_MeshData->GetPartCount());
        if (const BoundingBox* partBox = dataPart >= 0 ? m_MeshData->GetPartBoundingBox(dataPart) : nullptr)
            box = *partBox;
    }

    float u = 0.0f, v = 0.0f;
    if (d.m_AnimationStartMax > 0.0f) {
        // The range is a fraction of the animation, turned into a cell from 0 to 24. A draw of 0.5
        // gives cell 12, which is column 2 and row 2, so u and v are both 0.4.
        const int q = static_cast<int>(RandomInRange(d.m_AnimationStartMin, d.m_AnimationStartMax) * 24.0f);
        u = static_cast<float>(q % 5) * 0.2f;
        v = static_cast<float>(q / 5) * 0.2f;
    }
    e.SetParameterA(u);
    e.SetParameterB(v);
    float alpha = 1.0f;
    if (d.m_FadeInMode != 0) {
        mo.fadeInStart = RandomInRange(d.m_FadeInStartMin, d.m_FadeInStartMax);
        mo.fadeInEnd = RandomInRange(d.m_FadeInEndMin, d.m_FadeInEndMax);
        alpha = 0.0f;
    }
    if (d.m_FadeOutMode != 0) {
        mo.fadeOutStart = RandomInRange(d.m_FadeOutStartMin, d.m_FadeOutStartMax);
        mo.fadeOutEnd = RandomInRange(d.m_FadeOutEndMin, d.m_FadeOutEndMax);
    }
    e.SetParameterC(alpha);

    const float s = RandomInRange(d.m_ScaleStartMin, d.m_ScaleStartMax);
    Vec3 linkedScale(1, 1, 1);
    if (m_ScaleByLinkedNode && m_Creation.linkedNode) linkedScale = *m_Creation.linkedNode->GetScale();
    e.SetLocalScale(s * linkedScale.x, s * linkedScale.y, s * linkedScale.z);

    mo.startColour.x = RandomInRange(d.m_LightColourStartMin.x, d.m_LightColourStartMax.x);
    mo.startColour.y = RandomInRange(d.m_LightColourStartMin.y, d.m_LightColourStartMax.y);
    mo.startColour.z = RandomInRange(d.m_LightColourStartMin.z, d.m_LightColourStartMax.z);
    mo.colour = mo.startColour;
    // Without a light mode these keep the values of an earlier particle; Update does not read them
    // then.
    if (d.m_LightMode != 0) {
        mo.endColour.x = RandomInRange(d.m_LightColourEndMin.x, d.m_LightColourEndMax.x);
        mo.endColour.y = RandomInRange(d.m_LightColourEndMin.y, d.m_LightColourEndMax.y);
        mo.endColour.z = RandomInRange(d.m_LightColourEndMin.z, d.m_LightColourEndMax.z);
        mo.colourStart = RandomInRange(d.m_LightStartMin, d.m_LightStartMax);
        mo.colourEnd = RandomInRange(d.m_LightEndMin, d.m_LightEndMax);
    }

    const float w = d.m_Width, h = d.m_Height, dd = d.m_Depth;
    // Half the diagonal of the emission box: 2 by 4 by 4 gives the root of 1 + 4 + 4, which is 3.
    const float bigR = std::sqrt((w / 2) * (w / 2) + (h / 2) * (h / 2) + (dd / 2) * (dd / 2));
    // Used as a divisor below, hence at least 1.
    const std::int32_t perBurst = std::max(1, d.m_ParticlesPerBurst);
    Vec3 offset(0, 0, 0);
    switch (d.m_Placement) {
        case 6:
        case 7: {
            Mat4 turn;
            // Spreads the burst evenly on a ring about the forward axis: four particles stand a
            // quarter turn apart.
            MatrixRotationAxis(turn, forward, kTwoPi * static_cast<float>(m) / static_cast<float>(perBurst));
            offset = Transformed(m_PlacementUp, turn) * (bigR / 2.0f);
            break;
        }
        case 0:
        case 1:
            if (d.m_CoreShape == 0) {
                // Spreads the burst evenly over a sphere: equal steps in height, each turned on by
                // the golden angle. Four particles get y = -0.75, -0.25, 0.25 and 0.75, the
                // middles of four equal bands.
                const float rho = 0.7f * w;
                const float step = 2.0f / static_cast<float>(perBurst);
                const float y = static_cast<float>(m) * step - 1.0f + step / 2.0f;
                const float rxz = std::sqrt(std::max(0.0f, 1.0f - y * y));
                const float phi = static_cast<float>(m) * kPi * (3.0f - std::sqrt(5.0f));
                offset = Vec3(std::cos(phi) * rxz * rho, y * rho, std::sin(phi) * rxz * rho);
            } else {
                // Drawn into locals first, because the order in which constructor arguments are
                // evaluated is not fixed and would decide which axis gets which draw.
                const float rx = R(), ry = R(), rz = R();
                offset = Vec3(rx * w - w / 2, ry * h - h / 2, rz * dd - dd / 2);
            }
            break;
        case 2:
        case 3:
            // Reassembled: where the part sits in the mesh; one part without mesh data is the mesh.
            if (m_MeshData && dataPart >= 0) {
                // Measured from the middle of the whole mesh's box, so the parts sit around the
                // placement point as they do in the mesh.
                Vec3 origin(0, 0, 0);
                m_MeshData->GetPartPosition(&origin, dataPart);
                const BoundingBox* whole = m_MeshData->GetBoundingBox();
                offset = whole ? origin - (whole->min + whole->max) * 0.5f : origin;
            }
            break;
        default: break;
    }
    if (m_ScaleByLinkedNode) offset = Vec3Modulate(offset, linkedScale);
    // Update needs this to rebuild the position of a bound particle, so it is stored after the
    // carrier's scale has been applied.
    mo.localOffset = offset;

    const Vec3 position = e0 + Transformed(offset, o);
    e.SetElementPosition(position.x, position.y, position.z);
    const Vec3 dir = Normalised(position - spout);

    // Start speed by the distance from the origin, then by the faces the particle shows.
    const float hs = std::max(0.5f, d.m_HotspotFraction);
    const Vec3 ext = (box.max - box.min);
    const Vec3 up = m_Instance->GetUp() ? *m_Instance->GetUp() : Vec3(0, 1, 0);
    float area = 0, face = 0;
    // Picks the box faces that lie across the flight; 0.7071 is the cosine of 45 degrees, so this
    // branch is for steep flights. area is the emission box's face reduced by hs, and face is that
    // of the particle's box, chosen by the way the instance's up vector points.
    if (std::fabs(dir.y) > 0.7071f) {
        area = hs * w * hs * dd;
        face = up.y > 0.7071f ? ext.x * ext.z : (up.z >= up.x ? ext.x * ext.y : ext.y * ext.z);
    } else if (std::fabs(dir.z) < std::fabs(dir.x)) {
        area = hs * h * hs * dd;
        face = up.y > 0.7071f ? ext.y * ext.z : (up.z >= up.x ? ext.y * ext.z : ext.x * ext.z);
    } else {
        area = hs * w * hs * h;
        face = up.y > 0.7071f ? ext.x * ext.y : (up.z >= up.x ? ext.x * ext.z : ext.x * ext.y);
    }
    // The particle's face counts only up to the size of the emission face.
    const float faceFactor = std::min(face, area);
    const float dist = std::sqrt(Vec3Dot(position - e0, position - e0));
    const float inner = bigR * d.m_HotspotFraction;
    // Full hotspot speed inside inner, then a straight line down to the falloff speed at bigR, and
    // 0 beyond. With bigR 3, inner 1.5, a hotspot of 10 and a falloff of 4, a distance of 2.25
    // gives 7. The test of bigR against inner keeps the division from being by zero.
    float speed;
    if (dist > bigR)
        speed = 0.0f;
    else if (dist < inner)
        speed = d.m_Hotspot;
    else if (bigR > inner)
        speed = d.m_Hotspot + (d.m_Falloff - d.m_Hotspot) * (dist - inner) / (bigR - inner);
    else
        speed = d.m_Falloff;
    // Only these placements and upright meshes keep the speed by distance. For the others it is
    // replaced by 100 to 150 times the hotspot, which the division by 100 below brings to 1 to 1.5
    // times.
    if (d.m_Placement == 6 || d.m_Placement == 7 || (m_Desc && m_Desc->m_Upright != 0))
        speed *= faceFactor;
    else
        speed = d.m_Hotspot * (100.0f + 50.0f * R());
    const float sp = speed * Gravity() / 100.0f;

    // Splits the velocity into the parts Update works with. A direction of (0.6, 0.8, 0) at 10
    // gives a fall speed of -8, which rises, and a horizontal speed of 6 along x.
    mo.fallSpeed = -dir.y * sp;
    mo.horizontalSpeed = std::sqrt((dir.x * sp) * (dir.x * sp) + (dir.z * sp) * (dir.z * sp));
    // Straight up or down there is no flat heading to normalise, so z stands in; the horizontal
    // speed is 0 then anyway.
    mo.direction = (dir.x == 0.0f && dir.z == 0.0f) ? Vec3(0, 0, 1) : Normalised(Vec3(dir.x, 0.0f, dir.z));

    const float a1 = R(), a2 = R(), a3 = R();
    mo.axis[0] = Normalised(Vec3(a1, a2, a3));
    const Vec3 flat = (mo.axis[0].x == 0.0f && mo.axis[0].z == 0.0f)
                          ? Vec3(0, 0, 1)
                          : Normalised(Vec3(mo.axis[0].x, 0.0f, mo.axis[0].z));
    Mat4 quarter, about;
    // A quarter turn about y takes the flattened axis at right angles to axis 0 as well, since
    // both lie in one upright plane. Turning it about axis 0 keeps that angle, and the cross
    // product then gives the third axis.
    MatrixRotationAxis(quarter, Vec3(0, 1, 0), kPi / 2.0f);
    MatrixRotationAxis(about, mo.axis[0], R());
    mo.axis[1] = Transformed(Transformed(flat, quarter), about);
    Vec3 cross;
    Vec3Cross(cross, mo.axis[0], mo.axis[1]);
    mo.axis[2] = Normalised(cross);
    for (int k = 0; k < 3; ++k) {
        // Spins either way in proportion to the start speed: at 10 up to half a radian per
        // thirtieth of a second.
        mo.rate[k] = (2.0f * R() - 1.0f) * 0.05f * sp;
        mo.angle[k] = 0.0f;
    }

    // WriteWorldMatrix reads this frame back from the element, so it has to be set first.
    e.SetRotationScaleMatrix(o);
    WriteWorldMatrix(e, mo);
    if (slot.body) {
        // The body is placed and turned before physics is switched on for it, and gets its
        // velocity last.
        slot.body->SetPosition(position.x, position.y, position.z);
        slot.body->SetRotation(o);
        slot.body->SetPhysicsEnabled(1);
        if (auto* boxBody = dynamic_cast<zeIPhysicsBox*>(slot.body)) {
            // A flat part still gives the box some thickness.
            const Vec3 size = Vec3Modulate(box.max - box.min, *e.GetLocalScale());
            const auto edge = [](float v) { return v > 0.0f ? v : 0.000879f; };
            boxBody->SetSize(edge(size.x), edge(size.y), edge(size.z));
        }
        // The body's setters take engine axes and exchange y and z themselves.
        slot.body->SetLinearVelocity(dir.x * sp, dir.y * sp, dir.z * sp);
        slot.body->SetAngularVelocity(0, 0, 0);
    }
}

}  // namespace Zelta::Particle
