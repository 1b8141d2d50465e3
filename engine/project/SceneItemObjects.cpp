/*
 * Turns a placed item and its mesh description into live engine objects, and takes them away
 * again. PopulateThemeScenery makes the instance, gives its elements their lights, emitters,
 * bodies, sounds and animations, calls itself for child descriptions, and adds the joints once the
 * top level is complete. What it makes is noted in a tree of zeInstanceObjects records, which
 * ReleaseInstanceObjects later walks, children first. The instance is recorded before the steps
 * that can abandon the item, so a failure releases through the same record. Name serials and the
 * Ferris count are counters shared between calls.
 */
#include "engine/project/SceneItemObjects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ai/AIManager.h"
#include "engine/ai/FollowPath.h"
#include "engine/audio/AudioManager.h"
#include "engine/audio/Sound.h"
#include "engine/audio/SoundElement.h"
#include "engine/audio/SoundInstance.h"
#include "engine/core/Animation.h"
#include "engine/core/AnimationInstance.h"
#include "engine/core/Delegate.h"
#include "engine/core/Element.h"
#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/framework/Controller.h"
#include "engine/framework/InputManager.h"
#include "engine/gui/Radar.h"
#include "engine/light/LightDescription.h"
#include "engine/light/LightManagerPlatform.h"
#include "engine/light/LightMap.h"
#include "engine/light/Point.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/billboard/Billboard.h"
#include "engine/mesh/billboard/BillboardMeshDataPlatform.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/particle/ParticleManager.h"
#include "engine/physics/PhysicsBox.h"
#include "engine/physics/PhysicsCylinder.h"
#include "engine/physics/PhysicsManager.h"
#include "engine/physics/PhysicsMesh.h"
#include "engine/proceduralgardens/BranchDescNode.h"
#include "engine/proceduralgardens/Branch.h"
#include "engine/proceduralgardens/ProceduralGardensManager.h"
#include "engine/proceduralgardens/TreeDesc.h"
#include "engine/project/ElementObject.h"
#include "engine/project/EmitterDescriptionRecord.h"
#include "engine/project/Project.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/ThemeScenery.h"
#include "engine/quadtree/SPTManager.h"
#include "engine/quadtree/QuadTree.h"

namespace Zelta::Project {

namespace {

// Looked for anywhere in a description's name; of the builds that match, one in three goes ahead.
constexpr std::wstring_view kFerrisName = L"FerrisLF";
// Trees stand on this height where no terrain carries them.
constexpr float kTreeHeightWithoutTerrain = 60.0f;
// The trees whose trunk height lifts them, and how much.
constexpr std::array<std::wstring_view, 5> kLiftedTrees{L"SmallTree", L"MediumTree", L"MediumTree2", L"PurpleTree",
                                                        L"LargeTree"};
constexpr std::wstring_view kLargeTree = L"LargeTree";
// Multiplies trunk length times radius ratio, both read from the root of the tree's definition.
constexpr float kTreeLiftFactor = 6.0f;
constexpr float kLargeTreeDrop = 2.0f;
// A static mesh hung on a tree is spread a little wider than its child scale says.
constexpr float kTreeChildSpread = 1.025f;
// Compared with a description's m_AutoInstancing. The two modes after it are compared with the
// mode of an instance or the kind of an item, so the two values of 1 have nothing to do with each
// other.
constexpr std::int32_t kModeTerrainBound = 1;
constexpr std::int32_t kModeRadar = 1;
constexpr std::int32_t kModeHoverTank = 2;
// A sound reference whose trigger is 0 plays from the start; the others wait for their trigger.
constexpr std::int32_t kTriggerStartup = 0;
// An attachment with this start mode gets no emitter when the item is built. One with the next
// mode does get an emitter, but is created with 0 where other modes pass 1.
constexpr std::int32_t kEmitterStartOnCollision = 1;
constexpr std::int32_t kEmitterStartNever = 2;
// A joint whose type is neither of these two is passed over.
constexpr std::int32_t kJointHinge = 0;
constexpr std::int32_t kJointFixed = 3;
constexpr std::uint32_t kBoxCategoryBits = 1;
constexpr std::uint32_t kBoxCollideBits = 2;
constexpr const wchar_t* kAnimationInstanceName = L"Animation Instance";

std::wstring Decimal(std::uint32_t value) { return std::to_wstring(value); }

// The elements of the instance in group and element order: the order of its element records.
std::vector<zeIElement*> ElementsOf(zeIInstance* instance) {
    std::vector<zeIElement*> elements;
    if (!instance) return elements;
    for (int g = 0; g < instance->GetGroupCount(); ++g) {
        zeIGroup* group = instance->GetGroup(g);
        if (!group) continue;
        // Null elements are kept and null groups are skipped, just as PopulateThemeScenery does
        // when it adds element records. Entry i here therefore belongs to record i, and dropping
        // nulls would shift the later ones.
        for (int e = 0; e < group->GetElementCount(); ++e) elements.push_back(group->GetElement(e));
    }
    return elements;
}

// Gives null for an index past the end as well as for a record of another type, so callers need
// only one test.
zeElementObject* ElementObjectAt(const zeInstanceObjects& objects, std::size_t index) {
    return index < objects.m_ElementObjects.size() ? dynamic_cast<zeElementObject*>(objects.m_ElementObjects[index])
                                                   : nullptr;
}

// Instance 0 is enough, because AnimateTarget makes one instance per animation and adds further
// nodes to it as targets.
zeIAnimationInstance* FirstAnimationInstance(zeIAnimation* animation) {
    return animation ? dynamic_cast<zeIAnimationInstance*>(animation->GetInstance(0)) : nullptr;
}

// A pure rotation from the element's world frame, as the bodies take it.
Mat4 RotationOf(zeIElement& element) {
    // The element's up need not be square to its direction, so it is rebuilt from two cross
    // products. With direction (0, 0, 1) and up (0, 0.8, 0.6), right comes out as (0.8, 0, 0), is
    // normalised to (1, 0, 0), and up becomes (0, 1, 0). Scale drops out because the axes are
    // normalised.
    Vec3 direction, up, right;
    Vec3Normalize(direction, *element.GetWorldDirection());
    Vec3Normalize(up, *element.GetWorldUp());
    Vec3Cross(right, up, direction);
    Vec3Normalize(right, right);
    Vec3Cross(up, direction, right);
    return Mat4(right.x, right.y, right.z, 0, up.x, up.y, up.z, 0, direction.x, direction.y, direction.z, 0, 0, 0, 0,
                1);
}

// The node an animation of the element drives: its body when it has one, else the element.
zeINode* AnimatedNode(zeIElement* element, const zeElementObject& object) {
    // Reads the bodies MakeBodies has recorded, so it must be called after it; before that it
    // would choose the element even for a part with a body.
    for (zeIPhysics* body : object.m_Physics)
        if (auto* node = dynamic_cast<zeINode*>(body)) return node;
    return element;
}

// An animation of its own for a description or a part, or a further target of the one it has.
void AnimateTarget(zeIAnimation*& animation, const std::wstring& name, zeINode* target,
                   const std::vector<AnimationKeyRecord>& keyframes, std::int32_t endValue, zeIEventManager* world,
                   std::vector<void*>& createdObjects) {
    // Later instances share the animation that is already playing. Only the target is added, and
    // the name, keyframes and end value passed in are ignored.
    if (zeIAnimationInstance* playing = FirstAnimationInstance(animation)) {
        playing->AddTarget(target);
        return;
    }
    // An animation without a playing instance is left as it is and not replaced.
    if (animation) return;
    IZelta* root = ::Zelta::Zelta::GetInstance();
    // Created with no keyframes; they are added at the end, once the instance exists and has its
    // start and end times.
    zeIAnimation* made = root->CreateAnimation(name, std::vector<AnimationKeyRecord>{}, 0, nullptr);
    if (!made) return;
    zeIInstance* instance = made->CreateInstanceForList(kAnimationInstanceName, {target}, nullptr);
    // Stored through the reference, so the description or part finds it on the next build and
    // takes the branch for a further target.
    animation = made;
    createdObjects.push_back(made);
    if (world) {
        if (auto* process = dynamic_cast<zeIProcess*>(instance)) world->AddProcess(process);
        world->Dispatch(ZE_EVENT_HOUSEKEEPING);
    }
    if (auto* playing = dynamic_cast<zeIAnimationInstance*>(instance)) {
        playing->SetTimeInt(0);
        playing->SetEndTime(endValue);
    }
    for (const AnimationKeyRecord& keyframe : keyframes) made->AddKeyframe(keyframe);
}

// Takes targets out without ending the animation. With targets A1 A2 B1 B2, removing A2 moves B2
// into its place, and removing A1 then moves B1 to the front, which leaves B1 B2. Removing A1
// first would leave B2 B1.
void RemoveTargets(zeIAnimation* animation, const std::vector<zeINode*>& nodes) {
    zeIAnimationInstance* playing = FirstAnimationInstance(animation);
    if (!playing) return;
    // Last first: the item's run of nodes is refilled by the run at the back in its order, so that
    // each item's nodes stay together.
    for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) playing->RemoveTarget(*node);
}

// The entity the description's instances belong to, by its name.
zeIEntity* FindEntity(const MeshDesc& desc) {
    // Kinds not listed, such as kVegetationBillboard, have no entity of their own and give null,
    // which makes PopulateThemeScenery build nothing.
    switch (desc.m_Kind) {
        case MeshDesc::kStaticMesh: return GetMeshManager()->FindStaticMesh(desc.m_Name);
        case MeshDesc::kBillboard: return GetMeshManager()->FindBillboard(desc.m_Name);
        case MeshDesc::kVegetation: {
            zeIProceduralGardensManager* vegetation = GetProceduralGardensManager();
            return vegetation ? vegetation->FindBranch(desc.m_Name) : nullptr;
        }
        default: return nullptr;
    }
}

// The height a tree of the description is placed at.
float TreeHeight(const MeshDesc& desc, const SceneRecord& scene, float height, bool onTerrain) {
    // Without a terrain the height passed in is ignored: a tree with a lift of 3 stands at 63
    // whatever its item says. With a terrain, an item at 20 would stand at 23.
    return (onTerrain ? height : kTreeHeightWithoutTerrain) + TreeLift(desc, scene);
}

// Places an instance bound to the terrain. 0 when the entity's mesh data cannot stand it there;
// mesh data that places no instances on the terrain leaves it where it is.
int PlaceOnTerrain(zeIEntity* entity, zeIInstance* instance, const MeshDesc& desc, zeITerrain* terrain) {
    // Only the first mesh group is looked at. An entity that is no mesh, or has no groups, counts
    // as one that needs no placing and gives 1.
    auto* mesh = dynamic_cast<Mesh::zeIMesh*>(entity);
    Mesh::zeIMeshGroup* group = mesh && mesh->GetMeshGroupCount() > 0 ? mesh->GetMeshGroup(0) : nullptr;
    auto* data = group ? dynamic_cast<Mesh::zeBillboardMeshDataPlatform*>(group->GetMeshData()) : nullptr;
    if (!data) return 1;
    return data->PlaceOnTerrain(instance, desc.m_AutoMinHeight, desc.m_AutoMaxHeight, desc.m_AutoMaxAngle, terrain);
}

// What the steps of one item share: where it is made, of what, and what it became.
struct zeItemBuild {
    // The pointers are borrowed from the caller of PopulateThemeScenery and are used only while
    // that call runs.
    zeProject* project;
    zeIEventManager* world;
    MeshDesc* desc;
    SceneItem* item;
    SceneRecord* scene;
    SPT::zeIQuadTree* tree;
    // The record that receives what is made; it outlives this struct and is what the release works
    // from.
    zeInstanceObjects* objects;
    // Null for a top-level instance, otherwise the description of the instance it hangs on.
    MeshDesc* parentDesc;
    // One number per call of PopulateThemeScenery, put into the names of lights, emitters and
    // sounds to tell apart those of equally named elements.
    std::wstring serial;
    zeIEntity* entity = nullptr;
    zeIInstance* instance = nullptr;
};

// The object's process, when it is one, takes part in the world's frame.
void AddToWorld(zeIEventManager* world, zeIProcess* process) {
    // Accepts null for both, so callers can pass the result of a dynamic_cast without testing it.
    if (world && process) world->AddProcess(process);
}

void MakeLights(zeIElement* element, const MeshPart& part, const std::wstring& serial, zeElementObject& object) {
    Light::zeLightManagerPlatform* lights = Light::GetLightManager();
    if (!lights) return;
    for (std::size_t k = 0; k < part.m_LightList.size(); ++k) {
        const zeSceneLight& record = *part.m_LightList[k];
        const Light::zeLightDescription& stored = record.description;
        Light::zeIPoint* point = lights->CreatePoint(
            element->GetName() + L" Light " + serial + L" " + Decimal(k), stored.colour.x, stored.colour.y,
            stored.colour.z, 1.0f, stored.attenuation.x, stored.attenuation.y, stored.attenuation.z, 0, nullptr);
        // A light that could not be made is left out, and the two lists below still grow together.
        if (!point) continue;
        // The object keeps its own copy: the part's record may be edited or go first.
        auto description = std::make_unique<Light::zeLightDescription>(stored);
        if (Light::zeILightMap* map = lights->GetLightMap())
            map->AddLight(point, description.get(), element, stored.offset, stored.direction, stored.up);
        object.m_Lights.push_back(point);
        // Moving the unique_ptr does not move the description itself, so the address given to the
        // light map stays good until the element record is deleted.
        object.m_LightDescriptions.push_back(std::move(description));
    }
}

// 0 when an emitter's particle mesh is missing (after the message).
int MakeEmitters(zeItemBuild& build, zeIElement* element, const MeshPart& part, zeElementObject& object) {
    Particle::zeIParticleManager* particles = Particle::GetParticleManager();
    const SceneRecord& scene = *build.scene;
    for (const auto& attachment : part.m_EmitterList) {
        if (attachment->m_StartMode == kEmitterStartOnCollision) continue;
        const std::int32_t index = attachment->m_EmitterDescription;
        // A reference outside the scene's lists is skipped and the item goes on. Only a particle
        // mesh that is named but cannot be found stops it.
        if (index < 0 || index >= static_cast<std::int32_t>(scene.emitterDescriptions.size())) continue;
        EmitterDescriptionRecord* description = scene.emitterDescriptions[static_cast<std::size_t>(index)];
        if (!description) continue;
        const std::int32_t meshIndex = description->m_ParticleMesh;
        if (meshIndex < 0 || meshIndex >= scene.GetMeshDescCount()) continue;
        const MeshDesc* meshDesc = scene.meshDescs[static_cast<std::size_t>(meshIndex)];
        zeIEntity* mesh = nullptr;
        if (meshDesc && meshDesc->m_Kind == MeshDesc::kStaticMesh)
            mesh = GetMeshManager()->FindStaticMesh(meshDesc->m_Name);
        else if (meshDesc && meshDesc->m_Kind == MeshDesc::kBillboard)
            mesh = GetMeshManager()->FindBillboard(meshDesc->m_Name);
        // Also reached when the mesh description is null or is neither a static mesh nor a
        // billboard, since then nothing was looked up.
        if (!mesh) {
            ShowEngineError(L"Mesh Not Found");
            return 0;
        }
        // Tested after the mesh, so a missing mesh stops the item even when there is no particle
        // manager.
        if (!particles) continue;
        Particle::zeIParticleEmitter* emitter =
            particles->CreateEmitter(element->GetName() + L" " + attachment->m_Name + L" " + build.serial, description,
                                     mesh, element, attachment->m_OneShot, attachment->m_InputTrigger,
                                     attachment->m_StartMode == kEmitterStartNever ? 0 : 1, 0, nullptr);
        if (!emitter) continue;
        object.m_Emitters.push_back(emitter);
        AddToWorld(build.world, dynamic_cast<zeIProcess*>(emitter));
    }
    return 1;
}

// Gives the element at most one body, of the kind the part asks for, and sets it where the element
// stands in the world. The transforms must be up to date before this is called, since position and
// rotation are read from the element's world frame.
void MakeBodies(zeItemBuild& build, zeIElement* element, int groupIndex, int elementIndex, const MeshPart& part,
                zeElementObject& object) {
    zeIPhysicsManager* physics = GetPhysicsManager();
    if (!physics) return;
    // The part's m_Weight holds the body kind here, not a weight; the mass comes from m_Mass.
    const auto kind = static_cast<std::int32_t>(part.m_Weight);
    const BoundingBox& box = *element->GetBoundingBox();
    const Vec3 scale = Vec3Modulate(*element->GetLocalScale(), *build.instance->GetScale());
    // The box is measured in the element's own units and then scaled by element and instance. A
    // box from (-1, 0, -1) to (1, 4, 1), with a local scale of 1 and an instance scale of 2, gives
    // a size of (4, 8, 4).
    const Vec3 size = Vec3Modulate(box.max - box.min, scale);
    const std::wstring place =
        Decimal(static_cast<std::uint32_t>(groupIndex)) + L" " + Decimal(static_cast<std::uint32_t>(elementIndex));
    const std::wstring& instanceName = build.instance->GetName();
    zeIPhysics* body = nullptr;
    bool isBox = false;
    if (kind == kPhysicsStaticBox || kind == kPhysicsDynamicBox || kind == kPhysicsDynamicBoxB) {
        body = physics->CreateBox(instanceName + L" PhysicsBox " + place, size, static_cast<float>(part.m_Mass),
                                  kind != kPhysicsStaticBox ? 1 : 0, element, 0, nullptr);
        isBox = true;
    } else if (kind == kPhysicsCylinder) {
        // The cylinder takes its dimensions from x and y alone; the depth along z is not used.
        body = physics->CreateCylinder(instanceName + L" PhysicsCylinder " + place, size.x, size.y, 1.0f, 0, element, 0,
                                       nullptr);
    } else if (kind == kPhysicsMesh) {
        // The element's own copy of the part's geometry, turned into the physics engine's axes.
        const MeshPart::Geometry& geometry = part.m_Levels[0];
        // Level 0 is the geometry used for collision, whatever other levels the part has. Without
        // vertices or indices there is no body, and the item still goes on.
        if (geometry.vertices.empty() || geometry.indices.empty()) return;
        element->SetVertexArray(geometry.vertices.data(), geometry.VertexCount(), sizeof(Mesh::zeMeshVertex));
        element->TransformVertices();
        const Vec3* vertices = element->GetVertexOutput();
        if (!vertices) return;
        body = physics->CreateMesh(instanceName + L" PhysicsMesh " + place, &vertices->x, geometry.VertexCount(),
                                   geometry.indices.data(), geometry.IndexCount(), 1.0f, 0, element, 0, nullptr);
    }
    // Also the way out for parts whose kind asks for no body.
    if (!body) return;
    object.m_Physics.push_back(body);
    const Vec3 position = *element->GetWorldPosition();
    body->SetPosition(position.x, position.y, position.z);
    body->SetRotation(RotationOf(*element));
    AddToWorld(build.world, dynamic_cast<zeIProcess*>(body));
    // The packet keeps the address of the element record's emitter list, not a copy. The record
    // must therefore stay where it is while the body lives; it is made with new and deleted only
    // after the body is destroyed.
    if (Physics::zeCollisionPacket* packet = body->GetCollisionPacket()) {
        packet->itemValue = build.item->m_Value244;
        packet->emitters = &object.m_Emitters;
    }
    // Cylinders and meshes are switched off here; a box is left as it was created.
    if (!isBox) body->SetPhysicsEnabled(0);
    if (part.m_Gravity == 0) body->SetGravityMode(0);
    if (!isBox) return;
    body->SetCategoryBits(kBoxCategoryBits);
    body->SetCollideBits(kBoxCollideBits);
    // A hover tank needs both the item's kind and the description's m_Value852 to agree. The
    // bodies of child descriptions are tested against the same item, because children are built
    // with their parent's item.
    if (build.item->m_Kind != kModeHoverTank || build.desc->m_Value852 != kPhysicsDynamicBox) return;
    zeIController* controller = Input::GetInputManager()->CreateControllerHoverTank(
        build.desc->m_Name + L" HoverTankController " + Decimal(GetSceneryCounters().controllerSerial++), 0, body,
        nullptr, nullptr, nullptr, 0, nullptr);
    if (!controller) return;
    // Recorded with its body so that the release can delete the controller first.
    object.m_Controllers.push_back(controller);
    AddToWorld(build.world, dynamic_cast<zeIProcess*>(controller));
}

// 0 when a sound is missing (after the message).
int MakeSounds(zeItemBuild& build, zeIElement* element, const MeshPart& part, zeElementObject& object) {
    Audio::zeIAudioManager* audio = Audio::GetAudioManager();
    for (std::size_t k = 0; k < part.m_AudioList.size(); ++k) {
        const AudioAttachment& reference = *part.m_AudioList[k];
        // A reference outside the scene's sound list is skipped without a message, unlike a listed
        // sound that cannot be found.
        if (reference.m_Sound < 0 || reference.m_Sound >= build.scene->GetSoundCount()) continue;
        Audio::zeISound* sound = audio ? audio->FindSound(build.scene->GetSoundFileName(reference.m_Sound)) : nullptr;
        if (!sound) {
            ShowEngineError(L"Sound Not Found");
            return 0;
        }
        zeIInstance* instance =
            sound->CreateInstance(element->GetName() + L" Sound " + build.serial + L" " + Decimal(k), Vec3{0, 0, 0},
                                  Vec3{1, 1, 1}, Vec3{0, 0, 0}, 0);
        if (!instance) continue;
        object.m_Sounds.push_back(sound);
        // The two lists run in step: entry k of m_SoundInstances was made by entry k of m_Sounds,
        // and the release deletes it through that sound. One sound may appear several times.
        object.m_SoundInstances.push_back(instance);
        zeIGroup* group = instance->GetGroup(0);
        // Distances, looping and the attached node are set on the first element of the sound's
        // first group; if there is none, the instance keeps the settings it was created with.
        if (auto* first = dynamic_cast<Audio::zeISoundElement*>(group ? group->GetElement(0) : nullptr)) {
            first->SetMinDistance(reference.m_MinDistance);
            first->SetMaxDistance(reference.m_MaxDistance);
            first->SetOffset(reference.m_Offset);
            first->SetLooping(reference.m_Looping);
            first->SetIgnoreDistance(reference.m_IgnoreDistance);
            first->SetAttachedNode(element);
        }
        auto* playing = dynamic_cast<Audio::zeISoundInstance*>(instance);
        if (!playing) continue;
        if (reference.m_PlayOnEvent == kTriggerStartup) playing->Play();
        // Registered whether or not the sound has started, so one that waits for its trigger is
        // reported on updates too.
        if (build.world)
            build.world->RegisterEvent(ZE_EVENT_UPDATE,
                                       zeDelegate::Make<&Audio::zeISoundInstance::ReportInstance>(playing),
                                       dynamic_cast<zeIProcess*>(instance), 0, kUnlimitedLifetime, 0.0f, -1, true);
    }
    return 1;
}

// The objects of one element. 0 when the item must stop.
int MakeElementObjects(zeItemBuild& build, zeIElement* element, int groupIndex, int elementIndex,
                       zeElementObject& object) {
    // A description without parts is no failure: the element keeps an empty record and the item
    // goes on.
    const std::int32_t partCount = build.desc->GetPartCount();
    if (partCount < 1) return 1;
    // The parts repeat when a group has more elements than the description has parts. With three
    // parts, elements 0 to 4 take parts 0, 1, 2, 0 and 1. The element index starts again at 0 in
    // each group.
    const auto p =
        static_cast<std::int32_t>(std::fmod(static_cast<float>(elementIndex), static_cast<float>(partCount)));
    MeshPart& part = *build.desc->m_PartList[static_cast<std::size_t>(p)];
    element->SetPair(part.m_Tiling[0], part.m_Tiling[1]);
    element->SetColour(part.m_Colour.x, part.m_Colour.y, part.m_Colour.z, part.m_Colour.w);
    MakeLights(element, part, build.serial, object);
    if (!MakeEmitters(build, element, part, object)) return 0;
    MakeBodies(build, element, groupIndex, elementIndex, part, object);
    if (!MakeSounds(build, element, part, object)) return 0;
    // Comes after the bodies, because AnimatedNode prefers a body to the element. The animation
    // belongs to the part, so the first element to get here creates it and later ones join it as
    // targets. The serial in the name advances either way.
    if (!part.m_Keyframes.empty()) {
        zeSceneryCounters& counters = GetSceneryCounters();
        const std::wstring name =
            build.desc->m_Name + L" Part # " + Decimal(counters.partAnimationSerial++) + L" Animation";
        AnimateTarget(part.m_Animation, name, AnimatedNode(element, object), part.m_Keyframes, part.m_AnimationEnd,
                      build.world, *build.project->GetObjectList());
    }
    return 1;
}

// Offsets the instance's first element by the description's instance-object offsets.
void ApplyInstanceObjectOffsets(zeInstanceObjects& objects) {
    // Expects m_Instance to be set. The offsets are added to what the element already has, so
    // calling this twice on one instance would apply them twice.
    zeIGroup* group = objects.m_Instance->GetGroup(0);
    zeIElement* first = group ? group->GetElement(0) : nullptr;
    if (!first) return;
    // Each of the three steps is left out at its neutral value: 0 for position and rotation, 1 for
    // scale.
    if (!(objects.m_Position == Vec3{0, 0, 0})) {
        const Vec3 position = first->GetLocalPosition() + objects.m_Position;
        first->SetLocalPosition(position.x, position.y, position.z);
    }
    if (!(objects.m_Scale == Vec3{1, 1, 1})) {
        const Vec3 scale = Vec3Modulate(*first->GetLocalScale(), objects.m_Scale);
        first->SetLocalScale(scale.x, scale.y, scale.z);
    }
    if (!(objects.m_Rotation == Vec3{0, 0, 0})) {
        Vec3 angles, direction, up;
        // Rotations are combined by adding angles, not by multiplying matrices. The element's
        // direction and up are turned into angles, the offset is added component by component, and
        // the sum is turned back: 0.5 and 0.25 about one axis give 0.75.
        DirectionToAngles(*first->GetLocalDirection(), *first->GetLocalUp(), angles);
        AnglesToDirection(angles + objects.m_Rotation, direction, up);
        first->SetLocalDirection(direction.x, direction.y, direction.z);
        first->SetLocalUp(up.x, up.y, up.z);
    }
}

// Places a child instance on its parent by the description's child offsets.
void ApplyChildOffsets(const zeItemBuild& build) {
    // The three entries are position, scale and rotation, in that order, and take the place of
    // what the instance was created with.
    const std::array<Vec3, 3>& offsets = build.desc->m_Placement912;
    const Vec3 position = offsets[0];
    Vec3 scale = offsets[1];
    const Vec3 rotation = offsets[2];
    // Applied to this instance only: the description keeps its own scale for the next build.
    if (build.desc->m_Kind == MeshDesc::kStaticMesh && build.parentDesc &&
        build.parentDesc->m_Kind == MeshDesc::kVegetation) {
        // Only x and z widen, so the height is kept: a scale of (2, 2, 2) becomes (2.05, 2, 2.05).
        scale.x *= kTreeChildSpread;
        scale.z *= kTreeChildSpread;
    }
    Vec3 direction, up;
    AnglesToDirection(rotation, direction, up);
    zeIInstance* instance = build.instance;
    instance->SetPosition(position.x, position.y, position.z);
    instance->SetScale(scale.x, scale.y, scale.z);
    instance->SetRotation(rotation.x, rotation.y, rotation.z);
    instance->SetDirection(direction.x, direction.y, direction.z);
    instance->SetUp(up.x, up.y, up.z);
    // The initial placement is set to the same values, widened scale included, so that it agrees
    // with the current one.
    instance->SetInitialPosition(position.x, position.y, position.z);
    instance->SetInitialScale(scale.x, scale.y, scale.z);
    instance->SetInitialRotation(rotation.x, rotation.y, rotation.z);
}

// After a missing mesh or sound: everything made for the item goes at once, the instance included,
// so that nothing outlives the record that would have released it.
zeIInstance* Abandon(const zeItemBuild& build) {
    // Covers this instance and any children already recorded under it. The record itself is
    // emptied, not deleted, as it belongs to the caller.
    ReleaseInstanceObjects(build.objects, build.parentDesc ? 0 : 1, build.tree);
    return nullptr;
}

// The index counts through the groups one after another: with two elements in the first group,
// index 2 is the first element of the second.
zeIElement* FlatElement(zeIInstance* instance, std::size_t index) {
    const std::vector<zeIElement*> elements = ElementsOf(instance);
    return index < elements.size() ? elements[index] : nullptr;
}

// The first body of element record `element` among the records of the instance whose entity is
// the target's: this instance's own, else one of its children's.
zeIPhysics* TargetBody(const zeInstanceObjects& objects, const zeIEntity* targetEntity, std::int32_t element) {
    // Looks at this instance and its direct children only, not deeper. If several children share
    // the entity, the first in the list is taken.
    const zeInstanceObjects* owner = nullptr;
    if (targetEntity && targetEntity == objects.m_Entity) {
        owner = &objects;
    } else {
        for (const zeInstanceObjects* child : objects.m_Children)
            if (child && targetEntity && child->m_Entity == targetEntity) {
                owner = child;
                break;
            }
    }
    // A negative element is refused before the cast, which would turn it into a huge index.
    if (!owner || element < 0) return nullptr;
    const zeElementObject* record = ElementObjectAt(*owner, static_cast<std::size_t>(element));
    return record && !record->m_Physics.empty() ? record->m_Physics.front() : nullptr;
}

}  // namespace

zeSceneryCounters& GetSceneryCounters() {
    // One set for the whole program, made on first use. The counts carry on from item to item,
    // which the names and the Ferris selection depend on.
    static zeSceneryCounters counters;
    return counters;
}

// Names must match the list exactly. With a trunk length of 5 and a radius ratio of 0.5 the lift
// is 6 * 2.5 = 15, and 13 for LargeTree.
float TreeLift(const MeshDesc& desc, const SceneRecord& scene) {
    if (std::find(kLiftedTrees.begin(), kLiftedTrees.end(), desc.m_Name) == kLiftedTrees.end()) return 0.0f;
    const std::int32_t index = desc.m_TreeDefinition;
    const zeTreeDesc* tree = index >= 0 && index < static_cast<std::int32_t>(scene.treeDefinitions.size())
                                 ? scene.treeDefinitions[static_cast<std::size_t>(index)]
                                 : nullptr;
    // Without a definition or a root there is no lift, and LargeTree is not lowered either.
    if (!tree || !tree->m_Root) return 0.0f;
    const float lift = kTreeLiftFactor * (tree->m_Root->m_TrunkLength * tree->m_Root->m_RadiusRatio);
    return desc.m_Name == kLargeTree ? lift - kLargeTreeDrop : lift;
}

// Builds one description for an item and then its children by calling itself. Returns null when
// nothing was built: a missing argument, a filtered or unplaceable description, an unknown entity,
// or a failure after which everything made has been released. The caller provides the record in
// objects, and keeps it for ReleaseInstanceObjects.
zeIInstance* zeProject::PopulateThemeScenery(zeIEventManager* world, MeshDesc* desc, SceneItem* item,
                                             SceneRecord* scene, SPT::zeIQuadTree* tree, zeInstanceObjects* objects,
                                             zeITerrain* terrain, std::int32_t value1, std::int32_t value2,
                                             zeIInstance* parent, MeshDesc* parentDesc, int childFlag) {
    if (!desc || !item || !scene || !objects) return nullptr;
    zeSceneryCounters& counters = GetSceneryCounters();
    // The serial advances even when one of the tests below turns the description away, so numbers
    // in names may have gaps.
    zeItemBuild build{this, world, desc, item, scene, tree, objects, parentDesc, Decimal(counters.objectSerial++)};

    if (IsSceneryFiltered(*this, *desc)) return nullptr;
    if (desc->m_AutoInstancing == kModeTerrainBound && !terrain) return nullptr;
    if (desc->m_Name.find(kFerrisName) != std::wstring::npos) {
        // Calls one and two raise the count and stop; the third builds and sets it back to 0, so
        // of nine calls the third, sixth and ninth build. Filtered descriptions have already left
        // and are not counted.
        if (++counters.ferrisCount != 3) return nullptr;
        counters.ferrisCount = 0;
    }
    // The item keeps its stored place: a tree's lift is applied to the instance only, so that
    // building the world again does not lift it again.
    Vec3 position = item->m_Position;
    if (desc->m_Kind == MeshDesc::kVegetation) position.y = TreeHeight(*desc, *scene, position.y, terrain != nullptr);
    std::wstring name = item->m_Name;
    ++counters.childSerial;
    // The serial keeps the names of several children of one item apart, as in "Tree #4 Child 17".
    if (parent) name = item->m_Name + L" Child " + Decimal(counters.childSerial);

    build.entity = FindEntity(*desc);
    if (!build.entity) return nullptr;
    RefreshLoadingScreen();
    build.instance = build.entity->CreateInstance(name, position, item->m_Scale, item->m_Rotation, 0);
    zeIInstance* instance = build.instance;
    if (!instance) return nullptr;
    // Nothing is recorded yet, so the instance is deleted directly through its entity and not
    // through Abandon.
    if (desc->m_AutoInstancing == kModeTerrainBound && !PlaceOnTerrain(build.entity, instance, *desc, terrain)) {
        build.entity->DeleteInstance(instance);
        return nullptr;
    }
    // Recorded from here on, so that a failure below releases what was made.
    objects->m_Instance = instance;
    objects->m_MeshDesc = desc;
    objects->m_Entity = build.entity;

    if (world)
        world->RegisterEvent(ZE_EVENT_RESTORE, zeDelegate::Make<&zeINode::Reset>(static_cast<zeINode*>(instance)),
                             dynamic_cast<zeIProcess*>(instance), 0, kUnlimitedLifetime, 0.0f, -1, true);
    if (parent) {
        instance->SetParent(parent);
        parent->AddChildInstance(instance);
        // With childFlag set, the child keeps the item's position, scale and rotation it was
        // created with. Otherwise the description's own offsets replace them, and the update from
        // the root carries them into the world frame.
        if (!childFlag) {
            ApplyChildOffsets(build);
            UpdateRootTransform(parent);
        }
    } else {
        instance->SetMode(item->m_Kind);
    }
    // Read back from the instance, not from the item, since terrain placement or child offsets may
    // have moved it by now.
    const Vec3 centre = instance->GetPosition();
    instance->SetCentre(centre.x, centre.y, centre.z);

    if (!desc->m_Keyframes.empty())
        AnimateTarget(desc->m_Animation, desc->m_Name + L" Animation", instance, desc->m_Keyframes,
                      desc->m_AnimationEnd, world, m_ObjectList);

    if (AI::zeIAIManager* ai = AI::GetAIManager()) {
        // An item that names no paths of its own takes its description's AI processes.
        const std::vector<std::int32_t>& references =
            item->m_FollowPaths.empty() && !parent ? desc->m_AIProcessList : item->m_FollowPaths;
        for (const std::int32_t index : references) {
            // Kinds other than walkers have a null entry in the scene's list, so a valid index can
            // still lead to no path.
            if (index < 0 || index >= static_cast<std::int32_t>(scene->followPaths.size()) ||
                !scene->followPaths[static_cast<std::size_t>(index)])
                continue;
            AI::zeIFollowPath* path = ai->CreateFollowPath(
                name + L" FollowPath " + Decimal(static_cast<std::uint32_t>(index)),
                scene->followPaths[static_cast<std::size_t>(index)], instance, nullptr, 0, nullptr);
            if (!path) continue;
            objects->m_FollowPaths.push_back(path);
            if (auto* process = dynamic_cast<zeIProcess*>(path)) instance->GetEventManager()->AddProcess(process);
        }
        // The release makes the same call with the same key and 1 as the last argument.
        if (desc->m_IncludeInObjectMap == 1) ai->MarkObstacle(instance, nullptr, 0, kObstacleKey, 0);
    }
    if (m_Radar && instance->GetMode() == kModeRadar) {
        m_Radar->AddBlip(instance, 0);
        // Kept only when a blip was added, so that the release knows which radar to take it from,
        // if any.
        objects->m_Radar = m_Radar;
    }

    // The bodies start where their elements stand: the elements take the instance's frame first.
    UpdateRootTransform(instance);
    for (int g = 0; g < instance->GetGroupCount(); ++g) {
        zeIGroup* group = instance->GetGroup(g);
        if (!group) continue;
        for (int e = 0; e < group->GetElementCount(); ++e) {
            auto* object = new zeElementObject();
            // Recorded before the element is tested and before anything is made for it. A null
            // element thus still takes up its index, and Abandon finds the lights or emitters of
            // an element that failed halfway.
            objects->m_ElementObjects.push_back(object);
            zeIElement* element = group->GetElement(e);
            if (element && !MakeElementObjects(build, element, g, e, *object)) return Abandon(build);
        }
    }

    if (tree) tree->InsertNode(instance);
    // The description's offsets are copied into the record and applied to the new instance's first
    // element: position, scale and rotation in that order.
    objects->m_Position = desc->m_Placement952[0];
    objects->m_Scale = desc->m_Placement952[1];
    objects->m_Rotation = desc->m_Placement952[2];
    ApplyInstanceObjectOffsets(*objects);

    for (const std::int32_t childIndex : desc->m_ChildList) {
        if (childIndex < 0 || childIndex >= scene->GetMeshDescCount()) continue;
        MeshDesc* child = scene->meshDescs[static_cast<std::size_t>(childIndex)];
        if (!child) continue;
        auto* childObjects = new zeInstanceObjects();
        // Attached to the parent before it is filled, so that releasing the parent also deletes a
        // child record that stayed empty.
        objects->m_Children.push_back(childObjects);
        if (child->m_Kind == MeshDesc::kVegetationBillboard) {
            // A tree's leaves are drawn by the tree itself.
            childObjects->m_MeshDesc = child;
            // The leaves have no entity of their own, so their description points at the tree's.
            // Their record holds a description but no instance.
            child->m_Mesh = build.entity;
            continue;
        }
        // The result is not looked at: a child that is filtered out or fails leaves an empty
        // record, and the parent is built without it. The child gets the same item, so it shares
        // the item's name, kind and follow paths.
        PopulateThemeScenery(world, child, item, scene, tree, childObjects, terrain, value1, value2, instance, desc,
                             childFlag);
    }

    if (!parentDesc) instance->UpdateTransform();
    // Lets the description list its live records; ReleaseReplacedDescription goes through that
    // list, and the release takes the record out again.
    desc->AddInstanceObjects(objects);
    // Left to the top level, because a joint may reach a child's body and the children are
    // complete only now. CreatePartJoints goes down the tree by itself, so a call for each child
    // would add joints twice.
    if (!parentDesc) CreatePartJoints(this, desc, item, scene, objects);
    return instance;
}

// Adds the joints of a finished instance tree, children before their parent. A joint whose target
// cannot be found is passed over, so the result is 1 in any case.
int CreatePartJoints(zeProject* project, MeshDesc* desc, SceneItem* item, SceneRecord* scene,
                     zeInstanceObjects* objects) {
    if (!desc || !scene || !objects) return 1;
    for (zeInstanceObjects* child : objects->m_Children)
        if (child && child->m_MeshDesc && child->m_MeshDesc->m_Kind != MeshDesc::kVegetationBillboard)
            CreatePartJoints(project, child->m_MeshDesc, item, scene, child);
    // Part p is matched with element record p. When elements outnumber parts, the repeats have
    // bodies but get no joints.
    for (std::int32_t p = 0; p < desc->GetPartCount(); ++p) {
        const MeshPart& part = *desc->m_PartList[static_cast<std::size_t>(p)];
        const zeElementObject* record = ElementObjectAt(*objects, static_cast<std::size_t>(p));
        if (part.m_JointList.empty() || !record || record->m_Physics.empty()) continue;
        zeIPhysics* body = record->m_Physics.front();
        zeIElement* element = FlatElement(objects->m_Instance, static_cast<std::size_t>(p));
        for (const auto& joint : part.m_JointList) {
            // A -1 in any of the three marks a joint without a target.
            if (joint->m_TargetDescription == -1 || joint->m_TargetPart == -1 || joint->m_TargetItem == -1) continue;
            if (joint->m_TargetDescription < 0 || joint->m_TargetDescription >= scene->GetMeshDescCount()) continue;
            const MeshDesc* target = scene->meshDescs[static_cast<std::size_t>(joint->m_TargetDescription)];
            // The target is found through its description's entity, so it must be this instance's
            // own or that of a direct child. A null description gives no body.
            zeIPhysics* other = TargetBody(*objects, target ? target->m_Mesh : nullptr, joint->m_TargetPart);
            if (!other) continue;
            if (joint->m_Type == kJointFixed) {
                body->AddFixedJoint(other);
            } else if (joint->m_Type == kJointHinge && element) {
                // The hinge position is in the element's own units. With a pivot scale of 2, a
                // scale of 1 and a position of (0, 3, 0), the hinge lies 6 above the element's
                // world position. Only the scales are applied; the offset is not turned with the
                // element.
                const Vec3 reach =
                    Vec3Modulate(Vec3Modulate(*element->GetPivotScale(), *element->GetScale()), joint->m_Position);
                body->AddHingeJoint(other, *element->GetWorldPosition() + reach, joint->m_Axis);
                // The motor works on the hinge just added, so fixed joints never get one.
                if (joint->m_Motor) {
                    const auto& v = joint->m_MotorValues;
                    body->AddAngularMotor(other, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
                }
            }
        }
    }
    return 1;
}

int UpdateRootTransform(zeIInstance* instance) {
    if (!instance) return 1;
    while (zeIInstance* parent = instance->GetParent()) instance = parent;
    // Started at the topmost parent because a child's world frame builds on those above it;
    // updating the child alone would use whatever frame its parents last had.
    instance->UpdateTransform();
    return 1;
}

// Children and top-level items release alike.
int ReleaseInstanceObjects(zeInstanceObjects* objects, int, SPT::zeIQuadTree* tree) {
    // Undoes PopulateThemeScenery in an order where users go before what they use. A record that
    // is already empty can be passed again, since without an instance, description or element
    // records nothing is left to take away.
    if (!objects) return 1;
    for (zeInstanceObjects* child : objects->m_Children) {
        // Child records were made with new during the build and are deleted here. The top record
        // stays, because its owner keeps it for the next build.
        ReleaseInstanceObjects(child, 0, tree);
        delete child;
    }
    objects->m_Children.clear();

    zeIInstance* instance = objects->m_Instance;
    MeshDesc* desc = objects->m_MeshDesc;
    // Collected while the instance still exists; the animation targets and the linked emitters
    // below are found through these pointers.
    const std::vector<zeIElement*> elements = ElementsOf(instance);
    if (desc) {
        // The animations keep driving the description's other instances.
        std::vector<zeINode*> nodes{instance};
        for (std::size_t i = 0; i < objects->m_ElementObjects.size(); ++i) {
            if (i < elements.size()) nodes.push_back(elements[i]);
            if (const zeElementObject* record = ElementObjectAt(*objects, i))
                for (zeIPhysics* body : record->m_Physics)
                    if (auto* node = dynamic_cast<zeINode*>(body)) nodes.push_back(node);
        }
        // The same full list goes to the description's animation and to those of its parts,
        // although AnimateTarget gave each of them only some of these nodes.
        RemoveTargets(desc->m_Animation, nodes);
        for (const auto& part : desc->m_PartList) RemoveTargets(part->m_Animation, nodes);
    }

    Light::zeLightManagerPlatform* lights = Light::zeLightManager::PeekInstance() ? Light::GetLightManager() : nullptr;
    Particle::zeIParticleManager* particles = Particle::GetParticleManager();
    zeIPhysicsManager* physics = GetPhysicsManager();
    for (std::size_t i = 0; i < objects->m_ElementObjects.size(); ++i) {
        zeElementObject* record = ElementObjectAt(*objects, i);
        if (!record) continue;
        if (lights)
            for (Light::zeIPoint* light : record->m_Lights) lights->DeletePoint(light, 0);
        record->m_Lights.clear();
        // The emitters read their description, which goes with the scene: they go with the item.
        for (Particle::zeIParticleEmitter* emitter : record->m_Emitters) {
            emitter->Stop();
            if (particles) particles->DestroyEmitter(emitter, 0);
        }
        if (particles) record->m_Emitters.clear();
        // Catches emitters that hang on this element without being in its record. They are
        // stopped, not destroyed, so that none goes on emitting from an element about to go.
        if (particles && i < elements.size()) {
            for (std::int32_t k = 0; k < particles->GetEmitterCount(); ++k) {
                Particle::zeIParticleEmitter* emitter = particles->GetEmitter(k);
                if (emitter && emitter->GetLinkedNode() == elements[i]) emitter->Stop();
            }
        }
        // A controller drives its body: it goes first.
        if (!record->m_Controllers.empty()) {
            zeIInputManager* input = Input::GetInputManager();
            for (zeIController* controller : record->m_Controllers) input->DeleteController(controller, 0);
        }
        record->m_Controllers.clear();
        if (physics) {
            for (zeIPhysics* body : record->m_Physics) {
                // The list holds bodies by their common base, while the manager has a separate
                // destroy call for each shape, so the shape is found by casting.
                if (auto* box = dynamic_cast<zeIPhysicsBox*>(body))
                    physics->DestroyBox(box, 0);
                else if (auto* cylinder = dynamic_cast<zeIPhysicsCylinder*>(body))
                    physics->DestroyCylinder(cylinder, 0);
                else if (auto* mesh = dynamic_cast<zeIPhysicsMesh*>(body))
                    physics->DestroyMesh(mesh, 0);
            }
        }
        record->m_Physics.clear();
        // Each instance is deleted by the sound that made it, which is why the two lists must be
        // cleared together.
        for (std::size_t k = 0; k < record->m_Sounds.size() && k < record->m_SoundInstances.size(); ++k)
            record->m_Sounds[k]->DeleteInstance(record->m_SoundInstances[k]);
        record->m_Sounds.clear();
        record->m_SoundInstances.clear();
    }

    // What else holds the instance lets go of it before it goes: its paths, its obstacle mark and
    // its blip.
    if (instance) {
        AI::zeIAIManager* ai = AI::GetAIManager();
        if (ai) {
            for (AI::zeIFollowPath* path : objects->m_FollowPaths) ai->DestroyFollowPath(path, 0);
            // The key and instance match the call made at build time; the final 1 takes the mark
            // away where 0 had set it.
            if (desc && desc->m_IncludeInObjectMap == 1) ai->MarkObstacle(instance, nullptr, 0, kObstacleKey, 1);
        }
        if (objects->m_Radar) objects->m_Radar->RemoveBlip(instance);
    }
    objects->m_FollowPaths.clear();
    objects->m_Radar = nullptr;

    if (desc && desc->m_Kind != MeshDesc::kVegetationBillboard && instance) {
        // The tree holds a plain pointer to the instance, so it is taken out before the entity
        // deletes it.
        if (tree) tree->RemoveNode(instance);
        if (objects->m_Entity) objects->m_Entity->DeleteInstance(instance);
    }
    // Done for leaf billboards and abandoned builds too, although their records were not added to
    // the description's list.
    if (desc) desc->RemoveInstanceObjects(objects);

    // Deleted last, because bodies pointed at the emitter lists in these records and lights at the
    // descriptions. Both are gone by now.
    for (zeIOwnedObject* record : objects->m_ElementObjects) delete record;
    objects->m_ElementObjects.clear();
    objects->m_Instance = nullptr;
    objects->m_MeshDesc = nullptr;
    objects->m_Entity = nullptr;
    // Back to the neutral offsets, so that the record can be filled again by another build.
    objects->m_Position = {0, 0, 0};
    objects->m_Scale = {1, 1, 1};
    objects->m_Rotation = {0, 0, 0};
    ::Zelta::Zelta::GetInstance()->ProcessDeleteQueue();
    return 1;
}

namespace {

// Searches the whole tree under the record. Leaf billboards count as well, since their records
// name the description although they have no instance.
bool Shows(const zeInstanceObjects& objects, const MeshDesc* desc) {
    if (objects.m_MeshDesc == desc) return true;
    return std::any_of(objects.m_Children.begin(), objects.m_Children.end(),
                       [&](const zeInstanceObjects* child) { return child && Shows(*child, desc); });
}

}  // namespace

// Clears away what shows a description, so that the description can be replaced. Items that had to
// go are added to rebuild for the caller to build again.
void ReleaseReplacedDescription(SceneRecord& scene, MeshDesc* desc, std::vector<void*>* objectList,
                                std::vector<SceneItem*>& rebuild) {
    SPT::zeIQuadTree* tree = SPT::FindSceneQuadTree();
    for (SceneItem* item : scene.items) {
        if (!item || !item->m_Objects || !Shows(*item->m_Objects, desc)) continue;
        // The item is released from its top record even if only a child shows the description, so
        // the whole item has to be rebuilt, not just that child.
        ReleaseInstanceObjects(item->m_Objects.get(), 1, tree);
        // The list may already hold items from an earlier call; an item is added once, or it would
        // be built twice.
        if (std::find(rebuild.begin(), rebuild.end(), item) == rebuild.end()) rebuild.push_back(item);
    }
    // Handles records not reached through the scene's items. The loop runs over a copy, because
    // ReleaseInstanceObjects takes each record out of the description's list while it is being
    // walked.
    for (zeInstanceObjects* objects : std::vector<zeInstanceObjects*>(desc->m_InstanceObjects))
        ReleaseInstanceObjects(objects, 0, tree);
    desc->m_InstanceObjects.clear();
    // The entity goes last, since the releases above delete their instances through it.
    ReleaseMeshDescriptionEntity(desc, objectList);
}

}  // namespace Zelta::Project
