#pragma once
// A project: the one open park. It holds the records of up to twenty scenes (the scene table the
// game and the editor share through g_SceneTable), the park-wide records, the game's callbacks
// for its coaster data, and the operations that save and load park, object, material and
// environment files.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/FileManager.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/Process.h"
#include "engine/project/RawRecord.h"
#include "engine/project/SceneTable.h"

namespace Zelta {
class zeIWorld;
class zeIEventManager;
class zeIStopWatch;
class zeIInstance;
class zeITerrain;
class zeInstanceObjects;
class zeTreeDesc;
class zeSceneLight;
struct EmitterDescriptionRecord;
struct EnvironmentRecord;
namespace Water {
struct zeWaterData;
}
class zeCoasterSettings;
namespace SPT {
class zeIQuadTree;
}
namespace Mesh {
class zeIStaticMesh;
}
namespace GUI {
class zeIRadar;
}
namespace ProceduralGardens {
struct zeVegetationSettings;
}
}  // namespace Zelta

namespace Zelta::Project {

// The object a long load draws its progress with; updated and drawn once per refresh.
class zeILoadingScreen {
public:
    virtual ~zeILoadingScreen() = default;
    virtual int Update(std::int32_t value) = 0;
    virtual int Render(std::int32_t value) = 0;
};

// The game's coaster-data reader and writer take the open park file; the name-conflict question
// takes the kind of object (0, 1, 2).
using zeFileCallback = zeCallback<zeFileHandle>;
using zeNameConflictCallback = zeCallback<std::int32_t>;

class zeIProject {
public:
    virtual ~zeIProject() = default;
    virtual const std::wstring& GetName() const = 0;
    // The first scene's tree definition or emitter description of that name; null when none.
    virtual zeTreeDesc* FindTreeDefinition(const std::wstring& name) = 0;
    virtual Water::zeWaterData* GetWaterRecord() = 0;
    virtual EmitterDescriptionRecord* FindEmitterDescription(const std::wstring& name) = 0;
    virtual SceneRecord* GetFirstScene() = 0;
    virtual SceneTable* GetSceneTable() = 0;
    // The engine world the park is shown in; null on failure.
    virtual zeIWorld* CreateWorld(const std::wstring& name, const std::wstring& secondName) = 0;
    virtual zeIWorld* DeleteWorld(const std::wstring& name) = 0;
    virtual int SavePark(const std::wstring& path, int withHeader) = 0;
    // Exports the first scene's selection: 0 written, 1 nothing to export (no file), E_FAIL.
    virtual int SaveObjectFile(const std::wstring& path, const zeCoasterSettings* trainSettings, float x, float y,
                               float z) = 0;
    virtual int SaveMaterialFile(const std::wstring& path) = 0;
    virtual int SaveEnvironmentFile(const std::wstring& path) = 0;
    virtual int LoadMaterialFile(const std::wstring& path, zeIWorld* world) = 0;
    virtual int LoadEnvironmentFile(const std::wstring& path, zeIWorld* world) = 0;
    // Merges an object file into the first scene (its items too with `withItems`). The outputs may
    // be null: the descriptions added and each one's stored root mark, the train block, the
    // station position (zeroed first). 1, or 0 with the scene untouched.
    virtual int LoadObjectFile(const std::wstring& path, zeIWorld* world, int withItems,
                               std::vector<MeshDesc*>* meshList, std::vector<std::int32_t>* flags,
                               zeCoasterSettings* trainSettings, Vec3* stationPosition) = 0;
    // Frees the first scene's main block: the scene then has no terrain. Returns 1.
    virtual int ClearMainBlock() = 0;
    virtual int ClearThemeFlag1() = 0;
    virtual int ClearThemeFlag2() = 0;
    // The first scene's environment, whatever the current scene is. Colours come with a fourth
    // component 1.0; the fog range as (start, end, 1 / (end - 1), 0).
    virtual int SetLightDirection(float x, float y, float z) = 0;
    virtual Vec3 GetLightDirection() = 0;
    virtual Vec4 GetLightColour() = 0;
    virtual int SetLightColour(const Vec3& colour) = 0;
    virtual Vec4 GetAmbientColour() = 0;
    virtual int SetAmbientColour(const Vec3& colour) = 0;
    virtual int SetFogRange(float start, float end) = 0;
    virtual Vec4 GetFogRange() = 0;
    virtual Vec4 GetFogColour() = 0;
    virtual int SetFogColour(const Vec3& colour) = 0;
    virtual Vec4 GetColour2() = 0;
    virtual int SetColour2(const Vec3& colour) = 0;
    // Builds the engine entity of a mesh description (the world is not used). Returns 1.
    virtual int PopulateScenery(zeIWorld* world, SceneRecord* scene, MeshDesc* desc, std::int32_t index) = 0;
    virtual int DoNothing() = 0;
    // Builds the engine objects of a placed item on the world's event manager and records them in
    // `objects`: its instance of the description's entity, and its children's. A top-level item
    // passes zero for the last five arguments; `value1` and `value2` go to the children unchanged.
    // With `childFlag` set a child keeps its place instead of taking the description's child
    // offsets. Null when nothing was made.
    virtual zeIInstance* PopulateThemeScenery(zeIEventManager* world, MeshDesc* desc, SceneItem* item,
                                              SceneRecord* scene, SPT::zeIQuadTree* tree, zeInstanceObjects* objects,
                                              zeITerrain* terrain, std::int32_t value1, std::int32_t value2,
                                              zeIInstance* parent, MeshDesc* parentDesc, int childFlag) = 0;
    virtual std::vector<void*>* GetObjectList() = 0;
    // A light of the scene's light list (just added, or read with the park as the world is built):
    // a point light on the light map that reads the record live and goes with the world or the
    // scene's records. Returns 1.
    virtual int CreateLightObject(zeIWorld* world, SceneRecord* scene, zeSceneLight* light, SPT::zeIQuadTree* tree);
};

// The creation record of a project.
class zeDescProject;

class zeProject : public zeIProject, public zeProcess {
public:
    static constexpr std::int32_t kMaxScenes = SceneTable::kCapacity;
    static constexpr std::int32_t kMaxParkListRecords = 100;

    // Without a record it says so and holds nothing.
    explicit zeProject(const zeIParameters* descriptor);
    ~zeProject() override;
    zeProject(const zeProject&) = delete;
    zeProject& operator=(const zeProject&) = delete;

    const std::wstring& GetName() const override { return m_Name; }
    const std::wstring& GetFileName() const { return m_FileName; }

    zeTreeDesc* FindTreeDefinition(const std::wstring& name) override;
    Water::zeWaterData* GetWaterRecord() override;
    EmitterDescriptionRecord* FindEmitterDescription(const std::wstring& name) override;
    SceneRecord* GetFirstScene() override { return m_SceneTable.count > 0 ? m_SceneTable.scenes[0] : nullptr; }
    SceneTable* GetSceneTable() override { return &m_SceneTable; }
    zeIWorld* CreateWorld(const std::wstring& name, const std::wstring& secondName) override;
    zeIWorld* DeleteWorld(const std::wstring& name) override;
    int SavePark(const std::wstring& path, int withHeader) override;
    int SaveObjectFile(const std::wstring& path, const zeCoasterSettings* trainSettings, float x, float y,
                       float z) override;
    int SaveMaterialFile(const std::wstring& path) override;
    int SaveEnvironmentFile(const std::wstring& path) override;
    int LoadMaterialFile(const std::wstring& path, zeIWorld* world) override;
    int LoadEnvironmentFile(const std::wstring& path, zeIWorld* world) override;
    int LoadObjectFile(const std::wstring& path, zeIWorld* world, int withItems, std::vector<MeshDesc*>* meshList,
                       std::vector<std::int32_t>* flags, zeCoasterSettings* trainSettings,
                       Vec3* stationPosition) override;
    int ClearMainBlock() override;
    int ClearThemeFlag1() override;
    int ClearThemeFlag2() override;
    int SetLightDirection(float x, float y, float z) override;
    Vec3 GetLightDirection() override;
    Vec4 GetLightColour() override;
    int SetLightColour(const Vec3& colour) override;
    Vec4 GetAmbientColour() override;
    int SetAmbientColour(const Vec3& colour) override;
    int SetFogRange(float start, float end) override;
    Vec4 GetFogRange() override;
    Vec4 GetFogColour() override;
    int SetFogColour(const Vec3& colour) override;
    Vec4 GetColour2() override;
    int SetColour2(const Vec3& colour) override;
    int PopulateScenery(zeIWorld* world, SceneRecord* scene, MeshDesc* desc, std::int32_t index) override;
    int DoNothing() override { return 1; }
    zeIInstance* PopulateThemeScenery(zeIEventManager* world, MeshDesc* desc, SceneItem* item, SceneRecord* scene,
                                      SPT::zeIQuadTree* tree, zeInstanceObjects* objects, zeITerrain* terrain,
                                      std::int32_t value1, std::int32_t value2, zeIInstance* parent,
                                      MeshDesc* parentDesc, int childFlag) override;
    std::vector<void*>* GetObjectList() override { return &m_ObjectList; }
    // Stores the path as the project's file, then saves the object file there. Returns 1.
    int SaveObjectFileAs(const std::wstring& path);

    // The start: the stop watch, a first frame of the loading screen, then the file. Returns 1.
    int Initialise();
    // Draws a frame of the loading screen, at most one every 0.01 s. Returns 1.
    int RefreshLoadingScreen();

    // A new scene at the end of the table, as the park reader makes one before it reads it: the
    // current material and the two indices beside it -1, every list empty, the default
    // environment, water and terrain records, no main block. Null when the table is full.
    SceneRecord* AppendScene();
    // Frees every scene, the per-scene and park list records and the pending heights; the table
    // is empty afterwards.
    void ReleaseScenes();

    // The theme's scenery switches, both 1 at first: the vegetation flag (trees and "Trunk1" are
    // made) and the filter flag (descriptions bound to the terrain are made).
    std::uint8_t GetThemeFlag1() const { return m_ThemeFlag1; }
    std::uint8_t GetThemeFlag2() const { return m_ThemeFlag2; }
    const zeFileCallback& GetCoasterReader() const { return m_CoasterReader; }
    const zeFileCallback& GetCoasterWriter() const { return m_CoasterWriter; }
    const zeNameConflictCallback& GetNameConflict() const { return m_NameConflict; }
    // The name-conflict dialog's "Repeat for all conflicts" memory per kind (0 mesh descriptions,
    // 1 materials, 2 emitters); every load of an exchange file starts with it cleared.
    std::array<std::uint8_t, 3>& ConflictRepeat() { return m_ConflictRepeat; }
    zeIStopWatch* GetStopWatch() const { return m_StopWatch; }
    // The scene's radar and its instance (both the GUI's), found or made with the world; items of
    // mode 1 show on it.
    GUI::zeIRadar* GetRadar() const { return m_Radar; }
    zeIInstance* GetRadarInstance() const { return m_RadarInstance; }
    // "Omni Sphere", looked up by each CreateWorld; null when there is none.
    Mesh::zeIStaticMesh* GetSphereMesh() const { return m_SphereMesh; }
    // The sky meshes a dressed world was given; DeleteWorld deletes and forgets them.
    std::vector<Mesh::zeIStaticMesh*>& GetWorldObjects() { return m_WorldObjects; }
    void SetRadar(GUI::zeIRadar* radar, zeIInstance* instance) {
        m_Radar = radar;
        m_RadarInstance = instance;
    }
    // The vegetation settings the tree of that description reads, filled again from the
    // description's wind, sway, bend and shadow values; the project keeps one per description so
    // that it lasts as long as the tree.
    ProceduralGardens::zeVegetationSettings* FillVegetationSettings(const MeshDesc& desc);

    // The park-wide records.
    RawRecord<144> m_ParkRecord;
    std::array<RawRecord<144>*, kMaxScenes> m_SceneParkRecords{};  // owned
    std::int32_t m_ParkWord = 0;
    std::array<RawRecord<356>*, kMaxParkListRecords> m_ParkListRecords{};  // owned
    std::int32_t m_ParkListCount = 0;
    std::int32_t m_CurrentParkListRecord = -1;
    std::array<std::int32_t, 20> m_Reserved{};  // written at the end of park files
    // Read by the park reader, taken by the world builder: width × depth heights, row by row.
    std::vector<float> m_PendingHeights;
    std::int32_t m_PendingWidth = 0;
    std::int32_t m_PendingDepth = 0;

private:
    // The first scene's environment record; null without one.
    EnvironmentRecord* FirstEnvironment();

    std::wstring m_FileName;
    SceneTable m_SceneTable;
    GUI::zeIRadar* m_Radar = nullptr;  // the GUI's
    zeIInstance* m_RadarInstance = nullptr;
    zeILoadingScreen* m_LoadingScreen = nullptr;  // not owned
    std::uint8_t m_ThemeFlag1 = 1;
    std::uint8_t m_ThemeFlag2 = 1;
    float m_RefreshTime = 0.0f;
    zeIStopWatch* m_StopWatch = nullptr;
    Mesh::zeIStaticMesh* m_SphereMesh = nullptr;
    zeFileCallback m_CoasterReader;
    zeFileCallback m_CoasterWriter;
    zeNameConflictCallback m_NameConflict;
    std::array<std::uint8_t, 3> m_ConflictRepeat{};
    std::vector<void*> m_ObjectList;
    std::vector<Mesh::zeIStaticMesh*> m_WorldObjects;
    std::map<const MeshDesc*, std::unique_ptr<ProceduralGardens::zeVegetationSettings>> m_VegetationSettings;
};

// A scene as the park reader makes one before it reads it: the current material and the indices
// beside it -1, every list empty, the default environment, water and terrain records.
SceneRecord* NewParkScene();

// Reads a park, project or theme file into the project's table: 1 when read; 0 when it cannot be
// read or a record is wrong, E_FAIL when its header or an embedded file is wrong. Callers test for
// 1. A failed load reports the file, and leaves the project with one new scene, no pending heights
// and no pending chunk file.
int LoadParkFile(zeProject* project, const std::wstring& path);

}  // namespace Zelta::Project
