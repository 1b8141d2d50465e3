/*
 * Gives a scene's kinded items their follow-path settings and makes sure a walker process is among
 * them. FillSceneFollowPaths keeps followPathSettings in step with kindedItems by index, and
 * followPaths repeats its pointers; EnsureWalkerProcess returns an index into the same list.
 */
#include "engine/project/SceneFollowPaths.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "engine/ai/FollowPath.h"
#include "engine/project/RawRecord.h"
#include "engine/project/SceneNameLists.h"
#include "engine/project/SceneRecord.h"

namespace Zelta {

namespace {

// Copied with memcpy because the byte array promises no alignment for a 32-bit read.
std::int32_t KindOf(const SceneKindedItem& process) {
    std::int32_t kind = 0;
    std::memcpy(&kind, process.head.bytes.data() + SceneKindedItem::kKindOffset, sizeof kind);
    return kind;
}

// A stroll: to a free spot some way off, a short rest, and on again, round obstacles.
AI::zeFollowPathSettings* NewWalkerSettings() {
    auto* settings = new AI::zeFollowPathSettings();
    settings->waitMin = 1.0f;
    settings->waitMax = 3.0f;
    settings->roamMin = 40.0f;
    settings->roamMax = 90.0f;
    settings->speedMin = 15.0f;
    settings->speedMax = 25.0f;
    return settings;
}

}  // namespace

void FillSceneFollowPaths(SceneRecord& scene) {
    const std::size_t count = scene.kindedItems.size();
    // Only missing entries are added, so settings made earlier keep their address. Null items and
    // other kinds get a null entry to hold their index.
    while (scene.followPathSettings.size() < count) {
        const SceneKindedItem* process = scene.kindedItems[scene.followPathSettings.size()];
        scene.followPathSettings.push_back(process && KindOf(*process) == kWalkerProcessKind ? NewWalkerSettings()
                                                                                             : nullptr);
    }
    // The settings list can be longer than the item list, so only the first count pointers are
    // taken.
    scene.followPaths.assign(scene.followPathSettings.begin(),
                             scene.followPathSettings.begin() + static_cast<std::ptrdiff_t>(count));
}

std::int32_t EnsureWalkerProcess(SceneRecord& scene) {
    for (std::size_t i = 0; i < scene.kindedItems.size(); ++i)
        if (const SceneKindedItem* process = scene.kindedItems[i];
            process && KindOf(*process) == kWalkerProcessKind && AIProcessName(*process) == kWalkerProcessName) {
            FillSceneFollowPaths(scene);
            return static_cast<std::int32_t>(i);
        }
    auto* walker = new SceneKindedItem();
    const std::wstring name = kWalkerProcessName;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Low byte first, two bytes per character. The zeroed head supplies the terminator, so the
        // name must stay under 52 characters to end before the kind at byte 104.
        walker->head.bytes[2 * i] = static_cast<std::uint8_t>(name[i] & 0xFF);
        walker->head.bytes[2 * i + 1] = static_cast<std::uint8_t>((name[i] >> 8) & 0xFF);
    }
    std::memcpy(walker->head.bytes.data() + SceneKindedItem::kKindOffset, &kWalkerProcessKind,
                sizeof kWalkerProcessKind);
    walker->tail.assign(SceneKindedItem::TailSize(kWalkerProcessKind), 0);
    scene.kindedItems.push_back(walker);
    FillSceneNameLists(scene);
    return static_cast<std::int32_t>(scene.kindedItems.size()) - 1;
}

}  // namespace Zelta
