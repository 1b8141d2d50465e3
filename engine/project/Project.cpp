/*
 * Builds a project from its creation record, loads its park file behind a loading screen, and owns
 * the scene table and the park-wide records until they are released. The constructor copies the
 * record and ends in Initialise, which sets the time base for the loading screen and then hands
 * the project itself to the park loader. Searches, water and environment accessors all go through
 * GetFirstScene, so a project with an empty table answers with null or zeros instead of failing.
 */
#include "engine/project/Project.h"

#include <cmath>

#include "engine/core/EngineError.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/StopWatch.h"
#include "engine/core/Zelta.h"
#include "engine/gui/GUIManager.h"
#include "engine/project/DescProject.h"
#include "engine/project/EmitterDescriptionRecord.h"
#include "engine/project/EnvironmentRecord.h"
#include "engine/project/ParkFile.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneLightObjects.h"
#include "engine/project/TerrainSettingsRecord.h"
#include "engine/project/WaterDescriptionRecord.h"
#include "engine/proceduralgardens/TreeDesc.h"
#include "engine/proceduralgardens/VegetationSettings.h"

namespace Zelta::Project {

namespace {

// In stop watch seconds: with a frame drawn at 5.000, a call at 5.006 draws nothing and one at
// 5.012 draws.
constexpr float kLoadingScreenInterval = 0.01f;

Vec4 WithAlpha(const float (&c)[3]) { return Vec4(c[0], c[1], c[2], 1.0f); }
// The array is taken by reference with its length, so only a three-float member compiles here.
void Store(float (&to)[3], const Vec3& from) {
    to[0] = from.x;
    to[1] = from.y;
    to[2] = from.z;
}

// As the park reader makes one before it reads: no light direction, white colours.
EnvironmentRecord* NewDefaultEnvironment() {
    auto* environment = new EnvironmentRecord{};
    // Each array decays to a pointer to its first float, so the loop writes through to the record
    // and indices 0 to 2 stay inside it.
    for (float* colour :
         {environment->lightColour, environment->ambientColour, environment->fogColour, environment->colour2})
        colour[0] = colour[1] = colour[2] = 1.0f;
    return environment;
}

}  // namespace

zeProject::zeProject(const zeIParameters* descriptor) {
    // The cast gives null for a null descriptor as well as for one of another type, so both end in
    // the error below.
    const auto* record = dynamic_cast<const zeDescProject*>(descriptor);
    if (!record) {
        ShowEngineError(L"Project constructor error");
        // Returning from a constructor still leaves an object behind, so the failure is recorded
        // on it; its members keep their defaults and the table stays empty.
        MarkConstructionFailed();
        return;
    }
    m_Name = record->m_Name;
    m_FileName = record->m_FileName;
    m_LoadingScreen = record->m_LoadingScreen;
    m_CoasterReader = record->m_CoasterReader;
    m_CoasterWriter = record->m_CoasterWriter;
    m_NameConflict = record->m_NameConflict;
    // Must come last: it uses the loading screen and file name copied above, and passes this
    // project to the loader.
    Initialise();
}

zeProject::~zeProject() { ReleaseScenes(); }

int zeIProject::CreateLightObject(zeIWorld*, SceneRecord* scene, zeSceneLight* light, SPT::zeIQuadTree*) {
    CreateSceneLightObject(scene, light);
    return 1;
}

// Walks the full capacity of each array, not the counts, and nulls every pointer it frees. The
// destructor can therefore run after an earlier release without freeing a record twice.
void zeProject::ReleaseScenes() {
    for (std::int32_t i = 0; i < kMaxScenes; ++i) {
        ReleaseSceneRecord(m_SceneTable.scenes[i]);
        m_SceneTable.scenes[i] = nullptr;
    }
    m_SceneTable.count = 0;
    m_SceneTable.current = 0;
    // The loop variable is a reference to the pointer, so the null lands in the array and not in a
    // copy; deleting an empty slot does nothing.
    for (RawRecord<144>*& record : m_SceneParkRecords) {
        delete record;
        record = nullptr;
    }
    for (RawRecord<356>*& record : m_ParkListRecords) {
        delete record;
        record = nullptr;
    }
    m_ParkListCount = 0;
    m_PendingHeights.clear();
    // The sizes go with the heights, since width × depth must match the vector's length.
    m_PendingWidth = m_PendingDepth = 0;
}

int zeProject::Initialise() {
    IZelta* root = ::Zelta::Zelta::GetInstance();
    m_StopWatch = dynamic_cast<zeIStopWatch*>(root->FindProcess(L"System StopWatch"));
    // The time base for RefreshLoadingScreen; without a stop watch it is 0.
    m_RefreshTime = m_StopWatch ? m_StopWatch->GetElapsed() : 0.0f;
    // These two updates are outside the interval check, so they happen even when the refresh below
    // returns early.
    if (m_LoadingScreen) m_LoadingScreen->Update(0);
    if (GUI::zeIGUIManager* gui = GUI::GetGUIManager()) gui->Update(nullptr);
    RefreshLoadingScreen();
    // With no file name the table stays empty until AppendScene is called. The load's result does
    // not change what Initialise returns.
    if (!m_FileName.empty()) LoadParkFile(this, m_FileName);
    return 1;
}

int zeProject::RefreshLoadingScreen() {
    if (!m_LoadingScreen) return 1;
    const float now = m_StopWatch ? m_StopWatch->GetElapsed() : 0.0f;
    // Without a stop watch both times are 0, so the difference never reaches the interval and no
    // frame is drawn.
    if (now - m_RefreshTime < kLoadingScreenInterval) return 1;
    // Taken before drawing, so the time the frame itself costs counts towards the next interval.
    m_RefreshTime = now;

    IZelta* root = ::Zelta::Zelta::GetInstance();
    GUI::zeIGUIManager* gui = GUI::GetGUIManager();
    auto* states = RenderState::zeRenderStateManager::GetInstance();
    m_LoadingScreen->Update(0);
    if (gui) gui->Update(nullptr);
    root->BeginFrame(1);
    // One eye's image, with the GUI rendered last. The updates are done once, before the frame
    // begins, so both eyes show the same state.
    const auto renderEye = [&] {
        m_LoadingScreen->Render(0);
        states->Render();
        if (gui) gui->RenderGUI(0);
    };
    // Read once, so that the eye selection and the second pass agree; without stereo there is one
    // pass and no eye is selected.
    const bool stereo = root->IsStereoEnabled() != 0;
    if (stereo) root->SetStereoEye(1);
    renderEye();
    if (stereo) {
        root->SetStereoEye(2);
        renderEye();
    }
    root->EndFrame(1);
    return 1;
}

SceneRecord* NewParkScene() {
    auto* scene = new SceneRecord();
    scene->environment = NewDefaultEnvironment();
    scene->water = new Water::zeWaterData();
    scene->terrainSettings = new TerrainSettingsRecord();
    return scene;
}

SceneRecord* zeProject::AppendScene() {
    // Tested before anything is allocated, so a full table leaks nothing. With twenty slots, a
    // count of 19 fills slot 19 and becomes 20, and the next call returns null.
    if (m_SceneTable.count < 0 || m_SceneTable.count >= kMaxScenes) return nullptr;
    SceneRecord* scene = NewParkScene();
    m_SceneTable.scenes[m_SceneTable.count++] = scene;
    return scene;
}

// A linear search with an exact, case-sensitive comparison; null entries are skipped, and of two
// trees with the same name the first in the list wins.
zeTreeDesc* zeProject::FindTreeDefinition(const std::wstring& name) {
    SceneRecord* scene = GetFirstScene();
    if (!scene) return nullptr;
    for (zeTreeDesc* tree : scene->treeDefinitions)
        if (tree && tree->m_Name == name) return tree;
    return nullptr;
}

Water::zeWaterData* zeProject::GetWaterRecord() {
    SceneRecord* scene = GetFirstScene();
    return scene ? scene->water : nullptr;
}

// Searches as FindTreeDefinition does, so here too the first of several equal names is returned.
EmitterDescriptionRecord* zeProject::FindEmitterDescription(const std::wstring& name) {
    SceneRecord* scene = GetFirstScene();
    if (!scene) return nullptr;
    for (EmitterDescriptionRecord* description : scene->emitterDescriptions)
        if (description && description->m_Name == name) return description;
    return nullptr;
}

// Park files are ParkFile.cpp's, object files ObjectFile.cpp's, the world ProjectWorld.cpp's, the
// scenery ThemeScenery.cpp's and SceneItemObjects.cpp's. The save stores the path whatever the
// outcome; 1 when written, 0 when not (the old file stays).
int zeProject::SavePark(const std::wstring& path, int withHeader) {
    m_FileName = path;
    // SaveParkFile reports success as 0, the opposite of this method's 1, hence the conversion.
    return SaveParkFile(path, this, withHeader) == 0 ? 1 : 0;
}

int zeProject::SaveObjectFileAs(const std::wstring& path) {
    m_FileName = path;
    // Exports without train settings and with a zero position.
    SaveObjectFile(path, nullptr, 0.0f, 0.0f, 0.0f);
    return 1;
}

// The project owns the block, so forgetting it frees it.
int zeProject::ClearMainBlock() {
    if (SceneRecord* scene = GetFirstScene()) {
        delete scene->mainBlock;
        // Nulled so that a second call deletes a null pointer, which does nothing.
        scene->mainBlock = nullptr;
    }
    return 1;
}

int zeProject::ClearThemeFlag1() {
    m_ThemeFlag1 = 0;
    return 1;
}

int zeProject::ClearThemeFlag2() {
    m_ThemeFlag2 = 0;
    return 1;
}

// The environment accessors act on the first scene; without one (a project that read nothing)
// they change nothing and read zeros.
EnvironmentRecord* zeProject::FirstEnvironment() {
    SceneRecord* scene = GetFirstScene();
    // Null also when the scene exists but has no environment record, so callers need just one
    // test.
    return scene ? scene->environment : nullptr;
}

int zeProject::SetLightDirection(float x, float y, float z) {
    // Stored as given, without normalising.
    if (EnvironmentRecord* e = FirstEnvironment()) Store(e->lightDirection, Vec3(x, y, z));
    return 1;
}
Vec3 zeProject::GetLightDirection() {
    const EnvironmentRecord* e = FirstEnvironment();
    return e ? Vec3(e->lightDirection[0], e->lightDirection[1], e->lightDirection[2]) : Vec3();
}
Vec4 zeProject::GetLightColour() {
    const EnvironmentRecord* e = FirstEnvironment();
    return e ? WithAlpha(e->lightColour) : Vec4();
}
int zeProject::SetLightColour(const Vec3& colour) {
    if (EnvironmentRecord* e = FirstEnvironment()) Store(e->lightColour, colour);
    return 1;
}
Vec4 zeProject::GetAmbientColour() {
    const EnvironmentRecord* e = FirstEnvironment();
    return e ? WithAlpha(e->ambientColour) : Vec4();
}
int zeProject::SetAmbientColour(const Vec3& colour) {
    if (EnvironmentRecord* e = FirstEnvironment()) Store(e->ambientColour, colour);
    return 1;
}
int zeProject::SetFogRange(float start, float end) {
    if (EnvironmentRecord* e = FirstEnvironment()) {
        // Neither value is checked or ordered here; GetFogRange derives its third component from
        // the end alone.
        e->fogStart = start;
        e->fogEnd = end;
    }
    return 1;
}
// The render-state manager's fog range uses the same formula; an end of 1.0 gives infinity.
Vec4 zeProject::GetFogRange() {
    const EnvironmentRecord* e = FirstEnvironment();
    // The divisor is end - 1, not end - start: a range of 10 to 101 gives (10, 101, 0.01, 0), and
    // an end below 1 makes the third component negative.
    return e ? Vec4(e->fogStart, e->fogEnd, 1.0f / (e->fogEnd - 1.0f), 0.0f) : Vec4();
}
Vec4 zeProject::GetFogColour() {
    const EnvironmentRecord* e = FirstEnvironment();
    return e ? WithAlpha(e->fogColour) : Vec4();
}
int zeProject::SetFogColour(const Vec3& colour) {
    if (EnvironmentRecord* e = FirstEnvironment()) Store(e->fogColour, colour);
    return 1;
}
Vec4 zeProject::GetColour2() {
    const EnvironmentRecord* e = FirstEnvironment();
    return e ? WithAlpha(e->colour2) : Vec4();
}
int zeProject::SetColour2(const Vec3& colour) {
    if (EnvironmentRecord* e = FirstEnvironment()) Store(e->colour2, colour);
    return 1;
}

}  // namespace Zelta::Project
