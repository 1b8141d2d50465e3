#pragma once
// Instance bookkeeping shared by primitives and lofts. Both give an instance one group per mesh
// group and one element per part of that group's mesh data, reusing parts round-robin when more
// elements are asked for, and bind each instance's handlers to a small record that names it. Both
// own their mesh groups and instances and tear them down alike.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Element.h"
#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"
#include "engine/core/EventEntry.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/mesh/MeshData.h"
#include "engine/mesh/MeshManager.h"

namespace Zelta::Mesh::PartInstances {

// `dataOf(g)` yields mesh group g's data or null; a group without parts gets no elements.
template <typename Owner, typename Binding, typename DataOf>
zeInstance* Create(Owner* owner, std::vector<zeInstance*>& instances, std::vector<std::unique_ptr<Binding>>& bindings,
                   zeMeshStatisticsBlock* stats, std::size_t groupCount, DataOf dataOf, const std::wstring& name,
                   const Vec3& position, const Vec3& scale, const Vec3& rotation, std::int32_t minimumElements) {
    if (stats) ++stats->instancesTotal;
    auto* instance = new zeInstance(name, scale, rotation, 1, position);
    instances.push_back(instance);
    bindings.push_back(std::make_unique<Binding>(Binding{owner, instance}));
    Binding* binding = bindings.back().get();
    instance->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&Binding::OnRender>(binding), owner, 0, -1.0f, 0.0f, -1,
                            true);
    instance->RegisterEvent(ZE_EVENT_PICK, zeDelegate::Make<&Binding::OnPick>(binding), owner, 0, -1.0f, 0.0f, -1,
                            true);
    instance->SetMode(0);
    instance->Dispatch(ZE_EVENT_HOUSEKEEPING);
    for (std::size_t g = 0; g < groupCount; ++g) {
        auto* data = dataOf(g);
        const std::wstring groupName = name + L" Group " + std::to_wstring(g);
        zeIGroup* group = instance->CreateGroup(groupName);
        const std::int32_t parts = data ? data->GetPartCount() : 0;
        if (!group || parts == 0) continue;
        const std::int32_t count = std::max(parts, minimumElements);
        for (std::int32_t e = 0; e < count; ++e) {
            const std::int32_t p = e % parts;
            group->CreateElement(groupName + L" Element " + std::to_wstring(e), *data->GetPartCentre(p), Vec3{},
                                 *data->GetPartBoundingBox(p), Vec3{}, Vec3{1.0f, 1.0f, 1.0f}, Vec3{});
        }
    }
    instance->UpdateTransform();
    instance->UpdateBoundingBox();
    instance->ComputeCentre();
    return instance;
}

// Gives the group exactly `count` elements on the data's parts, round-robin, named after the
// group as Create names them; a group of that count already is left as it is. Returns whether it
// was rebuilt.
inline bool Refill(zeIInstance& instance, zeIGroup& group, const zeIMeshData* data, std::int32_t count) {
    if (group.GetElementCount() == count) return false;
    group.DeleteAllElements();
    const std::int32_t parts = data ? data->GetPartCount() : 0;
    for (std::int32_t e = 0; parts > 0 && e < count; ++e) {
        const std::int32_t p = e % parts;
        group.CreateElement(group.GetName() + L" Element " + std::to_wstring(e), *data->GetPartCentre(p), Vec3{},
                            *data->GetPartBoundingBox(p), Vec3{}, Vec3{1.0f, 1.0f, 1.0f}, Vec3{});
    }
    instance.UpdateTransform();
    instance.UpdateBoundingBox();
    return true;
}

template <typename Binding>
int Delete(zeIInstance* instance, std::vector<zeInstance*>& instances, std::vector<std::unique_ptr<Binding>>& bindings,
           std::vector<zeIInstance*>& drawQueue, zeMeshStatisticsBlock* stats) {
    const auto it = std::find(instances.begin(), instances.end(), instance);
    if (!instance || it == instances.end()) {
        ShowEngineError(L"Unable to find instance to delete");
        return 1;
    }
    if (stats) --stats->instancesTotal;
    // A deleted instance must not be drawn by a pass still to come this frame.
    drawQueue.erase(std::remove(drawQueue.begin(), drawQueue.end(), instance), drawQueue.end());
    instances.erase(it);
    delete static_cast<zeInstance*>(instance);
    bindings.erase(
        std::remove_if(bindings.begin(), bindings.end(), [instance](const auto& b) { return b->instance == instance; }),
        bindings.end());
    return 1;
}

// The first instance of that name, or null.
inline zeIInstance* Find(const std::vector<zeInstance*>& instances, const std::wstring& name) {
    const auto it = std::find_if(instances.begin(), instances.end(),
                                 [&name](const zeInstance* instance) { return instance->GetName() == name; });
    return it == instances.end() ? nullptr : *it;
}

// Unchecked, as for every mesh kind: callers stay below the instance count.
inline zeIInstance* At(const std::vector<zeInstance*>& instances, std::int32_t index) {
    return instances[static_cast<std::size_t>(index)];
}

// The mesh group of that ordinal, or null outside the list.
template <typename Group>
Group* GroupAt(const std::vector<std::unique_ptr<Group>>& groups, std::int32_t ordinal) {
    if (ordinal < 0 || static_cast<std::size_t>(ordinal) >= groups.size()) return nullptr;
    return groups[static_cast<std::size_t>(ordinal)].get();
}

// The drawing half of the teardown: the pass entries leave the mesh manager's hub, and the mesh
// data made in this world goes through the manager's `deleteData` (data of another world stays
// for its own entity), then the groups.
template <typename Group, typename Data, typename DataInterface, std::size_t PassCount>
void ReleaseGroups(std::array<zeIEventEntry*, PassCount>& passEntries, std::vector<std::unique_ptr<Group>>& groups,
                   Data* (Group::*dataOf)() const, int (zeMeshManager::*deleteData)(DataInterface*, int),
                   const std::wstring& worldName) {
    zeMeshManager* manager = zeMeshManager::PeekInstance();
    for (zeIEventEntry*& entry : passEntries) {
        if (entry && manager) manager->DeleteEvent(entry);
        entry = nullptr;
    }
    if (manager)
        for (const auto& group : groups) {
            Data* data = (group.get()->*dataOf)();
            if (data && data->GetWorldName() == worldName) (manager->*deleteData)(data, 0);
        }
    groups.clear();
}

// The instance half: every instance, counted off the statistics, and the bindings of their handlers.
template <typename Binding>
void DeleteAll(std::vector<zeInstance*>& instances, std::vector<std::unique_ptr<Binding>>& bindings,
               zeMeshStatisticsBlock* stats) {
    for (zeInstance* instance : instances) {
        if (stats) --stats->instancesTotal;
        delete instance;
    }
    instances.clear();
    bindings.clear();
}

// Moves the elements back onto their parts after the mesh data was rebuilt.
template <typename DataOf>
void Fit(zeIInstance& instance, std::size_t groupCount, DataOf dataOf) {
    for (std::size_t g = 0; g < groupCount && static_cast<int>(g) < instance.GetGroupCount(); ++g) {
        auto* data = dataOf(g);
        zeIGroup* group = instance.GetGroup(static_cast<int>(g));
        const std::int32_t parts = data ? data->GetPartCount() : 0;
        if (!group || parts == 0) continue;
        for (int e = 0; e < group->GetElementCount(); ++e)
            if (auto* element = dynamic_cast<zeElement*>(group->GetElement(e)))
                element->SetPlacement(*data->GetPartCentre(e % parts), Vec3{}, *data->GetPartBoundingBox(e % parts));
    }
    instance.UpdateTransform();
    instance.UpdateBoundingBox();
    if (auto* concrete = dynamic_cast<zeInstance*>(&instance)) concrete->ComputeCentre();
}

}  // namespace Zelta::Mesh::PartInstances
