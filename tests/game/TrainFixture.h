#pragma once
// Trains on the started editor game: a recording physics manager whose boxes follow their nodes,
// car models made in code (one element per part, over the box the part is given), a project that
// places a car's instance and its child instances, and a coaster to build them on.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Element.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/StopWatchPlatform.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/mesh/static/StaticGroup.h"
#include "engine/physics/PhysicsBox.h"
#include "engine/physics/PhysicsManager.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"
#include "game/ride/AnimatedPart.h"
#include "game/ride/Ride.h"
#include "game/ride/Train.h"
#include "game/ride/TrainPart.h"
#include "game/track/Coaster.h"
#include "game/track/TrackPiece.h"
#include "tests/game/BridgeFixture.h"

namespace traintest {

using Zelta::Vec3;

// A box that records what the game set on it; its update takes its linked node's place.
class RecordedBox : public Zelta::zeIPhysicsBox {
public:
    // The accessors below hand back what was last stored, and the setters report success with 1
    // without checking their values.
    Vec3 GetPosition() override { return position; }
    int SetPosition(float x, float y, float z) override {
        position = {x, y, z};
        return 1;
    }
    Zelta::Mat4 GetRotation() override { return rotation; }
    int SetRotation(const Zelta::Mat4& r) override {
        rotation = r;
        return 1;
    }
    Vec3 GetLinearVelocity() override { return velocity; }
    int SetLinearVelocity(float x, float y, float z) override {
        velocity = {x, y, z};
        return 1;
    }
    // Points at the member itself, so the caller sees later changes through it and must not keep
    // it after the box is destroyed.
    const Vec3* GetAngularVelocity() override { return &angular; }
    int SetAngularVelocity(float x, float y, float z) override {
        angular = {x, y, z};
        return 1;
    }
    // Replaces the last force. AddForce and AddTorque are accepted but leave no trace, so `force`
    // shows only what came through here.
    int SetForce(float x, float y, float z) override {
        force = {x, y, z};
        return 1;
    }
    int AddForce(float, float, float) override { return 1; }
    int AddTorque(float, float, float) override { return 1; }
    float GetMass() override { return mass; }
    // Contacts pile up in call order and are not cleared between frames. Only the point and the
    // depth are kept.
    int AddContact(const Vec3& point, const Vec3&, float depth, float, float, float, const Vec3&) override {
        contacts.push_back({point, depth});
        return 1;
    }
    int SetPhysicsEnabled(int on) override {
        enabled = on;
        return 1;
    }
    int SetCategoryBits(std::uint32_t bits) override {
        category = bits;
        return 1;
    }
    int SetCollideBits(std::uint32_t bits) override {
        collide = bits;
        return 1;
    }
    std::uint32_t GetCategoryBits() override { return category; }
    std::uint32_t GetCollideBits() override { return collide; }
    // The callback is only stored. No code in this class fires it, so a test that wants a
    // collision has to invoke it itself.
    int SetCollisionCallback(const Zelta::zeCallback<Zelta::zeIPhysics*>& c) override {
        callback = c;
        return 1;
    }
    std::uint8_t IsKinematic() override { return kinematic; }
    int SetKinematic(std::uint8_t k) override {
        kinematic = k;
        return 1;
    }
    Vec3 GetSize() override { return size; }
    int SetAutoDisable(std::uint8_t on) override {
        autoDisable = on;
        return 1;
    }

    struct Contact {
        Vec3 point;
        float depth;
    };
    // From here to `events` the values come from CreateBox, not from the setters. The node and the
    // event manager are plain pointers that the box does not own.
    std::wstring name;
    Vec3 size;
    float mass = 0.0f;
    std::uint8_t dynamic = 0;
    Zelta::zeINode* linked = nullptr;
    Zelta::zeIEventManager* events = nullptr;
    // The nines are values the game is unlikely to set, so a test can tell a velocity or force
    // reset to zero from one that was not touched.
    Vec3 position, velocity, angular{9, 9, 9}, force{9, 9, 9};
    Zelta::Mat4 rotation;
    // Starts at -1, neither on nor off, so a missing call shows. `autoDisable` does the same.
    int enabled = -1;
    std::uint32_t category = 0, collide = 0;
    std::uint8_t kinematic = 0;
    int autoDisable = -1;
    Zelta::zeCallback<Zelta::zeIPhysics*> callback;
    std::vector<Contact> contacts;
};

class RecordingPhysics : public Zelta::zeIPhysicsManager {
public:
    // Keeps the whole sequence of calls, so a test can check their order and number as well as the
    // last state.
    int SetPaused(int p) override {
        paused.push_back(p);
        return 1;
    }
    // The caller gets a plain pointer while the manager keeps ownership. Each box is allocated by
    // itself, so its address stays valid when the vector grows.
    Zelta::zeIPhysicsBox* CreateBox(const std::wstring& name, const Vec3& size, float mass, std::uint8_t dynamic,
                                    Zelta::zeINode* node, int, Zelta::zeIEventManager* events) override {
        auto box = std::make_unique<RecordedBox>();
        box->name = name;
        box->size = size;
        box->mass = mass;
        box->dynamic = dynamic;
        box->linked = node;
        box->events = events;
        boxes.push_back(std::move(box));
        return boxes.back().get();
    }
    // The box is looked up by address and not read, so destroying one twice, or passing null,
    // raises `strayDestroys` instead of crashing. It still returns 1, so a test has to look at the
    // counter to notice.
    int DestroyBox(Zelta::zeIPhysicsBox* box, int) override {
        const auto it = std::find_if(boxes.begin(), boxes.end(), [box](const auto& b) { return b.get() == box; });
        if (it == boxes.end()) {
            ++strayDestroys;
            return 1;
        }
        boxes.erase(it);
        return 1;
    }
    // In order of creation. Destroying a box moves the later ones down, so an index is good only
    // until the next destroy.
    std::vector<std::unique_ptr<RecordedBox>> boxes;
    std::vector<int> paused;
    int strayDestroys = 0;
};

// The first mesh group of a car mesh: its shadow switch is all the builder touches.
class CarGroup : public Zelta::Mesh::zeIMeshGroup, public Zelta::Mesh::zeIStaticGroup {
public:
    // There is no material or geometry behind the group, so code that asks for them gets null.
    Zelta::zeIMaterial* GetMaterial() override { return nullptr; }
    Zelta::Mesh::zeIMeshData* GetMeshData() override { return nullptr; }
    Zelta::Mesh::zeIMeshData* GetLevelMeshData(std::int32_t) override { return nullptr; }
    int SetShadows(std::int32_t on) override {
        shadows = on;
        return 1;
    }
    std::int32_t GetShadows() override { return shadows; }
    int SetReflection(std::int32_t on) override {
        reflection = on;
        return 1;
    }
    std::int32_t GetReflection() override { return reflection; }
    // The refraction, pickable and object map switches are ignored and their getters return
    // constants. Only shadows and reflection remember what was set.
    int SetRefraction(std::int32_t) override { return 1; }
    std::int32_t GetRefraction() override { return 0; }
    int SetPickable(std::int32_t) override { return 1; }
    std::int32_t GetPickable() override { return 1; }
    int SetObjectMap(std::int32_t) override { return 1; }
    std::int32_t GetObjectMap() override { return 0; }
    Zelta::MeshDesc* GetMeshDescription() override { return nullptr; }
    std::int32_t GetLevelCount() override { return 1; }
    // Shadows start on and reflection off, so a change in either direction can be seen.
    std::int32_t shadows = 1, reflection = 0;
};

// A car model's mesh: each instance holds one element per part in group 0, over the part's box
// and at its position.
class CarMesh : public Zelta::Mesh::zeIMesh {
public:
    struct Part {
        Vec3 position;
        Zelta::BoundingBox box;
    };
    CarMesh(std::wstring name, std::vector<Part> parts) : m_Name(std::move(name)), m_Parts(std::move(parts)) {}
    // Frees the instances still in the list. Those given to DeleteInstance have left it already,
    // so none is deleted twice.
    ~CarMesh() override {
        for (Zelta::zeIInstance* instance : m_Instances) delete instance;
    }
    const std::wstring& GetName() const override { return m_Name; }
    std::int32_t GetInstanceCount() override { return static_cast<std::int32_t>(m_Instances.size()); }
    Zelta::zeIInstance* FindInstance(const std::wstring&) override { return nullptr; }
    // The index is not checked and must be below GetInstanceCount.
    Zelta::zeIInstance* GetInstance(std::int32_t i) override { return m_Instances[static_cast<std::size_t>(i)]; }
    Zelta::zeIInstance* CreateInstance(const std::wstring& name, const Vec3& position, const Vec3& scale,
                                       const Vec3& rotation, std::int32_t) override {
        // The instance takes scale, rotation and then position, while this method receives
        // position first. All three are Vec3, so the compiler would not notice a swap.
        auto* instance = new Zelta::zeInstance(name, scale, rotation, 1, position);
        Zelta::zeIGroup* group = instance->CreateGroup(name + L" Group 0");
        // Element e stands for part e. Model fills the description's parts from the same list in
        // the same order, so one index serves for both.
        for (std::size_t e = 0; e < m_Parts.size(); ++e)
            group->CreateElement(name + L" Element " + std::to_wstring(e), m_Parts[e].position, {}, m_Parts[e].box, {},
                                 {1, 1, 1}, {});
        instance->UpdateTransform();
        m_Instances.push_back(instance);
        return instance;
    }
    // The pointer leaves the list before it is deleted, which keeps the destructor from freeing it
    // again.
    int DeleteInstance(Zelta::zeIInstance* instance) override {
        std::erase(m_Instances, instance);
        delete instance;
        return 1;
    }
    float GetDrawDistance() override { return 0.0f; }
    int SetDrawDistance(float) override { return 1; }
    std::int32_t GetMeshGroupCount() override { return 1; }
    // The index is ignored and the one group is shared by all instances of the mesh, so a shadow
    // switch set for one car shows for the others of that model.
    Zelta::Mesh::zeIMeshGroup* GetMeshGroup(std::int32_t) override { return &group; }
    int IntersectRay(Zelta::zeIInstance*) override { return 1; }

    CarGroup group;
    std::vector<Zelta::zeIInstance*> m_Instances;

private:
    std::wstring m_Name;
    std::vector<Part> m_Parts;
};

// Places a car as the project does: the model's instance, then one child instance per child mesh,
// each recorded in the item's objects so that the project's release frees them.
class CarProject : public spies::ProjectSpy {
public:
    // Places one level of children: the child list of a child is not followed. The item must not
    // be null once the checks pass, and the scene is needed only when the model has children.
    Zelta::zeIInstance* PopulateThemeScenery(Zelta::zeIEventManager* world, Zelta::MeshDesc* desc,
                                             Zelta::SceneItem* item, Zelta::SceneRecord* scene,
                                             Zelta::SPT::zeIQuadTree*, Zelta::zeInstanceObjects* objects,
                                             Zelta::zeITerrain*, std::int32_t, std::int32_t, Zelta::zeIInstance*,
                                             Zelta::MeshDesc*, int) override {
        // Logged before the checks, so a call that ends in null is counted too. `worlds` and
        // `items` get one entry per call and share their index.
        worlds.push_back(world);
        items.push_back(item);
        if (!desc || !desc->m_Mesh || !objects) return nullptr;
        Zelta::zeIInstance* instance = desc->m_Mesh->CreateInstance(item->m_Name, {}, {1, 1, 1}, {}, 0);
        Fill(*objects, instance, desc);
        for (std::int32_t index : desc->m_ChildList) {
            // The entries are indices into the scene's list, so a child list of {1} places the
            // second model there. That model must have been added by the time the car is placed.
            Zelta::MeshDesc* child = scene->meshDescs[static_cast<std::size_t>(index)];
            // The child is made at the origin. The offset in its description is not applied here.
            Zelta::zeIInstance* made = child->m_Mesh->CreateInstance(item->m_Name + L" Child", {}, {1, 1, 1}, {}, 0);
            instance->AddChildInstance(made);
            // Each child gets a record of its own under the parent's, so the records form the same
            // tree as the instances.
            auto* record = new Zelta::zeInstanceObjects();
            Fill(*record, made, child);
            objects->m_Children.push_back(record);
        }
        return instance;
    }
    static void Fill(Zelta::zeInstanceObjects& objects, Zelta::zeIInstance* instance, Zelta::MeshDesc* desc) {
        objects.m_Instance = instance;
        objects.m_MeshDesc = desc;
        objects.m_Entity = desc->m_Mesh;
    }
    std::vector<Zelta::zeIEventManager*> worlds;
    std::vector<Zelta::SceneItem*> items;
};

// Records the pages shown.
class PageSpy : public spies::GUIManagerSpy {
public:
    // One page and one fade are added per call, so pages[i] was shown with fades[i].
    int ShowPage(const std::wstring& file, float fade) override {
        pages.push_back(file);
        fades.push_back(fade);
        return 1;
    }
    std::vector<std::wstring> pages;
    std::vector<float> fades;
};

// One part of a car model: where it sits, its kind, its box and mass.
struct CarPart {
    Vec3 position;
    std::int32_t kind = 0;
    // The full extent of the box, not half of it; Model centres it on the part's position.
    Vec3 size{1, 1, 1};
    std::int32_t mass = 1;
};

class TrainTest : public bridgetest::BridgeTest {
protected:
    // A fatal failure in the base only returns from its own SetUp, so it is tested here before
    // `inspect` and the game are used.
    void SetUp() override {
        BridgeTest::SetUp();
        if (HasFatalFailure()) return;
        // Without the editor's tools the project's own release frees the cars.
        editor.builderTools = nullptr;
        inspect->Project() = &carProject;
        // Three pieces give a track from z = 0 to z = 300.
        coaster = Ride(3);
        inspect->CurrentCoaster() = 0;
        // These are globals that outlive a test, so they are set both here and in TearDown to keep
        // a test's change from reaching the next one.
        g_TrackRide = 1;
        g_CurrentCoasterOnly = 0;
    }
    void TearDown() override {
        // Done while the game, the physics recorder and the project are all still in place, since
        // removing a train gives back what they handed out. The check covers a SetUp that failed
        // before there was a game.
        if (game) game->RemoveAllTrains();
        g_TrackRide = 1;
        g_CurrentCoasterOnly = 0;
        BridgeTest::TearDown();
    }
    // A straight level piece from `a` to `b` with a built spline, in no coaster's list.
    zeGame::zeTrackPiece* Piece(const std::wstring& name, const Vec3& a, const Vec3& b) {
        const Vec3 level(0, 0, 0);
        auto* splines = Zelta::Spline::zeSplineManager::GetInstance();
        auto* spline = splines->CreateSpline(name + L" Spline", &level, &level, 0, nullptr);
        // Nodes go in from start to end, and the spline is built only after both are there.
        spline->CreateNode(L"0", &a, &level, 40, 0.0f, 30.0f, 0, 0, 0, 0, nullptr);
        spline->CreateNode(L"1", &b, &level, 40, 30.0f, 0.0f, 0, 0, 0, 0, nullptr);
        spline->Build();
        // The markers sit at `b`, the end of the piece.
        const auto markers = MakeMarkers(name, b);
        return new zeGame::zeTrackPiece(nullptr, nullptr, spline, markers, {}, 0, 0, 0);
    }
    // A coaster of `count` straight level pieces of 100 along +z at height 50, `x` across, with
    // built splines.
    zeGame::zeCoaster* Ride(std::size_t count, float x = 0.0f) {
        auto* made = new zeGame::zeCoaster();
        // Numbered by the coasters already in the list, so names differ between rides, and with
        // them the names of splines and markers.
        const std::wstring name = L"Ride " + std::to_wstring(inspect->Coasters().size());
        made->m_StartMarkers = MakeMarkers(name + L" Start", Vec3(x, 50.0f, 0.0f));
        for (std::size_t i = 0; i < count; ++i) {
            // Piece i runs from 100 * i to 100 * (i + 1), so i = 2 covers 200 to 300. Each piece
            // begins where the one before ended, which leaves no gap in the track.
            const Vec3 a(x, 50.0f, 100.0f * static_cast<float>(i)), b(x, 50.0f, 100.0f * static_cast<float>(i + 1));
            made->m_TrackPieceList.push_back(Piece(name + L" Piece " + std::to_wstring(i), a, b));
        }
        // The index of the last piece, not the count: 2 for three pieces, and -1 for an empty
        // ride.
        made->m_LastTrackPiece = static_cast<std::int32_t>(count) - 1;
        inspect->Coasters().push_back(made);
        return made;
    }
    // A car model in the scene's list, with `children` (indices into that list) and an offset from
    // its parent when it is a child.
    Zelta::MeshDesc* Model(const std::wstring& name, const std::vector<CarPart>& parts,
                           std::vector<std::int32_t> children = {}, std::int32_t parent = -1,
                           const Vec3& offset = {0, 0, 0}) {
        std::vector<CarMesh::Part> meshParts;
        // Half the size goes to either side, so a size of (2, 1, 4) becomes a box from (-1, -0.5,
        // -2) to (1, 0.5, 2) around the part.
        for (const CarPart& p : parts)
            meshParts.push_back({p.position, Zelta::BoundingBox{p.size * -0.5f, p.size * 0.5f}});
        // The fixture owns the mesh and the description only points at it. Holding it by
        // unique_ptr keeps that pointer good when more models are added.
        meshes.push_back(std::make_unique<CarMesh>(name + L" Mesh", meshParts));
        auto* desc = new Zelta::MeshDesc();
        desc->m_Name = name;
        // The id is the list index plus 1000, so the second model in the list has id 1001. Keeping
        // the two apart makes code that confuses an id with an index stand out.
        desc->m_Id = 1000 + static_cast<std::int32_t>(scene->meshDescs.size());
        desc->m_Mesh = meshes.back().get();
        // The two directions of the link are not derived from each other. For a pair, the parent
        // at 0 needs children {1} and the child at 1 needs parent 0.
        desc->m_ParentIndex = parent;
        desc->m_ChildList = std::move(children);
        desc->m_Placement912[0] = offset;
        for (const CarPart& p : parts) {
            Zelta::MeshPart& part = desc->AddPart();
            part.m_Offset = p.position;
            part.m_PartType = p.kind;
            part.m_Mass = p.mass;
        }
        scene->meshDescs.push_back(desc);
        return desc;
    }
    // Null when the coaster has no train at `t`, but `c` is not checked and must name an existing
    // coaster.
    zeGame::zeTrain* Train(std::size_t c = 0, std::size_t t = 0) {
        zeGame::zeCoaster* on = inspect->Coasters()[c];
        return on->m_TrainList.size() > t ? on->m_TrainList[t] : nullptr;
    }
    // Null when the part has no physics box. The part itself must not be null.
    RecordedBox* BoxOf(const zeGame::zeTrainPart* part) { return dynamic_cast<RecordedBox*>(part->m_Physics); }
    // Frames of 1/30 s (a hair over, so that the root's wait for the frame ends at once).
    // The stop watch ticks at each render, which the tests do not draw.
    void Frames(int n) {
        auto* watch = dynamic_cast<Zelta::zeStopWatchPlatform*>(root->FindProcess(L"System StopWatch"));
        // On failure this leaves only Frames, so the calling test goes on without any time having
        // passed.
        ASSERT_NE(watch, nullptr);
        for (int i = 0; i < n; ++i) {
            // The clock moves first, then the watch reads it, then the game updates; in another
            // order the update would work with the time of the frame before. Thirty frames come to
            // 1.00002 s.
            clock.Advance(33334);
            watch->Tick();
            root->Update();
        }
    }

    RecordingPhysics physics;
    // Declared after `physics`, so it is destroyed first and the recorder outlives its
    // registration.
    spies::ScopedService<Zelta::zeIPhysicsManager> physicsService{&physics};
    CarProject carProject;
    // Instances that are still in a mesh when the fixture is destroyed are freed with it.
    std::vector<std::unique_ptr<CarMesh>> meshes;
    zeGame::zeCoaster* coaster = nullptr;
};

}  // namespace traintest
