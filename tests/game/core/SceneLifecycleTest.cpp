// A new scene's calls to the editor's panes, and the name-conflict question's hold on the keyboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/project/TerrainSettingsRecord.h"
#include "game/bridge/EditorGlobals.h"
#include "game/bridge/LibraryFolder.h"
#include "tests/game/BridgeFixture.h"

namespace {

using SceneLifecycle = bridgetest::BridgeTest;

// The panes follow the scene's making in order: the default scene's textures and materials first,
// the tools' reset only when asked, the motion pane and car lists once the world is loaded and
// again after the coasters were read, the terrain rebuilt only for the default scene (exact name).
TEST_F(SceneLifecycle, ANewSceneRefreshesThePanesInOrder) {
    scene->terrainSettings = new Zelta::TerrainSettingsRecord();
    const struct {
        const wchar_t* file;
        std::int32_t resetTools;
        std::vector<std::string> steps;
        bool builderReset;
    } cases[] = {
        {L"Tropical/Default.ttl", 1,
         {"default textures", "preview materials", "motion", "car meshes", "terrain slots", "sky textures",
          "rebuild terrain", "thumbnails", "motion", "car meshes"},
         true},
        {L"tropical/default.ttl", 0,
         {"motion", "car meshes", "terrain slots", "sky textures", "thumbnails", "motion", "car meshes"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resetTools);
        editor.paneSteps.clear();
        log.clear();
        EXPECT_EQ(game->NewScene(c.file, c.resetTools), 1);
        EXPECT_EQ(editor.paneSteps, c.steps);
        EXPECT_EQ(std::count(log.begin(), log.end(), "builder reset"), c.builderReset ? 1 : 0);
    }
}

// The default path's structure is the system Path Structure Library's first item, handed to the
// custom scenery placement (here the placing builder takes it); a library without items gives the
// path none.
TEST_F(SceneLifecycle, TheDefaultPathTakesTheFirstPathStructure) {
    inspect->PathModels().assign(1, Zelta::zeTrainFile(L"Models\\Path.cvntrn"));
    inspect->PathModels()[0].m_Settings.m_TrackStyle = -1;
    LibraryFolder structures;
    editor.libraryTrees[16] = &structures;
    builder.state.m_Mode = 1;
    const std::wstring first = L"system\\path structures\\arch.cvnstn";
    for (const bool withItems : {false, true}) {
        SCOPED_TRACE(withItems);
        structures.files.clear();
        if (withItems) {
            structures.files.emplace_back(L"System\\Path Structures\\Arch.cvnstn");
            structures.files.emplace_back(L"System\\Path Structures\\Bridge.cvnstn");
        }
        project.objectLoads.clear();
        const std::size_t before = game->GetCoasterCount();
        EXPECT_EQ(game->CreateDefaultCoaster(), 1);
        EXPECT_EQ(game->GetCoasterCount(), before + 1);
        EXPECT_EQ(std::count(project.objectLoads.begin(), project.objectLoads.end(), first), withItems ? 1 : 0);
        EXPECT_EQ(std::count_if(project.objectLoads.begin(), project.objectLoads.end(),
                                [](const std::wstring& path) { return path.find(L"bridge") != std::wstring::npos; }),
                  0);
        EXPECT_EQ(inspect->PendingCoaster(), -1);
    }
    editor.libraryTrees.erase(16);
}

// Closing forgets the builder's library-item objects and its preview follow spline: both belong
// to the scene that goes.
TEST_F(SceneLifecycle, ClosingForgetsTheBuildersItemObjects) {
    builder.state.m_ObjectLists.resize(BuilderState::kListCount);
    builder.state.m_ObjectLists[BuilderState::kLoadedObjects].resize(2);
    builder.state.m_ObjectLists[BuilderState::kSquare].resize(1);
    builder.state.m_TrainFollower = reinterpret_cast<Zelta::Spline::zeIFollowSpline*>(0x10);
    EXPECT_EQ(game->CloseScene(), 1);
    EXPECT_TRUE(builder.state.m_ObjectLists[BuilderState::kLoadedObjects].empty());
    EXPECT_EQ(builder.state.m_ObjectLists[BuilderState::kSquare].size(), 1u);
    EXPECT_EQ(builder.state.m_TrainFollower, nullptr);
}

// While the conflict question is up the keyboard is the dialog's.
TEST_F(SceneLifecycle, TheConflictQuestionTakesTheKeyboard) {
    for (const std::int32_t kind : {0, 2, 7}) {
        g_TextInputActive = 0;
        EXPECT_EQ(game->OnNameConflict(kind), 1);
        EXPECT_EQ(g_TextInputActive, 1) << kind;
    }
    g_TextInputActive = 0;
}

}  // namespace
