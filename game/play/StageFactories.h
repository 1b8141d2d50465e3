#pragma once
// The factories the stage loader makes objectives with, one entry per kind of level item; the
// objective and ride-prop code fills them. An entry left empty, or one that makes nothing, drops
// its item: the stage gets neither an objective nor a placement for it. The level list is the
// objectives made so far from the same level file; the stage number is the file's number.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/core/Game.h"

namespace Zelta::SPT {
class zeIQuadTree;
}  // namespace Zelta::SPT

class zeGame::zeStageFactories {
public:
    // The objective factories (track goal, token, arrow, simple and physics props, breakable
    // wall), the rides and the arrow's placement are filled in.
    zeStageFactories();

    using LevelList = std::vector<zeObjective*>;
    // Ferris ride, biplane, space shuttle: (game, stage number).
    using RideFactory = std::function<zeObjective*(zeGame&, std::int32_t)>;
    // Day and night rides: (stage number, game).
    using DayNightFactory = std::function<zeObjective*(std::int32_t, zeGame&)>;
    // The array rides: (stage number, level list, game).
    using ArrayFactory = std::function<zeObjective*(std::int32_t, const LevelList&, zeGame&)>;

    // (game, item name, piece code, track style, support configuration)
    std::function<zeObjective*(zeGame&, const std::wstring&, std::int32_t, std::int32_t, std::int32_t)> CreateTrackGoal;
    // (item name, level list, game, token value, token type)
    std::function<zeObjective*(const std::wstring&, const LevelList&, zeGame&, std::int32_t, std::int32_t)> CreateToken;
    // (item name, arrow kind, game, level list)
    std::function<zeObjective*(const std::wstring&, std::int32_t, zeGame&, const LevelList&)> CreateArrow;
    // (game, item name, shape value, physics value)
    std::function<zeObjective*(zeGame&, const std::wstring&, std::int32_t, std::int32_t)> CreateSimpleProp;
    // (item name, stage number, game, level list): every named prop no other entry takes.
    std::function<zeObjective*(const std::wstring&, std::int32_t, zeGame&, const LevelList&)> CreatePhysicsProp;
    // (game): the breakable wall of the stage being loaded; the loader drops "Breakout" items, so
    // no level file reaches it.
    std::function<zeObjective*(zeGame&)> CreateBreakout;
    RideFactory CreateFerrisRide;
    RideFactory CreateSpaceShuttle;
    RideFactory CreateBiplane;
    DayNightFactory CreateDayRide;
    DayNightFactory CreateNightRide;
    // (stage number, game): the castle; the loader drops "TropicalCastle" items, so no level file
    // reaches it.
    DayNightFactory CreateCastle;
    ArrayFactory CreateDino;
    ArrayFactory CreateFerrisWheel2;
    ArrayFactory CreateCondor;
    ArrayFactory CreateCarousel;
    ArrayFactory CreateWindmill;
    ArrayFactory CreateSeamonster;
    // The arrow's placement operation: the arrow instance takes the placement and is put into the
    // world (the scene's quad tree).
    std::function<void(zeObjectiveInstance&, const zePlacement&, Zelta::SPT::zeIQuadTree*)> PlaceArrow;

    // The level file being loaded, for the factories' messages, and what they reported during the
    // current load of a mode's stages (each problem once).
    std::wstring m_LevelFile;
    std::set<std::wstring> m_Reported;
    // Shows `text` through the error sink unless it was shown during this load; a notice (missing
    // scene geometry, which the stage does without) is not a box.
    void ReportOnce(const std::wstring& text, bool notice = false);
};
