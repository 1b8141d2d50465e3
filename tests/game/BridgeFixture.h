#pragma once
// The started editor game with the editor's tool windows and scenery builder as spies, a quad
// tree that logs, an open scene in the scene table, and coasters built of pieces whose markers
// and segment splines the test reads back.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Instance.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineManager.h"
#include "engine/spline/SplineNode.h"
#include "game/bridge/EditorGlobals.h"
#include "game/track/Coaster.h"
#include "game/track/TrackPiece.h"
#include "tests/game/EditorSpies.h"
#include "tests/game/GameFixture.h"
#include "tests/game/ServiceSpies.h"

namespace bridgetest {

using Zelta::Vec3;
using zeCoaster = zeGame::zeCoaster;
using zeTrackPiece = zeGame::zeTrackPiece;

// One built piece's node: where it is and the handles of the segment that ends at it.
struct NodeSetup {
    Vec3 position;
    Vec3 direction{1, 0, 0};
    float inHandle = 30.0f;   // of the segment ending here
    float outHandle = 20.0f;  // of that segment's start
};

class BridgeTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        editor.toolWindows = &tools;
        editor.builderTools = &builder;
        tools.choices = &editor.toolState;
        trees.trees[L"QuadTree Level 1"] = &tree;
        projects.project = &project;
        Zelta::Spline::zeSplineManager::GetInstance()->Init();
        scene = new Zelta::SceneRecord();
        table.scenes[0] = scene;
        table.count = 1;
        Zelta::g_SceneTable = &table;
        project.sceneTable = &table;
        game = Start(L"Tropical", L"Editor");
        ASSERT_NE(game, nullptr);
        inspect = std::make_unique<zeGameInspector>(*game);
        sink.Clear();
        editor.refreshCount = 0;  // the start's own refreshes (the first scene) are not the tests'.
        log.clear();
        tree.refiled.clear();
        g_SceneModified = 0;
    }
    void TearDown() override {
        inspect.reset();
        if (game) root->DeleteProcess(game, 0);
        game = nullptr;
        if (auto* splines = Zelta::Spline::zeSplineManager::PeekInstance()) splines->Shutdown();
        Zelta::g_SceneTable = nullptr;
        Zelta::ReleaseSceneRecord(scene);
        g_SceneModified = 0;
        GameTest::TearDown();
    }

    Zelta::zeInstance* MakeInstance(const std::wstring& name, const Vec3& position, float size, int visible = 0) {
        instances.push_back(
            std::make_unique<Zelta::zeInstance>(name, Vec3(size, size, size), Vec3(0, 0, 0), visible, position));
        return instances.back().get();
    }
    // Normal, selected, locked (0.5) and arrow (0.01) at `at`, facing `direction`, hidden.
    std::array<Zelta::zeIInstance*, 4> MakeMarkers(const std::wstring& name, const Vec3& at,
                                                   const Vec3& direction = {1, 0, 0}) {
        std::array<Zelta::zeIInstance*, 4> markers{};
        const wchar_t* kinds[] = {L" NodeNormal", L" NodeSelected", L" NodeLocked", L" NodeArrow"};
        for (std::size_t m = 0; m < 4; ++m) {
            markers[m] = MakeInstance(name + kinds[m], at, m == zeGame::kMarkerArrow ? 0.01f : 0.5f);
            markers[m]->SetDirection(direction.x, direction.y, direction.z);
        }
        return markers;
    }

    // A coaster (track style -1 makes it a path) whose start node is at `start` and whose pieces
    // end at the given nodes, appended to the game's list.
    zeCoaster* AddCoaster(const Vec3& start, const std::vector<NodeSetup>& nodes, std::int32_t trackStyle = 0) {
        auto* coaster = new zeCoaster();
        const std::wstring name = L"Coaster " + std::to_wstring(inspect->Coasters().size());
        coaster->m_Settings.m_TrackStyle = trackStyle;
        coaster->m_StartMarkers = MakeMarkers(name + L" Start", start);
        Vec3 previous = start;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const std::wstring pieceName = name + L" Piece " + std::to_wstring(i);
            const Vec3 zero(0, 0, 0);
            Zelta::Spline::zeISpline* spline = Zelta::Spline::zeSplineManager::GetInstance()->CreateSpline(
                pieceName + L" Spline", &zero, &zero, 0, nullptr);
            spline->CreateNode(L"0", &previous, &zero, 11, 0.0f, nodes[i].outHandle, 0, 0, 0, 0, nullptr);
            spline->CreateNode(L"1", &nodes[i].position, &zero, 11, nodes[i].inHandle, 0.0f, 0, 0, 0, 0, nullptr);
            auto* piece = new zeTrackPiece(nullptr, nullptr, spline,
                                           MakeMarkers(pieceName, nodes[i].position, nodes[i].direction), {}, 0, 0, 0);
            coaster->m_TrackPieceList.push_back(piece);
            previous = nodes[i].position;
        }
        coaster->m_LastTrackPiece = static_cast<std::int32_t>(nodes.size()) - 1;
        inspect->Coasters().push_back(coaster);
        return coaster;
    }
    // A ride coaster of `count` pieces in a row along +x, 100 apart at height 50.
    zeCoaster* AddRide(std::size_t count, float z = 0.0f) {
        std::vector<NodeSetup> nodes;
        for (std::size_t i = 0; i < count; ++i) nodes.push_back({Vec3(100.0f * (i + 1), 50.0f, z)});
        return AddCoaster(Vec3(0, 50.0f, z), nodes);
    }

    static bool Visible(Zelta::zeIInstance* marker) { return marker->GetVisible() != 0; }
    // Normal, selected, locked, arrow as four 0/1 flags.
    static std::array<int, 4> Shown(const std::array<Zelta::zeIInstance*, 4>& markers) {
        return {markers[0]->GetVisible(), markers[1]->GetVisible(), markers[2]->GetVisible(), markers[3]->GetVisible()};
    }
    static void ShowAll(const std::array<Zelta::zeIInstance*, 4>& markers, int visible) {
        for (Zelta::zeIInstance* marker : markers) marker->SetVisible(visible);
    }

    std::vector<std::string> log;
    spies::EditorServicesSpy editor;
    spies::ScopedService<zeIEditorServices> editorService{&editor};
    spies::ToolWindowsSpy tools{&log};
    spies::BuilderToolsSpy builder{&log};
    spies::QuadTreeSpy tree;
    spies::SPTManagerSpy trees;
    spies::ScopedService<Zelta::SPT::zeISPTManager> treeService{&trees};
    spies::ProjectSpy project;
    spies::ProjectManagerSpy projects;
    spies::ScopedService<Zelta::Project::zeIProjectManager> projectService{&projects};
    Zelta::SceneTable table;
    Zelta::SceneRecord* scene = nullptr;
    zeGame* game = nullptr;
    std::unique_ptr<zeGameInspector> inspect;
    std::vector<std::unique_ptr<Zelta::zeInstance>> instances;
};

}  // namespace bridgetest
