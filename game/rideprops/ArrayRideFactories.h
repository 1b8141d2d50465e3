#pragma once
// The factories of the array rides (dinosaur swing, sea monster, balloon wheel, windmill,
// carousel, condor) and the part gathering they share. Each returns the new objective (the
// caller's), or null when the scene lacks a part of the ride.
#include <cstdint>
#include <string>
#include <vector>

#include "game/play/StageFactories.h"
#include "game/rideprops/GenericArray.h"

namespace Zelta {
class zeIEntity;
}  // namespace Zelta

// Gathers the ride named by `names` (its objective name first) for the next item of that name in
// `level`: when an earlier level file built it, its instances go to `instances` and nothing else
// is touched; otherwise the ride's instance of each part mesh (to `partInstances`, the mesh to
// `parts`) is hidden and takes over its bodies (to `bodies`, disabled) and collision proxies, one
// record per part in `collision`. Returns 0, taking nothing over, when a part mesh or its
// instance is missing.
int BuildArrayParts(std::vector<zeGame::zeObjectiveInstance*>& instances, std::vector<Zelta::zeIEntity*>& parts,
                    std::vector<Zelta::zeIInstance*>& partInstances, zeGame& game,
                    const zeGame::zeStageFactories::LevelList& level, const std::vector<std::wstring>& names,
                    std::vector<Zelta::zeIPhysics*>& bodies, zeGame::zeGenericArray::CollisionList& collision);

// Each array ride's part meshes, its objective's name first, in the order the ride places them.
const std::vector<std::wstring>& DinoParts();
const std::vector<std::wstring>& SeamonsterParts();
const std::vector<std::wstring>& FerrisWheel2Parts();
const std::vector<std::wstring>& WindmillParts();
const std::vector<std::wstring>& CarouselParts();
const std::vector<std::wstring>& CondorParts();

zeGame::zeObjective* CreateDino(std::int32_t stage, const zeGame::zeStageFactories::LevelList& level, zeGame& game);
zeGame::zeObjective* CreateSeamonster(std::int32_t stage, const zeGame::zeStageFactories::LevelList& level,
                                      zeGame& game);
zeGame::zeObjective* CreateFerrisWheel2(std::int32_t stage, const zeGame::zeStageFactories::LevelList& level,
                                        zeGame& game);
zeGame::zeObjective* CreateWindmill(std::int32_t stage, const zeGame::zeStageFactories::LevelList& level, zeGame& game);
zeGame::zeObjective* CreateCarousel(std::int32_t stage, const zeGame::zeStageFactories::LevelList& level, zeGame& game);
zeGame::zeObjective* CreateCondor(std::int32_t stage, const zeGame::zeStageFactories::LevelList& level, zeGame& game);
