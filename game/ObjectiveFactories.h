#pragma once
// The objective factories of the stage loader's table; each returns the new objective (the
// caller's) or null when its item is dropped.
#include <cstdint>
#include <string>

#include "game/Game.h"
#include "game/StageFactories.h"

zeGame::zeObjective* CreateTrackGoal(zeGame& game, const std::wstring& name, std::int32_t pieceCode,
                                     std::int32_t trackStyle, std::int32_t supportConfiguration);
zeGame::zeObjective* CreateToken(const std::wstring& name, const zeGame::zeStageFactories::LevelList& level,
                                 zeGame& game, std::int32_t pattern, std::int32_t type);
zeGame::zeObjective* CreateArrow(const std::wstring& name, std::int32_t kind, zeGame& game,
                                 const zeGame::zeStageFactories::LevelList& level);
zeGame::zeObjective* CreateSimpleProp(zeGame& game, const std::wstring& name, std::int32_t shape,
                                      std::int32_t physics);
zeGame::zeObjective* CreatePhysicsProp(const std::wstring& name, std::int32_t stage, zeGame& game,
                                       const zeGame::zeStageFactories::LevelList& level);
// The breakable wall on the mesh "Wall" for the stage being loaded, updated while the game has
// its vehicle node.
zeGame::zeObjective* CreateBreakout(zeGame& game);
// The arrow takes the placement and gets its instance in `world`.
void PlaceArrowInstance(zeGame::zeObjectiveInstance& instance, const zeGame::zePlacement& placement,
                        Zelta::SPT::zeIQuadTree* world);
