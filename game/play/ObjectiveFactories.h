#pragma once
// The objective factories of the stage loader's table; each returns the new objective (the
// caller's) or null when its item is dropped.
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/Game.h"
#include "game/play/Generic.h"
#include "game/play/StageFactories.h"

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
// The bodies the scene gives a prop's instance `main`: per element of its first group, the box
// and the cylinder named after the instance, each with its size; all claimed for prop contacts.
void CollectPropBodies(Zelta::zeIInstance* main, std::vector<Zelta::zeIPhysics*>& bodies,
                       std::vector<Zelta::zeIPhysicsBox*>& boxes, std::vector<Zelta::zeIPhysicsCylinder*>& cylinders,
                       std::vector<Zelta::Vec3>& sizes);
// The collision proxies of the prop `name` numbered `count` of `total`, hidden and with their
// frames stored for its resets; their bodies are claimed into `bodies` too.
void CollectPropProxies(zeGame::zeStageFactories& factories, const std::wstring& name, std::int32_t total,
                        std::int32_t count, std::vector<Zelta::zeIPhysics*>& bodies,
                        zeGame::zeGeneric::Proxies& proxies);
// The number of objectives so far in the level file named `name`.
std::int32_t CountNamed(const zeGame::zeStageFactories::LevelList& level, const std::wstring& name);
