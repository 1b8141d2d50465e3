/*
 * Finds the nodes an animation can drive and does the engine calls around them. Descriptions,
 * parts and items are addressed by index in the current scene, which is read again on each call,
 * so an index holds only while that scene's lists stay unchanged. Queries answer null, false or an
 * empty list when there is no engine or scene. Pane and simulation switches go out through
 * optional callbacks, which do nothing while unset.
 */
#include "editor/tools/EngineMotion.h"

#include "engine/core/Animation.h"
#include "engine/core/AnimationInstance.h"
#include "engine/core/Element.h"
#include "engine/core/EventBits.h"
#include "engine/core/EventManager.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/World.h"
#include "engine/core/Zelta.h"
#include "engine/physics/Physics.h"
#include "engine/project/ElementObject.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/MeshPart.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneItemObjects.h"
#include "engine/project/SceneRecord.h"
#include "game/core/CurrentScene.h"

namespace {

// The result can be null even for a valid index, since the list may hold empty entries.
Zelta::MeshDesc* DescAt(std::int32_t index) {
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene || index < 0 || index >= static_cast<std::int32_t>(scene->meshDescs.size())) return nullptr;
    return scene->meshDescs[static_cast<std::size_t>(index)];
}

}  // namespace

Zelta::zeIAnimation* EngineMotion::FindAnimation(const std::wstring& name) {
    Zelta::IZelta* root = Zelta::GetZelta();
    return root ? root->FindAnimation(name) : nullptr;
}

Zelta::zeIAnimation* EngineMotion::CreateAnimation(const std::wstring& name,
                                                   const std::vector<Zelta::AnimationKeyRecord>& keys) {
    Zelta::IZelta* root = Zelta::GetZelta();
    return root ? root->CreateAnimation(name, keys, 0, nullptr) : nullptr;
}

// Hands the instance to "World 1" as a process; one that is not a process is not added, but the
// event below still goes out.
void EngineMotion::AddToWorld(Zelta::zeIInstance* instance) {
    Zelta::IZelta* root = Zelta::GetZelta();
    auto* world = root ? dynamic_cast<Zelta::zeIEventManager*>(root->FindWorld(L"World 1")) : nullptr;
    if (!world) return;
    if (auto* process = dynamic_cast<Zelta::zeIProcess*>(instance)) world->AddProcess(process);
    // Sent after AddProcess, so the new process has already been handed over when the event goes
    // out.
    world->Dispatch(Zelta::ZE_EVENT_HOUSEKEEPING);
}

// One target for each item placed from this description; items without an engine instance are
// passed over.
std::vector<Zelta::zeINode*> EngineMotion::DescriptionTargets(std::int32_t desc) {
    std::vector<Zelta::zeINode*> targets;
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene) return targets;
    for (Zelta::SceneItem* item : scene->items)
        if (item->m_MeshDescIndex == desc && item->m_Objects && item->m_Objects->m_Instance)
            if (auto* node = dynamic_cast<Zelta::zeINode*>(item->m_Objects->m_Instance)) targets.push_back(node);
    return targets;
}

// Gives at most one node for each instance of the description: the part's first physics body if it
// has one, otherwise the element itself. With part 2, that is element record 2, or else element 2
// of group 0.
std::vector<Zelta::zeINode*> EngineMotion::PartTargets(std::int32_t desc, std::int32_t part) {
    std::vector<Zelta::zeINode*> targets;
    Zelta::MeshDesc* record = DescAt(desc);
    if (!record || part < 0) return targets;
    for (Zelta::zeInstanceObjects* objects : record->m_InstanceObjects) {
        if (!objects) continue;
        // Element records run in group and element order, so group 0's part p is record p.
        const auto index = static_cast<std::size_t>(part);
        if (index < objects->m_ElementObjects.size())
            if (auto* element = dynamic_cast<Zelta::zeElementObject*>(objects->m_ElementObjects[index]))
                if (!element->m_Physics.empty()) {
                    if (auto* body = dynamic_cast<Zelta::zeINode*>(element->m_Physics.front())) {
                        targets.push_back(body);
                        // Moves on to the next instance, so the element is not added beside its
                        // body and driven twice.
                        continue;
                    }
                }
        Zelta::zeIGroup* group = objects->m_Instance ? objects->m_Instance->GetGroup(0) : nullptr;
        if (group && part < group->GetElementCount())
            if (auto* node = dynamic_cast<Zelta::zeINode*>(group->GetElement(part))) targets.push_back(node);
    }
    return targets;
}

// Reads the initial transform, not the current one, so a running animation's present pose is not
// what is asked for. On false, out is left untouched.
bool EngineMotion::ItemPlacement(std::int32_t item, MotionPlacement& out) {
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene || item < 0 || item >= static_cast<std::int32_t>(scene->items.size())) return false;
    const Zelta::zeInstanceObjects* objects = scene->items[static_cast<std::size_t>(item)]->m_Objects.get();
    Zelta::zeIInstance* instance = objects ? objects->m_Instance : nullptr;
    if (!instance || !instance->GetInitialPosition() || !instance->GetInitialRotation() || !instance->GetInitialScale())
        return false;
    out.position = *instance->GetInitialPosition();
    out.rotation = *instance->GetInitialRotation();
    out.scale = *instance->GetInitialScale();
    return true;
}

// Clears force and torque as well as both velocities; with the velocities alone at zero, a
// remaining force could set the body moving again. Targets that are not physics bodies are
// ignored.
void EngineMotion::StopPhysics(Zelta::zeINode* target) {
    auto* body = dynamic_cast<Zelta::zeIPhysics*>(target);
    if (!body) return;
    body->SetForce(0, 0, 0);
    body->SetLinearVelocity(0, 0, 0);
    body->SetTorque(0, 0, 0);
    body->SetAngularVelocity(0, 0, 0);
}

// Counts up before returning, so a counter at 4 yields 5 and each call uses up a number.
std::int32_t EngineMotion::NextPartAnimationNumber() {
    // Shared with the project's loader, which names part animations from the same counter.
    return static_cast<std::int32_t>(++Zelta::Project::GetSceneryCounters().partAnimationSerial);
}

bool EngineMotion::PhysicsPaused() {
    Zelta::IZelta* root = Zelta::GetZelta();
    return root && root->IsSimulationPaused();
}

void EngineMotion::TogglePhysics() {
    if (onTogglePhysics) onTogglePhysics();
}

void EngineMotion::ShowPivotPane(bool shown) {
    if (onShowPivot) onShowPivot(shown);
}

void EngineMotion::SetSubObjectMode(bool on) {
    if (onSubObject) onSubObject(on);
}

// When projectInstances is set its answer is used alone, and the scene is not searched.
std::vector<Zelta::zeIAnimationInstance*> EngineMotion::ProjectInstances() {
    if (projectInstances) return projectInstances();
    // The instances the project made for the scene's description and part animations, and any
    // the pane added to them since.
    std::vector<Zelta::zeIAnimationInstance*> instances;
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene) return instances;
    // Appends an animation's instances in their own order; a null animation adds nothing.
    auto take = [&instances](Zelta::zeIAnimation* animation) {
        if (!animation) return;
        for (int i = 0; i < animation->GetInstanceCount(); ++i)
            if (auto* instance = dynamic_cast<Zelta::zeIAnimationInstance*>(animation->GetInstance(i)))
                instances.push_back(instance);
    };
    // Each description's own animation comes before those of its parts, and empty entries in
    // either list are skipped.
    for (Zelta::MeshDesc* desc : scene->meshDescs) {
        if (!desc) continue;
        take(desc->m_Animation);
        for (const auto& part : desc->m_PartList)
            if (part) take(part->m_Animation);
    }
    return instances;
}
