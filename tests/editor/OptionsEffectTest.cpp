// The options pane's controls reach the engine on the next frame: "Shadows Enabled" off draws no
// shadow casters, and scenery detail "Low" keeps static meshes at their coarsest level.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/OptionsDlg.h"
#include "engine/core/MaterialDescription.h"
#include "engine/light/Directional.h"
#include "engine/mesh/MeshPartDescription.h"
#include "engine/mesh/static/StaticMeshPlatform.h"
#include "engine/project/SceneTable.h"
#include "tests/engine/light/LightFixture.h"
#include "tests/engine/mesh/StaticMeshFixture.h"

namespace {

using Zelta::g_Options;

// The pane's dialog on a frame, with an open scene, and a user's clicks and choices.
class Pane {
public:
    // Members are built in the order they are declared, so the frame exists when the dialog takes
    // it as parent. The scene is opened before InitDialog and stays open as long as the pane,
    // because clicks and choices are ignored without one.
    Pane() : m_Frame(new wxFrame(nullptr, wxID_ANY, "host")), m_Dlg(new COptionsDlg(m_Frame, 128)) {
        Zelta::g_SceneTable = &m_Table;
        m_Dlg->InitDialog(0, 0);
    }
    ~Pane() {
        // The global points at the member table, so it is cleared before that table is destroyed.
        // Deleting the frame takes the dialog, its child window, with it.
        Zelta::g_SceneTable = nullptr;
        delete m_Frame;
    }
    // A copy would delete the same frame a second time.
    Pane(const Pane&) = delete;
    Pane& operator=(const Pane&) = delete;

    // SetValue sends no event in wx, so one is sent by hand. The handlers have run when this
    // returns, and the very next frame can show the new setting.
    void Click(int id, bool checked) {
        auto* box = dynamic_cast<wxCheckBox*>(m_Dlg->FindWindow(id));
        box->SetValue(checked);
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetEventObject(box);
        event.SetInt(checked ? 1 : 0);
        box->GetEventHandler()->ProcessEvent(event);
    }
    void Choose(int id, int item) {
        auto* list = dynamic_cast<wxChoice*>(m_Dlg->FindWindow(id));
        list->SetSelection(item);
        wxCommandEvent event(wxEVT_CHOICE, id);
        event.SetEventObject(list);
        event.SetInt(item);
        list->GetEventHandler()->ProcessEvent(event);
    }

private:
    Zelta::SceneTable m_Table;
    wxFrame* m_Frame;
    COptionsDlg* m_Dlg;
};

constexpr int kShadowsEnabled = 1250;
constexpr int kSceneryDetail = 1253;

// Counts the shadow map events raised on the mesh manager. The count stands for drawn casters, so
// no picture has to be examined.
class OptionsShadowTest : public Zelta::testing::LightTest<Zelta::testing::MaterialRecordingTest> {
protected:
    void SetUp() override {
        LightTest::SetUp();
        lights = StartLights(device, {0, 50, -200});
        sun = dynamic_cast<Zelta::Light::zeDirectional*>(lights->CreateDirectional(L"Sun", 1, 1, 1, 1, 0, nullptr));
        ASSERT_NE(sun, nullptr);
        casters.Subscribe(dynamic_cast<Zelta::zeIEventManager*>(Zelta::GetMeshManager()),
                          Zelta::ZE_EVENT_RENDER_SHADOW_MAP);
    }
    void TearDown() override {
        // The counter lets go of its subscription before the base class starts its own teardown.
        casters.ReleaseEventEntries();
        LightTest::TearDown();
    }

    Zelta::testing::LightManager* lights = nullptr;
    Zelta::Light::zeDirectional* sun = nullptr;
    Zelta::testing::Counter casters;
};

TEST_F(OptionsShadowTest, ShadowsOffDrawsNoCasters) {
    Pane pane;
    Zelta::zeIInstance* a = sun->CreateInstance(L"A", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 0);
    // One frame: the render event is raised on the light's instance first, then the light manager
    // renders. With shadows on, this adds one to the count.
    const auto frame = [&] {
        a->GetEventManager()->Dispatch(Zelta::ZE_EVENT_RENDER);
        lights->Render();
    };
    frame();
    EXPECT_EQ(casters.count, 1);
    pane.Click(kShadowsEnabled, false);
    frame();
    frame();
    // The count runs on through the test: 1 after the first frame, still 1 after two frames
    // without shadows, and 2 once they are on again.
    EXPECT_EQ(casters.count, 1);
    pane.Click(kShadowsEnabled, true);
    frame();
    EXPECT_EQ(casters.count, 2);
}

class OptionsDetailTest : public Zelta::Mesh::testing::StaticMeshTest {
protected:
    void SetUp() override {
        StaticMeshTest::SetUp();
        Zelta::GetMaterialManager()->Init();
        Zelta::GetMeshManager()->Init();
        // The mesh made later names its material as "Wood", so the material is created first.
        ASSERT_NE(
            Zelta::GetMaterialManager()->CreateMaterial(L"Wood", Zelta::zeMaterialDescription{}, 0, 0, 0, nullptr),
            nullptr);
        // A single triangle is enough, because the tests read the level counters and not the drawn
        // result.
        Zelta::Mesh::zeStaticMeshFile square;
        for (const Zelta::Vec3& p : {Zelta::Vec3{-1, 0, -1}, Zelta::Vec3{-1, 0, 1}, Zelta::Vec3{1, 0, 1}}) {
            Zelta::Mesh::zeMeshVertex v;
            v.position = p;
            square.vertices.push_back(v);
        }
        square.indices = {0, 1, 2};
        WriteStm(L"Models\\Square.stm", square);
    }
    void TearDown() override {
        // The description is owned by the fixture and is freed before the base teardown.
        part.reset();
        StaticMeshTest::TearDown();
    }

    // A mesh with three levels, switching at 50 and 200.
    Zelta::Mesh::zeStaticMesh* ThreeLevels() {
        // The list passed on below holds only a plain pointer, so the fixture keeps the
        // description alive after this method returns.
        part = std::make_unique<Zelta::Mesh::zeMeshPartDescription>();
        // All three levels use the same model file and differ only in distance, so the level
        // chosen can be told from the counters alone.
        for (const float distance : {0.0f, 50.0f, 200.0f})
            part->m_Levels.emplace_back(distance, std::vector<std::wstring>{L"Models\\Square.stm"});
        part->m_Material = L"Wood";
        std::vector<Zelta::Mesh::zeMeshPartDescription*> list{part.get()};
        return dynamic_cast<Zelta::Mesh::zeStaticMesh*>(
            Zelta::GetMeshManager()->CreateStaticMeshParts(L"Three", list, 0, nullptr));
    }
    // The level an instance at distance z draws in one frame.
    int LevelAt(Zelta::Mesh::zeStaticMesh* mesh, float z) {
        auto& counters = Zelta::Mesh::zeMeshManager::GetInstance()->GetStatistics()->m_StaticMeshes;
        Zelta::zeIInstance* instance = mesh->CreateInstance(L"I", {0, 0, z}, {1, 1, 1}, {0, 0, 0}, 1);
        // Transform and bounding box are brought up to date by hand before the instance is offered
        // for rendering.
        instance->UpdateTransform();
        instance->UpdateBoundingBox();
        instance->GetEventManager()->Dispatch(Zelta::ZE_EVENT_RENDER);
        // Cleared just before UpdateLOD, so the counters hold this one choice and nothing from
        // earlier calls.
        for (auto& n : counters.lodCount) n = 0;
        device->BeginScene();
        mesh->UpdateLOD(0);
        device->EndScene();
        // Stays -1 when no level has counted exactly one instance, which matches no expected level
        // and fails the test.
        int level = -1;
        for (int k = 0; k < 3; ++k)
            if (counters.lodCount[k] == 1) level = k;
        mesh->OnRenderPass(0);  // ends the frame: empties the queue
        // Comes after the queue has been emptied, so no deleted instance is left waiting in it,
        // and the next call again measures a single instance.
        mesh->DeleteInstance(instance);
        return level;
    }

    std::unique_ptr<Zelta::Mesh::zeMeshPartDescription> part;
};

TEST_F(OptionsDetailTest, SceneryDetailLowNeverShowsLevelsZeroAndOne) {
    Pane pane;
    Zelta::Mesh::zeStaticMesh* mesh = ThreeLevels();
    ASSERT_NE(mesh, nullptr);
    // With switches at 50 and 200, the distances 10, 60 and 250 give levels 0, 1 and 2 at "High".
    // The setting puts a floor of 2 minus item under that: "Medium" raises 10 units from level 0
    // to 1, and "Low" gives 2 everywhere.
    struct {
        int item;       // "Low", "Medium", "High"
        int levels[3];  // at 10, 60 and 250 units
    } cases[] = {{2, {0, 1, 2}}, {0, {2, 2, 2}}, {1, {1, 1, 2}}};
    for (const auto& c : cases) {
        // The same mesh serves all three settings, so a choice has to act on meshes that already
        // exist.
        pane.Choose(kSceneryDetail, c.item);
        EXPECT_EQ(g_Options.sceneryDetail, c.item);
        const float distances[] = {10.0f, 60.0f, 250.0f};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(LevelAt(mesh, distances[i]), c.levels[i]) << c.item << " at " << distances[i];
    }
}

}  // namespace
