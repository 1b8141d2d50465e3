#pragma once
// Small pieces the ride props share: their parts' first elements and stored offsets, angle
// wrapping, the radar blip renewal, re-placing instances in the scene's quad tree, the objective
// every ride gets and the message for a ride whose scene lacks one of its parts.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/MathHelpers.h"
#include "game/core/Game.h"

namespace Zelta {
class zeIEntity;
class zeIElement;
class zeIInstance;
class zeIPhysics;
namespace SPT {
class zeIQuadTree;
}  // namespace SPT
}  // namespace Zelta

inline constexpr float kTwoPi = 6.2831855f;

// Element `index` of the instance's first group, or null.
Zelta::zeIElement* PartElement(Zelta::zeIInstance* instance, int index = 0);
// The stored offset of the first part of the entity's first group, or null.
const Zelta::Vec3* FirstPartOffset(Zelta::zeIEntity* entity, Zelta::Vec3& out);
// Less 2π once at least 2π, plus 2π once below 0.
float WrapAngle(float angle);
// The instance's blip taken off the radar and added again as kind 0, when the radar exists, the
// objective is counted and `self` is its first instance.
void RenewBlip(const zeGame::zeObjectiveInstance& self, Zelta::zeIInstance* instance);
// The instance's blip taken off the radar, when the radar exists.
void RemoveBlip(Zelta::zeIInstance* instance);
// Shown or hidden, now and after resets.
void ShowInstances(const std::vector<Zelta::zeIInstance*>& instances, int visible);
// Each reset to its initial values, then re-placed in `world` when `replace` is set.
void ResetInstances(const std::vector<Zelta::zeIInstance*>& instances, Zelta::SPT::zeIQuadTree* world, bool replace);
// The instances of `lists` follow the position `p` only.
void PlaceAtPosition(std::span<const std::vector<Zelta::zeIInstance*>> lists, const Zelta::Vec3& p);
// A ride with parts, bodies driven by them and further instance lists back to its initial values:
// parts, then the bodies following them, then every list; the parts and the first list are then
// re-placed in `world`.
void ResetRideInstances(const std::vector<Zelta::zeIInstance*>& parts, const std::vector<Zelta::zeIPhysics*>& bodies,
                        std::span<const std::vector<Zelta::zeIInstance*>> lists, Zelta::SPT::zeIQuadTree* world);
// Direction and up turned with the angles.
void SetAngles(Zelta::zeINode* node, const Zelta::Vec3& angles);

// The ride's objective over `instances` (points 1500, second value 500, further value the stage
// number; hidden until its stage is unlocked), set as the owner of each instance.
zeGame::zeObjective* CreateRideObjective(const std::wstring& name, std::vector<zeGame::zeObjectiveInstance*> instances,
                                         std::int32_t stage);
// Says once per load that the ride `ride` is left out because the scene lacks `part`.
void ReportMissingRidePart(zeGame& game, const std::wstring& ride, const std::wstring& part);
