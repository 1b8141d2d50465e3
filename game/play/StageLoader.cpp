// The stages of the play mode: one objective group per level file, its items made into objectives
// by the factory table, the Racing mode's extra stage and the help arrow.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FileManager.h"
#include "game/core/Game.h"
#include "game/core/Placement.h"
#include "game/play/Objective.h"
#include "game/play/ObjectiveGroup.h"
#include "game/play/ObjectiveInstance.h"
#include "game/play/PlayMode.h"
#include "game/play/Stage.h"
#include "game/play/StageFactories.h"

namespace {

using LevelList = zeGame::zeStageFactories::LevelList;

// An empty std::function throws when called, so an empty entry gives null here instead. Callers
// can then treat it like a factory that made nothing.
template <typename Factory, typename... Args>
zeGame::zeObjective* Make(const Factory& factory, Args&&... args) {
    return factory ? factory(std::forward<Args>(args)...) : nullptr;
}

// Token kinds of the level file to the token factory's token types.
std::int32_t TokenType(std::int32_t kind) {
    // Kind 2 is a token as well and takes type 0 through the default.
    switch (kind) {
        case 4: return 1;
        case 5: return 2;
        case 7: return 3;
        case 8: return 4;
        case 9: return 5;
        case 10: return 6;
        default: return 0;
    }
}

// A named prop by its exact name; null for the props that are dropped and for a missing entry.
zeGame::zeObjective* MakeNamedProp(zeGame::zeStageFactories& f, zeGame& game, const std::wstring& name,
                                   std::int32_t stage, const LevelList& level) {
    // These names have to be caught first, or the last line would pass them to the physics prop
    // factory.
    if (name == L"Boulder" || name == L"Breakout" || name == L"TropicalCastle") return nullptr;
    // The table holds pointers to members, not the factories themselves, so the entry is read from
    // `f` at the moment of the call and a replaced factory takes effect at once.
    const struct {
        std::wstring_view name;
        zeGame::zeStageFactories::RideFactory zeGame::zeStageFactories::*factory;
    } rides[] = {
        {L"FerrisWheel", &zeGame::zeStageFactories::CreateFerrisRide},
        {L"SpaceShuttle", &zeGame::zeStageFactories::CreateSpaceShuttle},
        {L"Biplane", &zeGame::zeStageFactories::CreateBiplane},
    };
    for (const auto& ride : rides)
        if (name == ride.name) return Make(f.*ride.factory, game, stage);
    // The stage number and the game swap places here compared with the rides above, as the factory
    // types demand.
    if (name == L"DayNightDay") return Make(f.CreateDayRide, stage, game);
    if (name == L"DayNightNight") return Make(f.CreateNightRide, stage, game);
    const struct {
        std::wstring_view name;
        zeGame::zeStageFactories::ArrayFactory zeGame::zeStageFactories::*factory;
    } arrays[] = {
        {L"Dino", &zeGame::zeStageFactories::CreateDino},
        {L"FerrisWheel2", &zeGame::zeStageFactories::CreateFerrisWheel2},
        {L"Condor", &zeGame::zeStageFactories::CreateCondor},
        {L"Carousel", &zeGame::zeStageFactories::CreateCarousel},
        {L"WM", &zeGame::zeStageFactories::CreateWindmill},
        {L"Seamonster", &zeGame::zeStageFactories::CreateSeamonster},
    };
    for (const auto& ride : arrays)
        if (name == ride.name) return Make(f.*ride.factory, stage, level, game);
    return Make(f.CreatePhysicsProp, name, stage, game, level);
}

zeGame::zeObjective* MakeObjective(zeGame::zeStageFactories& f, zeGame& game, const zeGame::zeStage& item,
                                   std::int32_t stage, const LevelList& level) {
    const auto& v = item.m_Values;
    const std::int32_t kind = v[zeGame::zeStage::kKind];
    // The kind decides which of the six values are read: a track goal uses the piece code, style
    // and support configuration, while props and tokens use the value slots. A kind without a
    // case, such as 3, is told apart by its name in MakeNamedProp.
    switch (kind) {
        case 0:
            return Make(f.CreateTrackGoal, game, item.m_Name, v[zeGame::zeStage::kPieceCode],
                        v[zeGame::zeStage::kTrackStyle], v[zeGame::zeStage::kSupportConfiguration]);
        case 1:
            return Make(f.CreateSimpleProp, game, item.m_Name, v[zeGame::zeStage::kValue],
                        v[zeGame::zeStage::kSecondValue]);
        case 2:
        case 4:
        case 5:
        case 7:
        case 8:
        case 9:
        case 10: return Make(f.CreateToken, item.m_Name, level, game, v[zeGame::zeStage::kValue], TokenType(kind));
        case 6:
        case 11:
        case 12: return Make(f.CreateArrow, item.m_Name, kind, game, level);
        default: return MakeNamedProp(f, game, item.m_Name, stage, level);
    }
}

// The Racing mode's extra stage: these track goals, in this order, at random placements.
struct RacingGoal {
    const wchar_t* name;
    std::int32_t pieceCode;
    std::int32_t trackStyle;
    std::int32_t supportConfiguration;
};
constexpr RacingGoal kRacingGoals[] = {
    {L"Loop", 13, 0, 0},
    {L"Climb50", 9, 0, 1},
    {L"BarrelRoll", 23, 0, 2},
    {L"Helix", 24, 0, 4},
    {L"Lift", 4, 1, 5},
    {L"DropTurn100", 26, 0, 6},
    {L"Dip", 27, 0, 7},
    {L"BatWing", 15, 0, 8},
    {L"CorkScrew", 20, 0, 9},
    {L"JumboLoop", 14, 0, 10},
    {L"Climb100", 28, 0, 11},
    {L"Dive100", 30, 0, 13},
    {L"InvertedBatWing", 16, 0, 18},
    {L"CobraRoll", 17, 0, 19},
    {L"Acc100", 43, 2, 15},
};
// Becomes the extra group's stage value, which PlaceStageItems copies to m_StageTrackValue when
// that group is placed.
constexpr std::int32_t kRacingStageValue = 65;

}  // namespace

zeGame::zeStageFactories& zeGame::GetStageFactories() {
    // Made on first use, so the table can be reached and its entries changed before a stage is
    // loaded. Later calls return the same table.
    if (!m_StageFactories) m_StageFactories = std::make_unique<zeStageFactories>();
    return *m_StageFactories;
}

int zeGame::LoadStages() {
    // LoadStage appends the number and the extension to this prefix, so Campaign and FreeRide read
    // the theme's /MI/Stage0.lvl, /MI/Stage1.lvl and so on.
    std::wstring prefix = m_Theme;
    switch (m_ApplicationMode) {
        case kModeCampaign:
        case kModeFreeRide: prefix += L"/MI/Stage"; break;
        case kModeRacing: prefix += L"/MI/Racing/Stage"; break;
        default: prefix += L"/MI/Editor/Stage"; break;
    }
    LoadStage(prefix);

    if (m_ApplicationMode == kModeRacing) {
        m_StageCount = 11;
    } else if (m_ApplicationMode == kModeCampaign || m_ApplicationMode == kModeFreeRide) {
        m_StageCount = 30;
    } else {
        // In the remaining modes the count is one of counted objectives, not of level files, so it
        // has to follow LoadStage, which fills the groups. This branch returns early, and no help
        // arrow is made.
        m_StageCount = 0;
        for (const zeObjectiveGroup* group : m_ObjectiveGroups)
            if (group)
                for (const zeObjective* objective : group->m_Objectives)
                    if (objective && objective->m_Counted) ++m_StageCount;
        return 1;
    }

    zeStageFactories& factories = GetStageFactories();
    // A second load replaces the arrow of the first. Deleting null does nothing, so the first load
    // needs no test.
    delete m_HelpArrow;
    // The arrow belongs to no level file, so it is made with a fixed kind, 11, and an empty level
    // list.
    m_HelpArrow = Make(factories.CreateArrow, std::wstring(L"HelpArrow"), 11, *this, LevelList{});
    if (m_HelpArrow && !m_HelpArrow->m_Instances.empty() && m_HelpArrow->m_Instances.front() && factories.PlaceArrow) {
        zePlacement placement;
        placement.m_Position = {0.0f, 100.0f, 0.0f};
        placement.m_Triple = {1.0f, 1.0f, 1.0f};
        factories.PlaceArrow(*m_HelpArrow->m_Instances.front(), placement, m_SceneRoot);
    }
    return 1;
}

// An item whose factory makes nothing gets no placement either, so the placements stay in step
// with the objectives.
int zeGame::LoadStage(const std::wstring& prefix) {
    auto* files = Zelta::File::zeFileManager::GetInstance();
    zeStageFactories& factories = GetStageFactories();
    factories.m_Reported.clear();
    // The numbering starts at 0 and ends at the first missing file: with files 0, 1 and 3 present,
    // two groups are added. When the list starts out empty, a group's index therefore equals its
    // file's number, which PlaceStageItems relies on to find the played stage.
    for (std::int32_t n = 0; files; ++n) {
        const std::wstring path = prefix + std::to_wstring(n) + L".lvl";
        if (!files->Exists(path)) break;
        factories.m_LevelFile = path;
        std::vector<zeStage*> read;
        std::int32_t stageValue = 0, timeLimit = 0;
        bool noFinalPiece = false;
        std::array<std::int32_t, 3> targets{};
        ParseLevelFile(path, read, stageValue, noFinalPiece, timeLimit, targets);
        std::vector<std::unique_ptr<zeStage>> items;
        // With the room reserved, no reallocation can fail halfway through the loop and leave some
        // of the raw pointers without an owner. The items are freed at the end of each round; what
        // the group needs from them is copied out below.
        items.reserve(read.size());
        for (zeStage* item : read) items.emplace_back(item);

        std::vector<zeObjective*> objectives;
        std::vector<zePlacement*> placements;
        for (const std::unique_ptr<zeStage>& item : items) {
            if (!item) continue;
            // The factory sees the objectives made so far from this file, so an item can refer to
            // earlier items but not to later ones.
            zeObjective* objective = MakeObjective(factories, *this, *item, n, objectives);
            if (!objective) continue;
            objectives.push_back(objective);
            auto placement = std::make_unique<zePlacement>();
            placement->m_Position = item->m_Vector1;
            placement->m_Rotation = item->m_Vector2;
            placement->m_Triple = item->m_Vector3;
            // The raw list takes over the placement here, and the group receives that list below.
            placements.push_back(placement.release());
        }
        m_ObjectiveGroups.push_back(
            new zeObjectiveGroup(std::move(placements), std::move(objectives),
                                 {static_cast<std::uint8_t>(n != 0), 0, static_cast<std::uint8_t>(noFinalPiece)},
                                 {stageValue, timeLimit, targets[0], targets[1], targets[2]}));
    }

    // The extra group goes behind the numbered ones. PlaceStageItems looks for it at index 11,
    // which holds when the list started empty and racing files 0 to 10 were all found.
    if (m_ApplicationMode == kModeRacing) {
        std::vector<zeObjective*> goals;
        for (const RacingGoal& goal : kRacingGoals)
            if (zeObjective* objective = Make(factories.CreateTrackGoal, *this, std::wstring(goal.name), goal.pieceCode,
                                              goal.trackStyle, goal.supportConfiguration))
                goals.push_back(objective);
        // Goals and placements come from different sources here, so their numbers need not match.
        // The placement step stops when either runs out.
        std::vector<zePlacement*> placements;
        LoadPlacementFile(placements, m_Theme + L"/MI/PadAllSegments.mi");
        m_ObjectiveGroups.push_back(
            new zeObjectiveGroup(std::move(placements), std::move(goals), {1, 1, 1}, {kRacingStageValue, 0, 0, 0, 0}));
    }
    return 1;
}

int zeGame::ResetStageObjectives() {
    for (const zeObjectiveGroup* group : m_ObjectiveGroups) {
        if (!group) continue;
        for (zeObjective* objective : group->m_Objectives) {
            if (!objective) continue;
            // The reset comes first, and the objectives marked hidden then get ShowInstances on
            // top of it.
            objective->ResetInstances(m_World);
            if (objective->m_Hidden) objective->ShowInstances();
        }
    }
    return 1;
}

int zeGame::ClearStages() {
    // What the placement made (props' bricks and bodies, tokens and glows, arrows and blockers,
    // wall pieces) stands in the world, the physics scene and on the radar; the records going
    // below would leave it there. The help arrow's instance is in the list too.
    for (zeObjectiveInstance* instance : m_ObjectiveInstances)
        if (instance) instance->DeleteInstances(m_SceneRoot);
    delete m_HelpArrow;
    // Nulled so that a later LoadStages or a second clear does not delete the same arrow twice.
    m_HelpArrow = nullptr;
    // Blip removal tests this pointer first, so once it is null a late removal does nothing
    // instead of reaching a radar that may be gone.
    g_HUDRadar = nullptr;
    m_RadarInstance = nullptr;
    for (zeObjectiveGroup* group : m_ObjectiveGroups) delete group;
    m_ObjectiveGroups.clear();
    ReleaseObjectiveInstances();
    return 1;
}
