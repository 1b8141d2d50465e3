/*
 * Stands in for the engine's managers and the editor behind their interfaces, so game code can run
 * without them. A call typically appends its arguments to a public vector and returns a fixed
 * value or a public field, which a test sets beforehand and reads afterwards. Lookups by name or
 * number go through maps that the test fills, and a missing key gives null. Objects handed in by
 * pointer stay owned by the test, and must outlive the spy's use of them. A spy must likewise
 * outlive the ScopedService that registers it.
 */
#pragma once
// Spies for the engine managers and the editor that the game calls: each records what it was asked
// and answers from fields a test sets. ScopedService registers a spy for one test and empties the
// slot again, so tests never see each other's spies.
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioManager.h"
#include "engine/core/EventManager.h"
#include "engine/core/World.h"
#include "engine/core/ServiceSlot.h"
#include "engine/gui/GUIManager.h"
#include "engine/particle/ParticleManager.h"
#include "engine/physics/PhysicsManager.h"
#include "engine/project/ProjectManager.h"
#include "engine/quadtree/SPTManager.h"
#include "engine/water/WaterManager.h"
#include "game/bridge/EditorServices.h"

namespace spies {

// Holds the slot of one interface type for its own lifetime. Declare it after the spy it
// registers, so that it is destroyed first and the slot never points at a dead spy.
template <class Interface>
class ScopedService {
public:
    explicit ScopedService(Interface* service) { Zelta::zeServiceSlot<Interface>::Register(service); }
    // Registers null, not whatever was there before. If two of these overlap for one interface,
    // the first to end empties the slot for the other as well.
    ~ScopedService() { Zelta::zeServiceSlot<Interface>::Register(nullptr); }
    // A copy's destructor would empty the slot while the first object still counts on it.
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;
};

// Keeps the pause values in call order, so a pause followed by a resume can be told from a lone
// resume.
class PhysicsManagerSpy : public Zelta::zeIPhysicsManager {
public:
    int SetPaused(int paused) override {
        pausedCalls.push_back(paused);
        return 1;
    }
    std::vector<int> pausedCalls;
};

// Logs what is done with nodes without filing them anywhere. Insertions, re-filings and removals
// go to separate lists, so the order between two kinds of call is not kept.
class QuadTreeSpy : public Zelta::SPT::zeIQuadTree {
public:
    const std::wstring& GetName() const override { return name; }
    int Cull() override { return 1; }
    int Render() override { return 1; }
    int InsertNode(Zelta::zeINode* node) override {
        inserted.push_back(node);
        return 1;
    }
    // A node verified twice appears twice, so the size of the list is the number of calls.
    int VerifyNodePlacement(Zelta::zeINode* node) override {
        refiled.push_back(node);
        return 1;
    }
    // Leaves `inserted` as it was: a node put in and taken out again appears in both lists.
    int RemoveNode(Zelta::zeINode* node) override {
        removed.push_back(node);
        return 1;
    }
    int SetDrawAll(std::uint8_t) override { return 1; }
    // Answers 0 whatever SetDrawAll was given, as that value is not stored.
    std::uint8_t GetDrawAll() override { return 0; }
    void SetFlag(bool flag) override { flagCalls.push_back(flag); }
    std::wstring name = L"QuadTree Level 1";
    std::vector<bool> flagCalls;
    std::vector<Zelta::zeINode*> inserted;
    std::vector<Zelta::zeINode*> refiled;  // in call order
    std::vector<Zelta::zeINode*> removed;
};

// Finds the quad trees registered in `trees` by name.
class SPTManagerSpy : public Zelta::SPT::zeISPTManager {
public:
    const std::wstring& GetName() const override { return name; }
    int Init() override { return 1; }
    int Update(std::uint32_t) override { return 1; }
    int Render(std::uint32_t) override { return 1; }
    int LoadWorld(const std::wstring&) override { return 1; }
    int Reset(std::uint32_t) override { return 1; }
    int Shutdown() override { return 1; }
    Zelta::SPT::zeIQuadTree* FindQuadTree(const std::wstring& treeName) override {
        // Uses find, not the index operator, which would add a null entry for an unknown name and
        // so change the map the test set up.
        auto it = trees.find(treeName);
        return it == trees.end() ? nullptr : it->second;
    }
    // Makes no tree and adds nothing to `trees`, so the caller gets null, as when creation fails.
    Zelta::SPT::zeIQuadTree* CreateQuadTree(const std::wstring&, std::int32_t, std::int32_t, std::int32_t, float, float,
                                            int, Zelta::zeIEventManager*) override {
        return nullptr;
    }
    int DeleteQuadTree(Zelta::SPT::zeIQuadTree*, int) override { return 1; }
    std::wstring name = L"SPTManager";
    // The key decides what is found, not the tree's own GetName, so a test must enter a tree under
    // the name the game asks for.
    std::map<std::wstring, Zelta::SPT::zeIQuadTree*> trees;
};

class WaterSpy : public Zelta::Water::zeIWater {
public:
    Zelta::Water::zeWaterData* GetData() override { return data; }
    // Null until a test points it at a record of its own; the caller of GetData may then write
    // straight into that record.
    Zelta::Water::zeWaterData* data = nullptr;
};

class WaterManagerSpy : public Zelta::Water::zeIWaterManager {
public:
    // Unlike the particle manager's spy, this one keeps no record of the names asked for.
    Zelta::Water::zeIWater* FindWater(const std::wstring& name) override {
        auto it = waters.find(name);
        return it == waters.end() ? nullptr : it->second;
    }
    std::map<std::wstring, Zelta::Water::zeIWater*> waters;
};

// Overrides nothing, so a call gets the interface's own behaviour. It serves where a test needs
// the audio slot to be filled.
class AudioManagerSpy : public Zelta::Audio::zeIAudioManager {};

class GUIManagerSpy : public Zelta::GUI::zeIGUIManager {
public:
    // Returns a reference to the field, so a page set in the middle of a test is seen at the next
    // call.
    const std::wstring& GetCurrentPageFile() override { return currentPage; }
    int Update(const void*) override { return 1; }
    int RenderGUI(std::uint32_t) override { return 1; }
    std::wstring currentPage;
};

// Records its restarts' calls in order.
class ParticleEmitterSpy : public Zelta::Particle::zeIParticleEmitter {
public:
    std::uint8_t IsActive() const override { return active; }
    // Stores the value for IsActive as well as logging it. The 8-bit number is widened to int by
    // to_string, so 1 is logged as "active 1" and not as a character.
    void SetActive(std::uint8_t a) override {
        active = a;
        calls.push_back("active " + std::to_string(a));
    }
    // Goes to the log alone; IsActive does not change with it.
    void SetEmissionEnabled(std::uint8_t enabled) override { calls.push_back("emission " + std::to_string(enabled)); }
    int Update(float time) override {
        // For a float, to_string writes six decimals, so a time of 0.5 is logged as "update
        // 0.500000". Expected texts must be written the same way.
        calls.push_back("update " + std::to_string(time));
        return 1;
    }
    std::uint8_t active = 0;
    std::vector<std::string> calls;
};

class ParticleManagerSpy : public Zelta::Particle::zeIParticleManager {
public:
    Zelta::Particle::zeIParticleEmitter* FindEmitter(const std::wstring& name) override {
        // Recorded before the lookup, so names that find nothing are listed too.
        asked.push_back(name);
        auto it = emitters.find(name);
        return it == emitters.end() ? nullptr : it->second;
    }
    // Notes the pointer but neither deletes the emitter nor takes it out of `emitters`, so a later
    // FindEmitter by the same name still returns it.
    int DestroyEmitter(Zelta::Particle::zeIParticleEmitter* emitter) override {
        destroyed.push_back(emitter);
        return 1;
    }
    std::map<std::wstring, Zelta::Particle::zeIParticleEmitter*> emitters;
    std::vector<std::wstring> asked;
    std::vector<Zelta::Particle::zeIParticleEmitter*> destroyed;
};

// A world whose hub writes every dispatch into `log` ("world 0x…"), then dispatches as usual.
class WorldSpy : public Zelta::zeIWorld, public Zelta::zeEventManager {
public:
    // The log is borrowed and written to without a null check, so it must exist and outlive the
    // world. Given the same vector as other spies, it shows how their calls interleave.
    explicit WorldSpy(std::vector<std::string>* log) : m_Log(log) {}
    const std::wstring& GetName() const override { return m_Name; }
    int Dispatch(Zelta::zeEventMask mask) override {
        char text[32];
        // Hexadecimal without leading zeros: a mask of 16 becomes "world 0x10". The size argument
        // keeps a longer text from running past the buffer.
        std::snprintf(text, sizeof text, "world 0x%x", mask);
        // Logged before the dispatch, so whatever the handlers write to the same log comes after
        // this entry.
        m_Log->push_back(text);
        // The class name in the call selects the base version; a plain Dispatch(mask) would call
        // this override again without end.
        return zeEventManager::Dispatch(mask);
    }

private:
    std::vector<std::string>* m_Log;
    std::wstring m_Name = L"World #1";
};

// Answers the world and the first scene from its fields; every other operation does nothing.
class ProjectSpy : public Zelta::Project::zeIProject {
public:
    using Vec3 = Zelta::Vec3;
    using Vec4 = Zelta::Vec4;
    const std::wstring& GetName() const override { return name; }
    Zelta::zeTreeDesc* FindTreeDefinition(const std::wstring&) override { return nullptr; }
    Zelta::Water::zeWaterData* GetWaterRecord() override { return nullptr; }
    Zelta::EmitterDescriptionRecord* FindEmitterDescription(const std::wstring&) override { return nullptr; }
    // Points at a scene held by the spy itself, so it is never null and lives as long as the spy.
    Zelta::SceneRecord* GetFirstScene() override { return &firstScene; }
    // The table a scene made on this project shows; none unless a test gives one.
    Zelta::SceneTable* sceneTable = nullptr;
    Zelta::SceneTable* GetSceneTable() override { return sceneTable; }
    // Records the two names as a pair, then answers the same `world` for any names. That is null
    // unless a test sets it, which stands for a failed creation.
    Zelta::zeIWorld* CreateWorld(const std::wstring& worldName, const std::wstring& secondName) override {
        worldNames.emplace_back(worldName, secondName);
        return world;
    }
    Zelta::zeIWorld* DeleteWorld(const std::wstring&) override { return nullptr; }
    // Writes no file: the path and the header flag are kept, and `parkResult` decides whether the
    // caller sees success. Note that success is 1 here, but 0 for the other writers.
    int SavePark(const std::wstring& path, int withHeader) override {
        parkSaves.push_back({path, withHeader});
        return parkResult;
    }
    int SaveObjectFile(const std::wstring& path, const Zelta::zeCoasterSettings* settings, float x, float y,
                       float z) override {
        // The settings are kept as a pointer, not a copy. A test may compare the address at any
        // time, but may read through it only while the caller's settings still exist.
        objectSaves.push_back({path, settings, Vec3(x, y, z)});
        return writeResult;
    }
    int SaveMaterialFile(const std::wstring& path) override {
        // Material and environment saves share one list, which keeps their order; the prefix tells
        // them apart. A path "a.dat" is stored as "material a.dat".
        otherSaves.push_back(L"material " + path);
        return writeResult;
    }
    int SaveEnvironmentFile(const std::wstring& path) override {
        otherSaves.push_back(L"environment " + path);
        return writeResult;
    }
    // What the writers answer: SavePark 1 written; the others 0 written, E_FAIL not.
    int parkResult = 1;
    // Shared by the object, material and environment writers, so setting it to a failure makes all
    // three fail at once.
    int writeResult = 0;
    std::vector<std::pair<std::wstring, int>> parkSaves;
    int LoadMaterialFile(const std::wstring& path, Zelta::zeIWorld*) override {
        materialLoads.push_back(path);
        // An empty std::function throws when called, hence the check. The path is already recorded
        // at this point, so the callback can look at `materialLoads` and find its own load there.
        if (onMaterialLoad) onMaterialLoad(path);
        return 0;
    }
    int LoadEnvironmentFile(const std::wstring& path, Zelta::zeIWorld*) override {
        environmentLoads.push_back(path);
        return 0;
    }
    // The files read, and what a material read does to the scene (nothing unless a test says).
    std::vector<std::wstring> materialLoads, environmentLoads;
    std::function<void(const std::wstring&)> onMaterialLoad;
    // Records the path and reports 0. The output lists, settings and position are left untouched,
    // so the caller goes on with whatever it had put in them.
    int LoadObjectFile(const std::wstring& path, Zelta::zeIWorld*, int, std::vector<Zelta::MeshDesc*>*,
                       std::vector<std::int32_t>*, Zelta::zeCoasterSettings*, Vec3*) override {
        objectLoads.push_back(path);
        return 0;
    }
    std::vector<std::wstring> objectLoads;
    int ClearMainBlock() override { return 1; }
    int ClearThemeFlag1() override { return 1; }
    int ClearThemeFlag2() override { return 1; }
    int SetLightDirection(float, float, float) override { return 1; }
    // The light, fog and colour getters answer default values, whatever their setters were given.
    Vec3 GetLightDirection() override { return {}; }
    Vec4 GetLightColour() override { return {}; }
    int SetLightColour(const Vec3&) override { return 1; }
    Vec4 GetAmbientColour() override { return {}; }
    int SetAmbientColour(const Vec3&) override { return 1; }
    int SetFogRange(float, float) override { return 1; }
    Vec4 GetFogRange() override { return {}; }
    Vec4 GetFogColour() override { return {}; }
    int SetFogColour(const Vec3&) override { return 1; }
    Vec4 GetColour2() override { return {}; }
    int SetColour2(const Vec3&) override { return 1; }
    int PopulateScenery(Zelta::zeIWorld*, Zelta::SceneRecord*, Zelta::MeshDesc*, std::int32_t) override { return 0; }
    int DoNothing() override { return 1; }
    // Answers null, so code that populates scenery through this project gets no instance back.
    Zelta::zeIInstance* PopulateThemeScenery(Zelta::zeIEventManager*, Zelta::MeshDesc*, Zelta::SceneItem*,
                                             Zelta::SceneRecord*, Zelta::SPT::zeIQuadTree*, Zelta::zeInstanceObjects*,
                                             Zelta::zeITerrain*, std::int32_t, std::int32_t, Zelta::zeIInstance*,
                                             Zelta::MeshDesc*, int) override {
        return nullptr;
    }
    // Hands out the spy's own vector, so what the game adds or removes through the pointer shows
    // in `objects`.
    std::vector<void*>* GetObjectList() override { return &objects; }

    std::wstring name = L"Game Level";
    Zelta::SceneRecord firstScene;
    Zelta::zeIWorld* world = nullptr;
    std::vector<std::pair<std::wstring, std::wstring>> worldNames;
    std::vector<void*> objects;
    struct ObjectSave {
        std::wstring path;
        const Zelta::zeCoasterSettings* settings;
        Vec3 position;
    };
    std::vector<ObjectSave> objectSaves;
    std::vector<std::wstring> otherSaves;
};

// Hands out `project` (null makes creation fail) and records every request.
class ProjectManagerSpy : public Zelta::Project::zeIProjectManager {
public:
    // The arguments of one CreateProject call. The callbacks are held by value, so a test can call
    // them later, as a project would while loading or saving.
    struct Request {
        std::wstring name;
        std::wstring file;
        Zelta::Project::zeILoadingScreen* loadingScreen;
        Zelta::Project::zeFileCallback reader, writer;
        Zelta::Project::zeNameConflictCallback nameConflict;
        int deferred;
    };
    const std::wstring& GetName() const override { return name; }
    int Init() override { return 1; }
    int LoadWorld(const std::wstring&) override { return 1; }
    int Reset(std::uint32_t) override { return 1; }
    int Shutdown() override { return 1; }
    // Ignores the name: once `project` is set, a search for any name succeeds, and while it is
    // null any search fails.
    Zelta::Project::zeIProject* FindProject(const std::wstring&) override { return project; }
    Zelta::Project::zeIProject* CreateProject(const std::wstring& projectName, const std::wstring& file,
                                              Zelta::Project::zeILoadingScreen* loadingScreen,
                                              const Zelta::Project::zeFileCallback& reader,
                                              const Zelta::Project::zeFileCallback& writer,
                                              const Zelta::Project::zeNameConflictCallback& nameConflict, int deferred,
                                              Zelta::zeIEventManager*) override {
        // Recorded before the answer is given, so a request that ends in null is still listed.
        requests.push_back({projectName, file, loadingScreen, reader, writer, nameConflict, deferred});
        return project;
    }
    // Reports success but leaves `project` set, so FindProject goes on returning it.
    int DeleteProject(Zelta::zeIProcess*, int) override { return 1; }
    int Update(std::uint32_t) override { return 1; }
    int Render(std::uint32_t) override { return 1; }

    std::wstring name = L"ProjectManager";
    Zelta::Project::zeIProject* project = nullptr;
    std::vector<Request> requests;
};

// The editor as the game sees it: owns the holders and the tool state, and records the calls.
class EditorServicesSpy : public zeIEditorServices {
public:
    // Gives the holders' pointers somewhere to point before the game reads them. The loop runs
    // through a table of member pointers, tying entry i to pairs[i]. With n start holders these
    // take 0 to n - 1, and the extra last element, n, goes to the terrain thumbnail click.
    EditorServicesSpy() {
        for (std::size_t i = 0; i < EditorCallbackHolders::kStartHolders.size(); ++i)
            holders.*EditorCallbackHolders::kStartHolders[i] = &pairs[i];
        holders.terrainThumbnailClick = &pairs.back();
        holders.trackPaneFocusEnabled = &focusEnabled[0];
        holders.supportPaneFocusEnabled = &focusEnabled[1];
    }
    // The holders point into this object's own `pairs` and `focusEnabled`; a copy's holders would
    // still point into the first object.
    EditorServicesSpy(const EditorServicesSpy&) = delete;
    EditorServicesSpy& operator=(const EditorServicesSpy&) = delete;

    // Returned as writable, so callbacks the game installs land in `pairs`, where a test can
    // inspect or call them.
    EditorCallbackHolders* GetCallbackHolders() override { return &holders; }
    const EditorToolState* GetToolState() override { return &toolState; }
    void RefreshToolDialogs() override { ++refreshCount; }
    // The argument is dropped and a mark is stored instead. A run of begin, 50, end therefore
    // reads -1, 50, -2 in `progress`, which shows the order as well as the values.
    std::int32_t BeginProgress(std::int32_t) override {
        progress.push_back(kBegin);
        return 1;
    }
    std::int32_t SetProgress(std::int32_t percent) override {
        progress.push_back(percent);
        return 1;
    }
    std::int32_t EndProgress(std::int32_t) override {
        progress.push_back(kEnd);
        return 1;
    }
    void ShowProperties(const Zelta::zeCoasterSettings* settings) override { shownProperties.push_back(settings); }
    void SetNodePosition(float x, float y, float z) override { nodePositions.push_back({x, y, z}); }
    // Points at the spy's own settings, so changes the game makes through the pointer can be read
    // from `pathSettings`.
    Zelta::zePathSettings* GetPathSettings() override { return &pathSettings; }
    std::int32_t GetMeshPage() override { return meshPage; }
    void ReinitMeshDialog() override { ++meshReinitCount; }
    bool IsPartPicking() override { return partPicking; }
    LibraryFolder* GetLibraryTree(std::int32_t entry) override {
        // The entry number is noted even when no tree is found, so a test can also check requests
        // answered with null. GetLibraryList works the same way with its own map and list.
        libraryTreesAsked.push_back(entry);
        const auto it = libraryTrees.find(entry);
        return it == libraryTrees.end() ? nullptr : it->second;
    }
    LibraryFolder* GetLibraryList(std::int32_t entry) override {
        libraryListsAsked.push_back(entry);
        const auto it = libraryLists.find(entry);
        return it == libraryLists.end() ? nullptr : it->second;
    }
    zeIToolWindows* GetToolWindows() override { return toolWindows; }
    zeISceneryBuilderTools* GetSceneryBuilderTools() override { return builderTools; }
    bool IsBuilderPaneVisible() override { return builderPaneVisible; }
    bool IsPathObjectPaneVisible() override { return pathObjectPaneVisible; }
    void PutCursorInView(float x, float y) override { cursorPuts.push_back({x, y}); }
    std::vector<Zelta::Vec2> cursorPuts;
    // The model and texture panes' steps, in call order.
    void AddDefaultTexturesAndMaterials() override { paneSteps.push_back("default textures"); }
    // The steps that take no arguments share one list of texts, so a test can compare a whole
    // sequence across the panes at once.
    void ResetPreviewMaterials() override { paneSteps.push_back("preview materials"); }
    void ResetMotionPane() override { paneSteps.push_back("motion"); }
    void RefreshCarMeshLists() override { paneSteps.push_back("car meshes"); }
    void SyncTerrainTextureSlots() override { paneSteps.push_back("terrain slots"); }
    void SyncSkyTextures() override { paneSteps.push_back("sky textures"); }
    void RebuildTerrain() override { paneSteps.push_back("rebuild terrain"); }
    void LoadTextureThumbnails() override { paneSteps.push_back("thumbnails"); }
    std::vector<std::string> paneSteps;
    void SetLibraryFiles(CEntity* pane, std::vector<Zelta::zeTrainFile>* files, std::int32_t page,
                         const EditorCallback& onClick) override {
        // The click callback is copied into the record, so a test can call it after the hand-over.
        // The files stay the caller's, held by pointer.
        boundLibraries.push_back({pane, files, page, onClick});
    }
    // One hand-over of a folder's files to a pane (page -1: its main dialog).
    struct LibraryBinding {
        CEntity* pane;
        std::vector<Zelta::zeTrainFile>* files;
        std::int32_t page;
        EditorCallback onClick;
    };
    std::vector<LibraryBinding> boundLibraries;
    bool builderPaneVisible = false;
    bool pathObjectPaneVisible = false;

    // Marks of BeginProgress and EndProgress in `progress`, beside the percentages.
    static constexpr std::int32_t kBegin = -1;
    // Negative, like kBegin, so neither mark can be mistaken for a percentage from 0 to 100.
    static constexpr std::int32_t kEnd = -2;

    // The holders themselves, as the editor's panes and application keep them, and where they are.
    std::array<EditorCallback, EditorCallbackHolders::kStartHolders.size() + 1> pairs{};
    // The two flags behind the holders' focus pointers: element 0 for the track pane, 1 for the
    // support pane. Both start at 0.
    std::array<std::uint8_t, 2> focusEnabled{};
    EditorCallbackHolders holders;
    EditorToolState toolState;
    // Null unless a test gives the editor its tool windows and scenery builder.
    zeIToolWindows* toolWindows = nullptr;
    // A test may set this to a spy or to a real builder, as the spy merely passes the pointer on.
    // It is not owned, and must stay valid while the game can ask for it.
    zeISceneryBuilderTools* builderTools = nullptr;
    Zelta::zePathSettings pathSettings;
    std::int32_t meshPage = 0;
    bool partPicking = false;

    // The library entries a test gives the editor; the others are null.
    std::map<std::int32_t, LibraryFolder*> libraryTrees, libraryLists;

    int refreshCount = 0;
    std::vector<std::int32_t> libraryTreesAsked;
    std::vector<std::int32_t> libraryListsAsked;
    int meshReinitCount = 0;
    std::vector<std::int32_t> progress;
    // Addresses as passed, in call order; a null passed to ShowProperties is recorded like any
    // other value.
    std::vector<const Zelta::zeCoasterSettings*> shownProperties;
    struct Position {
        float x, y, z;
    };
    std::vector<Position> nodePositions;
};

}  // namespace spies
