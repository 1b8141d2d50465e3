// The library panes' bindings and the material and environment item clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/project/MaterialDescriptionRecord.h"
#include "engine/project/SceneItem.h"
#include "game/bridge/LibraryFolder.h"
#include "game/bridge/LibraryRequest.h"
#include "tests/game/BridgeFixture.h"

namespace {

using LibraryBinding = bridgetest::BridgeTest;
using Handler = zeGame::LibraryItemHandler;

std::intptr_t Arg(const void* pointer) { return reinterpret_cast<std::intptr_t>(pointer); }

CEntity* Pane(int n) { return reinterpret_cast<CEntity*>(static_cast<std::intptr_t>(0x1000 * n)); }

LibraryFolder Folder(std::int32_t kind, const std::wstring& name, std::vector<LibraryFolder> children = {}) {
    LibraryFolder folder;
    folder.kind = kind;
    folder.caption = name;
    folder.files.emplace_back(name + L"\\item");
    folder.subFolders = std::move(children);
    return folder;
}

TEST(LibraryHandlers, ObjectKindsChooseTheirHandler) {
    const struct {
        std::int32_t kind;
        Handler handler;
    } rows[] = {{3, &zeGame::PlaceCoasterItem},     {12, &zeGame::OpenSceneFromLibrary},
                {10, &zeGame::PlaceCustomScenery},  {11, &zeGame::PlaceCustomScenery},
                {0, &zeGame::PlaceCustomScenery}};
    for (const auto& row : rows) EXPECT_TRUE(zeGame::ObjectLibraryHandler(row.kind) == row.handler) << row.kind;
}

// A custom library's folders take the pane's pages in pre-order from the counter on, each with the
// handler of its own kind; a tree binds the main dialog; material and environment libraries bind
// every folder to their own handler.
TEST_F(LibraryBinding, FoldersTakePagesInPreOrderWithTheirKindsHandler) {
    LibraryFolder root = Folder(10, L"root", {Folder(3, L"trains", {Folder(12, L"parks")}), Folder(11, L"sets")});
    root.paneEntry.pane = Pane(1);
    std::int32_t page = 0;
    game->BindObjectLibraryList(&root, page);
    EXPECT_EQ(page, 4);
    struct Row {
        std::vector<Zelta::zeTrainFile>* files;
        std::int32_t page;
        Handler handler;
    };
    const Row objects[] = {{&root.files, 0, &zeGame::PlaceCustomScenery},
                           {&root.subFolders[0].files, 1, &zeGame::PlaceCoasterItem},
                           {&root.subFolders[0].subFolders[0].files, 2, &zeGame::OpenSceneFromLibrary},
                           {&root.subFolders[1].files, 3, &zeGame::PlaceCustomScenery}};
    ASSERT_EQ(editor.boundLibraries.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& bound = editor.boundLibraries[i];
        EXPECT_EQ(bound.pane, Pane(1)) << i;
        EXPECT_EQ(bound.files, objects[i].files) << i;
        EXPECT_EQ(bound.page, objects[i].page) << i;
        EXPECT_EQ(bound.onClick.object, game) << i;
        EXPECT_TRUE(bound.onClick.function == objects[i].handler) << i;
    }

    editor.boundLibraries.clear();
    game->BindObjectLibraryTree(&root);
    game->BindMaterialLibraryList(&root, page);
    game->BindEnvironmentLibraryTree(&root);
    ASSERT_EQ(editor.boundLibraries.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i) {
        const auto& bound = editor.boundLibraries[i];
        const Handler expected = i < 4 ? objects[i].handler
                                 : i < 8 ? &zeGame::OnMaterialLibraryItem
                                         : &zeGame::OnEnvironmentLibraryItem;
        EXPECT_TRUE(bound.onClick.function == expected) << i;
        EXPECT_EQ(bound.page, i < 4 || i >= 8 ? -1 : 4 + static_cast<std::int32_t>(i - 4)) << i;
    }
}

// Every library's list counts its pages from 0; entries the editor lacks are skipped.
TEST_F(LibraryBinding, EachLibrarysPagesStartAtZero) {
    LibraryFolder trains = Folder(3, L"trains", {Folder(3, L"a")});
    LibraryFolder materials = Folder(10, L"materials", {Folder(10, L"b")});
    LibraryFolder environment = Folder(10, L"environment");
    editor.libraryLists = {{0, &trains}, {zeIEditorServices::kObjectLibraryCount, &materials},
                           {zeIEditorServices::kLibraryEntryCount - 1, &environment}};
    editor.libraryTrees.clear();
    inspect->BindLibraries();
    std::vector<std::int32_t> pages;
    for (const auto& bound : editor.boundLibraries) pages.push_back(bound.page);
    EXPECT_EQ(pages, (std::vector<std::int32_t>{0, 1, 0, 1, 0}));
    ASSERT_EQ(editor.boundLibraries.size(), 5u);
    EXPECT_TRUE(editor.boundLibraries[2].onClick.function == &zeGame::OnMaterialLibraryItem);
    EXPECT_TRUE(editor.boundLibraries[4].onClick.function == &zeGame::OnEnvironmentLibraryItem);
}

class MaterialItems : public LibraryBinding {
protected:
    void SetUp() override {
        LibraryBinding::SetUp();
        if (HasFatalFailure()) return;
        savedProject = inspect->Project();
        inspect->Project() = &project;
        // A read appends one material whose engine material is unique to the file.
        project.onMaterialLoad = [this](const std::wstring&) {
            if (!addsMaterial) return;
            records.push_back(std::make_unique<Zelta::MaterialDescriptionRecord>());
            records.back()->m_Material =
                reinterpret_cast<Zelta::zeIMaterial*>(static_cast<std::intptr_t>(0x100 * records.size()));
            scene->materials.push_back(records.back().get());
        };
        other = std::make_unique<Zelta::MaterialDescriptionRecord>();
        scene->materials.push_back(other.get());
        files.emplace_back(L"Custom\\Materials\\Material1\\brick.cvnmtl");
    }
    void TearDown() override {
        scene->materials.clear();
        if (inspect) inspect->Project() = savedProject;
        LibraryBinding::TearDown();
    }
    std::int32_t Click() {
        const zeLibraryRequest request{0, Arg(&files)};
        return game->OnMaterialLibraryItem(Arg(&request));
    }

    Zelta::Project::zeIProject* savedProject = nullptr;
    bool addsMaterial = true;
    std::unique_ptr<Zelta::MaterialDescriptionRecord> other;
    std::vector<std::unique_ptr<Zelta::MaterialDescriptionRecord>> records;
    std::vector<Zelta::zeTrainFile> files;
};

// The first click reads the file and makes its material current; the second finds it by its
// engine material without reading again, even when it is no longer last.
TEST_F(MaterialItems, AnItemIsReadOnceThenFoundByItsMaterial) {
    EXPECT_EQ(Click(), 1);
    EXPECT_EQ(project.materialLoads, std::vector<std::wstring>{files[0].m_FileName});
    EXPECT_EQ(files[0].m_Loaded, 1);
    EXPECT_EQ(scene->currentMaterial, 1);
    scene->materials.push_back(other.get());
    scene->currentMaterial = 0;
    EXPECT_EQ(Click(), 1);
    EXPECT_EQ(project.materialLoads.size(), 1u);
    EXPECT_EQ(scene->currentMaterial, 1);
    EXPECT_EQ(editor.refreshCount, 2);
}

// A file that adds no material ties the item to nothing: it stays unloaded, the current material
// and painting are untouched, and the next click reads it again.
TEST_F(MaterialItems, AFileWithoutAMaterialLeavesTheItemUnloaded) {
    addsMaterial = false;
    scene->currentMaterial = 0;
    Click();
    Click();
    EXPECT_EQ(project.materialLoads.size(), 2u);
    EXPECT_EQ(files[0].m_Loaded, 0);
    EXPECT_EQ(files[0].m_LoadedMaterial, nullptr);
    EXPECT_EQ(scene->currentMaterial, 0);
    EXPECT_EQ(inspect->PaintActive(), 0);
    EXPECT_EQ(editor.refreshCount, 0);
}

// With the builder's pane shown in mode 1 or 2 the material goes to the builder's objects;
// otherwise painting is armed, its cursor loaded only when painting was off.
TEST_F(MaterialItems, TheBuilderTakesTheMaterialElsePaintingIsArmed) {
    const struct {
        bool visible;
        std::int32_t mode;
        bool applied;
    } rows[] = {{true, 1, true}, {true, 2, true}, {true, 0, false}, {true, 3, false}, {false, 1, false}};
    for (const auto& row : rows) {
        editor.builderPaneVisible = row.visible;
        builder.state.m_Mode = row.mode;
        builder.state.m_MaterialIndex = 0;
        inspect->PaintActive() = 0;
        inspect->PaintColour() = 3;
        log.clear();
        Click();
        const auto count = [&](const std::string& line) { return std::count(log.begin(), log.end(), line); };
        EXPECT_EQ(count("apply material 1"), row.applied ? 1 : 0) << row.mode;
        EXPECT_EQ(builder.state.m_MaterialIndex, row.applied ? 1 : 0) << row.mode;
        EXPECT_EQ(inspect->PaintActive(), row.applied ? 0 : 1) << row.mode;
        EXPECT_EQ(inspect->PaintColour(), row.applied ? 3 : 0) << row.mode;
        EXPECT_EQ(count("paint cursor"), row.applied ? 0 : 1) << row.mode;
    }
    // Painting already armed: no second cursor load.
    editor.builderPaneVisible = false;
    log.clear();
    Click();
    EXPECT_EQ(std::count(log.begin(), log.end(), "paint cursor"), 0);
}

// Objects a library item left pending are deleted before the material is read.
TEST_F(MaterialItems, PendingObjectsAreDeletedFirst) {
    auto* pending = new Zelta::SceneItem();
    scene->items.push_back(pending);
    scene->SetItemSelected(*pending, 1);
    (*editor.holders.addImportSelection)(Arg(pending));
    ASSERT_FALSE(inspect->PendingItems().empty());
    std::size_t itemsAtRead = 99;
    project.onMaterialLoad = [&](const std::wstring&) { itemsAtRead = scene->GetItemCount(); };
    Click();
    EXPECT_EQ(itemsAtRead, 0u);
    EXPECT_TRUE(inspect->PendingItems().empty());
    EXPECT_TRUE(inspect->PendingObjects().empty());
}

// An environment item is read on every click, and the tools are switched off.
TEST_F(MaterialItems, AnEnvironmentItemIsReadOnEveryClick) {
    std::vector<Zelta::zeTrainFile> environments;
    environments.emplace_back(L"System\\Environment\\dusk.cvnenv");
    const zeLibraryRequest request{0, Arg(&environments)};
    inspect->PendingCoaster() = 2;
    tools.brush.m_Placement = 2;
    EXPECT_EQ(game->OnEnvironmentLibraryItem(Arg(&request)), 1);
    EXPECT_EQ(game->OnEnvironmentLibraryItem(Arg(&request)), 1);
    EXPECT_EQ(project.environmentLoads, std::vector<std::wstring>(2, environments[0].m_FileName));
    EXPECT_EQ(environments[0].m_Loaded, 1);
    EXPECT_EQ(inspect->PendingCoaster(), -1);
    EXPECT_EQ(tools.brush.m_Placement, 0);
    EXPECT_EQ(editor.refreshCount, 2);
}

}  // namespace
