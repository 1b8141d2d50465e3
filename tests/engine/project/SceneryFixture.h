#pragma once
// Scenery tests: the light, material, mesh and input managers on the recording device, with
// stand-ins for the materials and the static-mesh and billboard entities (registered before the
// managers, so they win) that record what they were made from; recording fakes of the vegetation,
// physics, particle, audio and path-finding managers, the radar and the quad tree; one project with
// one scene, published as the scene table, and the world "World 1".
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ai/AIManager.h"
#include "engine/ai/FollowPath.h"
#include "engine/audio/AudioManager.h"
#include "engine/audio/Sound.h"
#include "engine/audio/SoundElement.h"
#include "engine/audio/SoundInstance.h"
#include "engine/core/Creator.h"
#include "engine/core/DescMaterial.h"
#include "engine/core/Element.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/World.h"
#include "engine/framework/Controller.h"
#include "engine/framework/InputManager.h"
#include "engine/gui/Radar.h"
#include "engine/material/DescMistMaterialPlatform.h"
#include "engine/material/DescWaterFallMaterialPlatform.h"
#include "engine/mesh/billboard/Billboard.h"
#include "engine/mesh/billboard/DescBillboard.h"
#include "engine/mesh/static/DescStaticMesh.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/particle/ParticleManager.h"
#include "engine/physics/PhysicsBox.h"
#include "engine/physics/PhysicsCylinder.h"
#include "engine/physics/PhysicsManager.h"
#include "engine/physics/PhysicsMesh.h"
#include "engine/proceduralgardens/Branch.h"
#include "engine/proceduralgardens/ProceduralGardensManager.h"
#include "engine/proceduralgardens/Wind.h"
#include "engine/project/DescProject.h"
#include "engine/project/ElementObject.h"
#include "engine/project/Project.h"
#include "engine/project/SceneItemObjects.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/project/ThemeScenery.h"
#include "engine/quadtree/QuadTree.h"
#include "tests/engine/light/LightFixture.h"

namespace Zelta::testing::scenery {

using Project::GetSceneryCounters;

// ---- Stand-ins made by the managers ----

// Where set, the fakes tell each release step as it happens: "emitter", "body", "sound", "filed"
// (out of the quad tree) and "instance" (deleted from its entity), each with the object's name.
inline std::function<void(const std::wstring&)>& ReleaseSteps() {
    // A static inside an inline function is one object for the whole program, so the fakes and the
    // test see the same callback. It is returned by reference, and assigning to the result
    // installs a callback.
    static std::function<void(const std::wstring&)> steps;
    return steps;
}
inline void TellReleaseStep(const std::wstring& step) {
    // Calling an empty std::function throws std::bad_function_call, so the check keeps the fakes
    // silent when no test is listening.
    if (ReleaseSteps()) ReleaseSteps()(step);
}

// The box of every stand-in element: 2 x 4 x 6.
inline const BoundingBox kElementBox{{-1, -2, -3}, {1, 2, 3}};

// Elements per instance by entity name; 1 for entities not named here.
inline std::map<std::wstring, int>& ElementCounts() {
    // Fill this before the instance is created, because the count is read at that moment.
    // ElementCounts()[L"Oak"] = 3 gives later instances of the entity "Oak" elements 0, 1 and 2.
    static std::map<std::wstring, int> counts;
    return counts;
}

// An entity whose instances hold ElementCounts() elements in group 0, each over kElementBox.
template <class Interface>
class StandInEntity : public Interface, public zeProcess, public zeEventManager {
public:
    explicit StandInEntity(std::wstring name) { m_Name = std::move(name); }
    explicit StandInEntity(const zeIParameters* record) : zeProcess(record) {}
    ~StandInEntity() override {
        // The entity owns its instances. Those still listed here go without a release step, since
        // only DeleteInstance tells one.
        for (zeIInstance* instance : m_Instances) delete instance;
    }

    const std::wstring& GetName() const override { return m_Name; }
    std::int32_t GetInstanceCount() override { return static_cast<std::int32_t>(m_Instances.size()); }
    zeIInstance* FindInstance(const std::wstring& name) override {
        // Names are not checked for duplicates on creation; with two instances of one name, the
        // first made is returned.
        for (zeIInstance* instance : m_Instances)
            if (instance->GetName() == name) return instance;
        return nullptr;
    }
    // Unchecked: the index must lie between 0 and GetInstanceCount() - 1, and a negative one turns
    // into a huge unsigned value.
    zeIInstance* GetInstance(std::int32_t index) override { return m_Instances[static_cast<std::size_t>(index)]; }
    zeIInstance* CreateInstance(const std::wstring& name, const Vec3& position, const Vec3& scale, const Vec3& rotation,
                                std::int32_t) override {
        // zeInstance takes scale and rotation before position, while this method receives position
        // first. They are all Vec3, so a mix-up would still compile.
        auto* instance = new zeInstance(name, scale, rotation, 1, position);
        zeIGroup* group = instance->CreateGroup(name + L" Group 0");
        // The count is looked up by entity name, not by instance name. An instance "Oak 1" of an
        // entity with count 2 gets "Oak 1 Group 0 Element 0" and "Oak 1 Group 0 Element 1"; a
        // count of 0 leaves the group empty.
        for (int e = 0; e < ElementCount(m_Name); ++e)
            group->CreateElement(name + L" Group 0 Element " + std::to_wstring(e), {}, {}, kElementBox, {}, {1, 1, 1},
                                 {});
        // Called after the group and its elements exist, so that the update works on the complete
        // instance.
        instance->UpdateTransform();
        m_Instances.push_back(instance);
        return instance;
    }
    // The order matters: the step needs the instance's name, so it is told before the delete, and
    // the pointer leaves the list first so that the list does not keep a dangling entry. A null
    // instance tells no step, and deleting null does nothing.
    int DeleteInstance(zeIInstance* instance) override {
        if (instance) TellReleaseStep(L"instance " + instance->GetName());
        std::erase(m_Instances, instance);
        delete instance;
        return 1;
    }
    float GetDrawDistance() override { return m_DrawDistance; }
    int SetDrawDistance(float distance) override {
        m_DrawDistance = distance;
        return 1;
    }
    std::int32_t GetMeshGroupCount() override { return 0; }
    Mesh::zeIMeshGroup* GetMeshGroup(std::int32_t) override { return nullptr; }
    int IntersectRay(zeIInstance*) override { return 1; }
    int RegisterEvents(zeIEventManager*) override { return 1; }

    // Uses find rather than operator[], which would insert a 0 for an unknown name and make the
    // next lookup return that 0 instead of the default 1.
    static int ElementCount(const std::wstring& name) {
        auto it = ElementCounts().find(name);
        return it == ElementCounts().end() ? 1 : it->second;
    }

    std::vector<zeIInstance*> m_Instances;
    float m_DrawDistance = 0.0f;
};

class StandInStaticMesh : public StandInEntity<Mesh::zeIStaticMesh> {
public:
    // Copies the part descriptions themselves rather than pointers to them, so a test can read
    // them after the record has gone. A record of another type leaves m_Parts empty.
    explicit StandInStaticMesh(const zeIParameters* record) : StandInEntity(record) {
        if (const auto* parts = dynamic_cast<const Mesh::zeDescStaticMesh*>(record))
            for (const auto& part : parts->m_Parts) m_Parts.push_back(*part);
    }
    int SetMaterial(zeIMaterial*, std::uint8_t) override { return 1; }
    int SetMaterialByName(const std::wstring&) override { return 1; }

    std::vector<Mesh::zeMeshPartDescription> m_Parts;
};

class StandInBillboard : public StandInEntity<Mesh::zeIBillboard> {
public:
    // The material name is copied, but the mesh description stays a borrowed pointer. A test can
    // compare it with the address of the description it added, and must not read through it once
    // that description is gone.
    explicit StandInBillboard(const zeIParameters* record) : StandInEntity(record) {
        if (const auto* billboard = dynamic_cast<const Mesh::zeDescBillboard*>(record)) {
            m_Material = billboard->m_Material;
            m_MeshDescription = billboard->m_MeshDescription;
        }
    }
    int SetMaterial(zeIMaterial*, std::uint8_t) override { return 1; }

    std::wstring m_Material;
    MeshDesc* m_MeshDescription = nullptr;
};

// Keeps its creation record's names and the states set on it.
class StandInMaterial : public zeIMaterial, public zeProcess, public zeEventManager {
public:
    // One class stands in for three material classes and tells them apart by the dynamic type of
    // the record. m_Class keeps its default for a record that is neither waterfall nor mist, and
    // the two speeds are filled for a waterfall alone.
    explicit StandInMaterial(const zeIParameters* record) : zeProcess(record) {
        if (dynamic_cast<const zeDescWaterFallMaterialPlatform*>(record)) m_Class = L"zeWaterFallMaterial";
        if (dynamic_cast<const zeDescMistMaterialPlatform*>(record)) m_Class = L"zeMistMaterial";
        if (const auto* waterfall = dynamic_cast<const zeDescWaterFallMaterialPlatform*>(record)) {
            m_ScrollSpeed = waterfall->m_ScrollSpeed;
            m_FadeSpeed = waterfall->m_FadeSpeed;
        }
        // Only the first description is recorded. The check for an empty list is needed because
        // front() on an empty vector is undefined; in that case the textures and shader names stay
        // empty.
        if (const auto* material = dynamic_cast<const zeDescMaterial*>(record);
            material && !material->m_Descriptions.empty()) {
            const zeMaterialDescription& d = material->m_Descriptions.front();
            m_Textures = d.m_Textures;
            m_VertexShader = d.m_VertexShader;
            m_PixelShader = d.m_PixelShader;
        }
        // Counts constructions, not living materials, and nothing lowers it. Comparing it before
        // and after a call shows whether a material was made anew or an existing one was reused.
        ++s_Created;
    }

    const std::wstring& GetName() const override { return m_Name; }
    int SetAlphaBlendEnable(std::uint32_t v) override { return Set(m_AlphaBlend, v); }
    std::uint32_t GetAlphaBlendEnable() override { return m_AlphaBlend; }
    int SetSrcBlend(std::uint32_t v) override { return Set(m_SrcBlend, v); }
    std::uint32_t GetSrcBlend() override { return m_SrcBlend; }
    int SetDestBlend(std::uint32_t v) override { return Set(m_DestBlend, v); }
    std::uint32_t GetDestBlend() override { return m_DestBlend; }
    int SetAlphaTestEnable(std::uint32_t v) override { return Set(m_AlphaTest, v); }
    std::uint32_t GetAlphaTestEnable() override { return m_AlphaTest; }
    int SetAlphaRef(std::uint32_t v) override { return Set(m_AlphaRef, v); }
    std::uint32_t GetAlphaRef() override { return m_AlphaRef; }
    int SetAlphaFunc(std::uint32_t v) override { return Set(m_AlphaFunc, v); }
    std::uint32_t GetAlphaFunc() override { return m_AlphaFunc; }
    int SetShaderSwitchA(std::uint32_t v) override { return Set(m_SwitchA, v); }
    std::uint32_t GetShaderSwitchA() override { return m_SwitchA; }
    int SetShaderSwitchB(std::uint32_t v) override { return Set(m_SwitchB, v); }
    std::uint32_t GetShaderSwitchB() override { return m_SwitchB; }
    int SetZWriteEnable(std::uint32_t v) override { return Set(m_ZWrite, v); }
    std::uint32_t GetZWriteEnable() override { return m_ZWrite; }
    int SetZEnable(std::uint32_t v) override { return Set(m_ZEnable, v); }
    std::uint32_t GetZEnable() override { return m_ZEnable; }
    // The shader and texture setters return 0 and store nothing, so m_VertexShader, m_PixelShader
    // and m_Textures still show what the creation record held.
    int SetVertexShader(const std::wstring&) override { return 0; }
    int SetPixelShader(const std::wstring&) override { return 0; }
    int SetTexture(zeITexture*, std::int32_t) override { return 0; }
    // The braced list takes no part in template deduction, so Set gets its type from the colour
    // field and builds a Vec4 from the four floats.
    int SetColour1(float r, float g, float b, float a) override { return Set(m_Colours[0], {r, g, b, a}); }
    Vec4* GetColour1(Vec4* out) override { return Copy(m_Colours[0], out); }
    int SetColour2(float r, float g, float b, float a) override { return Set(m_Colours[1], {r, g, b, a}); }
    Vec4* GetColour2(Vec4* out) override { return Copy(m_Colours[1], out); }
    int SetColour3(float r, float g, float b, float a) override { return Set(m_Colours[2], {r, g, b, a}); }
    Vec4* GetColour3(Vec4* out) override { return Copy(m_Colours[2], out); }
    int RegisterEvents(zeIEventManager*) override { return 1; }

    std::wstring m_Class = L"zeMaterial";
    std::vector<std::wstring> m_Textures;
    std::wstring m_VertexShader, m_PixelShader;
    float m_ScrollSpeed = 0.0f, m_FadeSpeed = 0.0f;
    // 99 until set.
    std::uint32_t m_AlphaBlend = 99, m_SrcBlend = 99, m_DestBlend = 99, m_AlphaTest = 99, m_AlphaRef = 99,
                  m_AlphaFunc = 99, m_SwitchA = 99, m_SwitchB = 99, m_ZWrite = 99, m_ZEnable = 99;
    std::array<Vec4, 3> m_Colours{};
    inline static int s_Created = 0;

private:
    // The field and the value must have the same type, or deduction fails and the call does not
    // compile. The result is 1 whether or not the value changed.
    template <class T>
    static int Set(T& field, const T& value) {
        field = value;
        return 1;
    }
    // Hands the caller's own pointer back, as the getters' signature requires. A null pointer is
    // returned as null and nothing is copied.
    static Vec4* Copy(const Vec4& v, Vec4* out) {
        if (out) *out = v;
        return out;
    }
};

// ---- Recording fakes of the managers that have no engine of their own yet ----

using FakeBranch = StandInEntity<ProceduralGardens::zeIBranch>;

// A wind under the grass name with no instances, so code that loops over the count has nothing to
// fetch.
class FakeWind final : public ProceduralGardens::zeIWind {
public:
    const std::wstring& GetName() const override { return m_Name; }
    std::int32_t GetInstanceCount() const override { return 0; }
    ProceduralGardens::zeIWindInstance* GetInstance(std::int32_t) const override { return nullptr; }
    std::wstring m_Name = ProceduralGardens::kWindGrass;
};

// Keeps branch creations and the winds passed to SetValue. The frame, world and flag calls store
// nothing and report 1.
class VegetationFake final : public zeIProceduralGardensManager, public zeProcess {
public:
    struct BranchCall {
        // The name and the two strings are copies, while the definition and settings are borrowed
        // pointers, meant for comparing by address.
        std::wstring name;
        zeTreeDesc* definition;
        std::wstring trunk, leaves;
        ProceduralGardens::zeVegetationSettings* settings;
    };
    VegetationFake() { m_Name = L"ProceduralGardensManager"; }
    const std::wstring& GetName() const override { return m_Name; }
    int Init() override { return 1; }
    int Update(std::uint32_t) override { return 1; }
    int Render(const std::wstring&) override { return 1; }
    int RenderShadow(int) override { return 1; }
    int RenderObjectMap(const void*) override { return 1; }
    int RenderReflection(std::uint32_t) override { return 1; }
    int RenderRefraction(std::uint32_t) override { return 1; }
    std::uint8_t GetFlag() const override { return 1; }
    int SetFlag(std::uint8_t) override { return 1; }
    int LoadWorld(const std::wstring&) override { return 1; }
    int Reset(const std::wstring&) override { return 1; }
    int Shutdown() override { return 1; }
    ProceduralGardens::zeIBranch* FindBranch(const std::wstring& name) override {
        for (auto& branch : branches)
            if (branch->GetName() == name) return branch.get();
        return nullptr;
    }
    // The call is logged apart from the branch it makes, so branchCalls still shows it after
    // DeleteBranch. The unnamed arguments, among them the event manager and the list of strings,
    // are not recorded.
    ProceduralGardens::zeIBranch* CreateBranch(const std::wstring& name, zeTreeDesc* definition,
                                               const std::wstring& trunk, const std::wstring& leaves,
                                               ProceduralGardens::zeVegetationSettings* settings, int,
                                               zeIEventManager*, const std::vector<std::wstring>&) override {
        branchCalls.push_back({name, definition, trunk, leaves, settings});
        // The vector holds unique_ptrs, so the returned raw pointer stays valid when later
        // branches make the vector grow.
        return branches.emplace_back(std::make_unique<FakeBranch>(name)).get();
    }
    // Erasing the unique_ptr destroys the branch together with its remaining instances. A null or
    // unknown pointer matches nothing, and the result is still 1.
    int DeleteBranch(ProceduralGardens::zeIBranch* branch, int) override {
        std::erase_if(branches, [&](const auto& b) { return b.get() == branch; });
        return 1;
    }
    // Clear hasGrassWind to try a world in which the grass wind cannot be found; any other name
    // gives null regardless.
    ProceduralGardens::zeIWind* FindWind(const std::wstring& name) override {
        return hasGrassWind && name == ProceduralGardens::kWindGrass ? &grassWind : nullptr;
    }
    int SetValue(ProceduralGardens::zeIWind* wind) override {
        values.push_back(wind);
        return 1;
    }
    // The latest wind set, or null before the first SetValue. The earlier ones stay in values, so
    // a test can count the calls.
    ProceduralGardens::zeIWind* GetValue() override { return values.empty() ? nullptr : values.back(); }

    bool hasGrassWind = true;
    FakeWind grassWind;
    std::vector<std::unique_ptr<FakeBranch>> branches;
    std::vector<BranchCall> branchCalls;
    std::vector<ProceduralGardens::zeIWind*> values;
};

// A body of any shape: records what it was made with and what was asked of it.
struct BodyRecord {
    std::wstring kind, name;
    // Depends on the shape: a box keeps its size as given, a cylinder keeps its radius in x and
    // its length in y with z at 0, and a mesh leaves it at the default.
    Vec3 size;
    float mass = 0.0f;
    std::uint8_t dynamic = 0;
    zeINode* node = nullptr;
    std::int32_t vertexCount = 0, indexCount = 0;
    Vec3 position;
    Mat4 rotation;
    // These start at 1, so a 0 proves that the setter was called. The bit masks below start at 0,
    // where an unset mask looks the same as one set to 0.
    int gravity = 1, enabled = 1;
    std::uint32_t category = 0, collide = 0;
    zeIEventManager* registeredOn = nullptr;
    struct Joint {
        std::wstring kind;
        zeIPhysics* other;
        Vec3 anchor, axis;
        // The nine floats of AddAngularMotor in argument order; hinge and fixed joints leave them
        // at zero.
        std::array<float, 9> motor{};
    };
    std::vector<Joint> joints;
};

// One body template serves the box, cylinder and mesh interfaces and keeps its state in m_Record.
// Velocities, forces, torques and contacts are accepted but not stored, so the velocity getters
// give the same default after a set as before it.
template <class Shape>
class FakeBody : public Shape, public zeProcess {
public:
    // The name is read from m_Record because the parameter has already been moved from when the
    // constructor body runs.
    explicit FakeBody(BodyRecord record) : m_Record(std::move(record)) { m_Name = m_Record.name; }
    Vec3 GetPosition() override { return m_Record.position; }
    int SetPosition(float x, float y, float z) override {
        m_Record.position = {x, y, z};
        return 1;
    }
    Mat4 GetRotation() override { return m_Record.rotation; }
    int SetRotation(const Mat4& rotation) override {
        m_Record.rotation = rotation;
        return 1;
    }
    Vec3 GetLinearVelocity() override { return {}; }
    int SetLinearVelocity(float, float, float) override { return 1; }
    // The interface wants a pointer, so the vector must outlive the call; a member does, where a
    // local would not.
    const Vec3* GetAngularVelocity() override { return &m_Zero; }
    int SetAngularVelocity(float, float, float) override { return 1; }
    int SetForce(float, float, float) override { return 1; }
    int AddForce(float, float, float) override { return 1; }
    int AddTorque(float, float, float) override { return 1; }
    float GetMass() override { return m_Record.mass; }
    int AddContact(const Vec3&, const Vec3&, float, float, float, float, const Vec3&) override { return 1; }
    int SetGravityMode(int mode) override { return Set(m_Record.gravity, mode); }
    int SetPhysicsEnabled(int enabled) override { return Set(m_Record.enabled, enabled); }
    int SetCategoryBits(std::uint32_t bits) override { return Set(m_Record.category, bits); }
    int SetCollideBits(std::uint32_t bits) override { return Set(m_Record.collide, bits); }
    Physics::zeCollisionPacket* GetCollisionPacket() override { return &m_Packet; }
    int AddHingeJoint(zeIPhysics* other, const Vec3& anchor, const Vec3& axis) override {
        // Joints are kept in the order they were added, and no call removes them. The other body
        // is a borrowed pointer that dangles once that body is destroyed, so use it for comparison
        // only.
        m_Record.joints.push_back({L"hinge", other, anchor, axis, {}});
        return 1;
    }
    int AddFixedJoint(zeIPhysics* other) override {
        m_Record.joints.push_back({L"fixed", other, {}, {}, {}});
        return 1;
    }
    int AddAngularMotor(zeIPhysics* other, float a, float b, float c, float d, float e, float f, float g, float h,
                        float i) override {
        m_Record.joints.push_back({L"motor", other, {}, {}, {a, b, c, d, e, f, g, h, i}});
        return 1;
    }
    // Shows the latest manager the body was registered on. The manager given to the create calls
    // does not end up here.
    int RegisterEvents(zeIEventManager* manager) override { return Set(m_Record.registeredOn, manager); }

    BodyRecord m_Record;
    Physics::zeCollisionPacket m_Packet;

private:
    template <class T>
    static int Set(T& field, const T& value) {
        field = value;
        return 1;
    }
    Vec3 m_Zero{};
};

// The box interface also asks for its size, so it needs this small subclass; the cylinder and the
// mesh use the template as it is.
class FakeBoxBody final : public FakeBody<zeIPhysicsBox> {
public:
    using FakeBody::FakeBody;
    Vec3 GetSize() override { return m_Record.size; }
};

// Owns the bodies of all three shapes in one vector, in order of creation. The create calls differ
// only in how they fill the record, and the destroy calls all end in Drop.
class PhysicsFake final : public zeIPhysicsManager {
public:
    using Box = FakeBoxBody;
    using Cylinder = FakeBody<zeIPhysicsCylinder>;
    using Mesh = FakeBody<zeIPhysicsMesh>;

    int SetPaused(int) override { return 1; }
    zeIPhysicsBox* CreateBox(const std::wstring& name, const Vec3& size, float mass, std::uint8_t dynamic,
                             zeINode* node, int, zeIEventManager*) override {
        return Keep(std::make_unique<Box>(Made(L"box", name, size, mass, dynamic, node)));
    }
    zeIPhysicsCylinder* CreateCylinder(const std::wstring& name, float radius, float length, float mass,
                                       std::uint8_t dynamic, zeINode* node, int, zeIEventManager*) override {
        // A cylinder of radius 0.5 and length 3 is recorded with size {0.5, 3, 0}.
        return Keep(std::make_unique<Cylinder>(Made(L"cylinder", name, {radius, length, 0}, mass, dynamic, node)));
    }
    // The vertex and index arrays are not read; only their counts are kept, so a test may pass any
    // pointers that suit the caller.
    zeIPhysicsMesh* CreateMesh(const std::wstring& name, const float*, std::int32_t vertexCount, const std::uint16_t*,
                               std::int32_t indexCount, float mass, std::uint8_t dynamic, zeINode* node, int,
                               zeIEventManager*) override {
        // The counts go into the record before the body is made, because the body takes a copy of
        // it.
        BodyRecord r = Made(L"mesh", name, {}, mass, dynamic, node);
        r.vertexCount = vertexCount;
        r.indexCount = indexCount;
        return Keep(std::make_unique<Mesh>(r));
    }
    int DestroyBox(zeIPhysicsBox* body, int) override { return Drop(body); }
    int DestroyCylinder(zeIPhysicsCylinder* body, int) override { return Drop(body); }
    int DestroyMesh(zeIPhysicsMesh* body, int) override { return Drop(body); }

    // The record of a live body, or null.
    BodyRecord* Find(const std::wstring& name) {
        // A destroyed body has left the list, so null after a release shows that it is gone. The
        // record lives inside its body, so the pointer must not be kept past that body's
        // destruction.
        for (auto& body : bodies)
            if (BodyRecord* r = RecordOf(body.get()); r && r->name == name) return r;
        return nullptr;
    }
    // The list holds the common interface, so the concrete shape is found by trying each cast in
    // turn. A null body, or one that is not among these fakes, gives null.
    static BodyRecord* RecordOf(zeIPhysics* body) {
        if (auto* b = dynamic_cast<Box*>(body)) return &b->m_Record;
        if (auto* c = dynamic_cast<Cylinder*>(body)) return &c->m_Record;
        if (auto* m = dynamic_cast<Mesh*>(body)) return &m->m_Record;
        return nullptr;
    }
    // Returns the very packet the engine gets from the same body, so what a test writes into it is
    // what the engine reads. The body must not be null.
    static Physics::zeCollisionPacket* PacketOf(zeIPhysics* body) { return body->GetCollisionPacket(); }

    std::vector<std::unique_ptr<zeIPhysics>> bodies;
    // Entries join kind and name, such as "box Crate", in order of destruction, and remain after
    // the bodies are gone.
    std::vector<std::wstring> destroyed;

private:
    static BodyRecord Made(const wchar_t* kind, const std::wstring& name, const Vec3& size, float mass,
                           std::uint8_t dynamic, zeINode* node) {
        BodyRecord r;
        r.kind = kind;
        r.name = name;
        r.size = size;
        r.mass = mass;
        r.dynamic = dynamic;
        r.node = node;
        return r;
    }
    template <class T>
    T* Keep(std::unique_ptr<T> body) {
        // The raw pointer is taken before the move, which leaves the unique_ptr null. Returning T*
        // keeps the concrete shape, so that each create call can convert it to its own interface.
        T* kept = body.get();
        bodies.push_back(std::move(body));
        return kept;
    }
    // The log entry and the step need the body's name, so both come before the erase that destroys
    // it. The pointer must be null or still alive, since RecordOf casts it before the list is
    // searched.
    int Drop(zeIPhysics* body) {
        if (BodyRecord* r = RecordOf(body)) {
            destroyed.push_back(r->kind + L" " + r->name);
            TellReleaseStep(L"body " + r->name);
        }
        std::erase_if(bodies, [&](const auto& b) { return b.get() == body; });
        return 1;
    }
};

// An emitter that keeps its creation arguments and counts its stops. Stopping does not remove it
// from the particle manager, so a test can still inspect it afterwards.
class FakeEmitter final : public Particle::zeIParticleEmitter, public zeProcess {
public:
    struct Made {
        std::wstring name;
        EmitterDescriptionRecord* description;
        zeIEntity* mesh;
        zeINode* node;
        std::int32_t oneShot, inputTrigger;
        std::uint8_t active;
    };
    explicit FakeEmitter(Made made) : m_Made(std::move(made)) { m_Name = m_Made.name; }
    const std::wstring& GetName() const override { return m_Name; }
    std::uint8_t IsActive() const override { return m_Made.active; }
    // Overwrites the value from creation, so m_Made.active shows the current state rather than the
    // one first asked for.
    void SetActive(std::uint8_t active) override { m_Made.active = active; }
    void SetEmissionEnabled(std::uint8_t) override {}
    int Update(float) override { return 1; }
    zeINode* GetLinkedNode() override { return m_Made.node; }
    // Each call adds to the count and tells a step, so an emitter stopped twice shows up as 2 here
    // and as two steps.
    int Stop() override {
        ++stops;
        TellReleaseStep(L"emitter " + m_Name);
        return 1;
    }
    int RegisterEvents(zeIEventManager* manager) override {
        registeredOn = manager;
        return 1;
    }

    Made m_Made;
    int stops = 0;
    zeIEventManager* registeredOn = nullptr;
};

class ParticleFake final : public Particle::zeIParticleManager {
public:
    Particle::zeIParticleEmitter* FindEmitter(const std::wstring& name) override {
        for (auto& emitter : emitters)
            if (emitter->GetName() == name) return emitter.get();
        return nullptr;
    }
    std::int32_t GetEmitterCount() override { return static_cast<std::int32_t>(emitters.size()); }
    Particle::zeIParticleEmitter* GetEmitter(std::int32_t index) override {
        // Indexes outside the list give null, unlike GetInstance on the entities, which does not
        // check.
        return index >= 0 && index < GetEmitterCount() ? emitters[static_cast<std::size_t>(index)].get() : nullptr;
    }
    Particle::zeIParticleEmitter* CreateEmitter(const std::wstring& name, EmitterDescriptionRecord* description,
                                                zeIEntity* mesh, zeINode* node, std::int32_t oneShot,
                                                std::int32_t inputTrigger, std::uint8_t active, int,
                                                zeIEventManager*) override {
        // Made is spelled out because make_unique forwards its arguments and cannot deduce a type
        // from a bare braced list.
        return emitters
            .emplace_back(std::make_unique<FakeEmitter>(
                FakeEmitter::Made{name, description, mesh, node, oneShot, inputTrigger, active}))
            .get();
    }
    std::vector<std::unique_ptr<FakeEmitter>> emitters;
};

// Derives from both the engine's element and the sound interface, so a dynamic_cast can cross from
// the zeIElement that a group returns to the sound calls.
class FakeSoundElement final : public zeElement, public Audio::zeISoundElement {
public:
    FakeSoundElement(const std::wstring& name, zeIGroup* group)
        : zeElement(name, group, {}, {}, {}, BoundingBox{{-1, -1, -1}, {1, 1, 1}}) {}
    int SetMinDistance(float d) override { return Set(minDistance, d); }
    int SetMaxDistance(float d) override { return Set(maxDistance, d); }
    int SetOffset(const Vec3& o) override { return Set(offset, o); }
    int SetLooping(std::int32_t l) override { return Set(looping, l); }
    int SetIgnoreDistance(std::int32_t i) override { return Set(ignoreDistance, i); }
    int SetAttachedNode(zeINode* node) override { return Set(attached, node); }

    float minDistance = 0, maxDistance = 0;
    Vec3 offset;
    // Start at -1 so that a test can tell a flag set to 0 from one not set at all.
    std::int32_t looping = -1, ignoreDistance = -1;
    zeINode* attached = nullptr;

private:
    template <class T>
    static int Set(T& field, const T& value) {
        field = value;
        return 1;
    }
};

// Makes its single element while being constructed, so an instance holding this group has a sound
// element from the start.
class FakeSoundGroup final : public zeGroup {
public:
    FakeSoundGroup(const std::wstring& name, zeIInstance* owner) : zeGroup(name, owner) {
        AdoptElement(std::make_unique<FakeSoundElement>(name + L" Element 0", this));
    }
};

class FakeSoundInstance final : public zeInstance, public Audio::zeISoundInstance {
public:
    FakeSoundInstance(const std::wstring& name, const Vec3& position, const Vec3& scale, const Vec3& rotation)
        : zeInstance(name, scale, rotation, 1, position) {
        // Names build on each other: an instance "Bird" gets the group "Bird Group 0" and the
        // element "Bird Group 0 Element 0".
        AdoptGroup(std::make_unique<FakeSoundGroup>(name + L" Group 0", this));
    }
    // Returns the running count, so the first call gives 1 and the second 2. The result is nonzero
    // but not a constant 1; ReportInstance does the same.
    int Play() override { return ++plays; }
    int Stop() override { return 1; }
    int ReportInstance(std::uint32_t) override { return ++reports; }
    // Relies on the constructor having put a FakeSoundElement in group 0; no null check is made on
    // the group.
    FakeSoundElement* Element() { return dynamic_cast<FakeSoundElement*>(GetGroup(0)->GetElement(0)); }

    int plays = 0;
    int reports = 0;
};

// Owns its instances just as StandInEntity does, but makes sound instances that count plays and
// reports.
class FakeSound final : public Audio::zeISound, public zeProcess {
public:
    explicit FakeSound(std::wstring name) { m_Name = std::move(name); }
    ~FakeSound() override {
        for (zeIInstance* instance : instances) delete instance;
    }
    const std::wstring& GetName() const override { return m_Name; }
    std::int32_t GetInstanceCount() override { return static_cast<std::int32_t>(instances.size()); }
    zeIInstance* FindInstance(const std::wstring& name) override {
        for (zeIInstance* instance : instances)
            if (instance->GetName() == name) return instance;
        return nullptr;
    }
    zeIInstance* GetInstance(std::int32_t index) override { return instances[static_cast<std::size_t>(index)]; }
    zeIInstance* CreateInstance(const std::wstring& name, const Vec3& position, const Vec3& scale, const Vec3& rotation,
                                std::int32_t) override {
        return instances.emplace_back(new FakeSoundInstance(name, position, scale, rotation));
    }
    int DeleteInstance(zeIInstance* instance) override {
        // Says "sound" rather than "instance", so that a test can tell the release of a sound from
        // that of the scenery it belongs to, even under the same name.
        if (instance) TellReleaseStep(L"sound " + instance->GetName());
        std::erase(instances, instance);
        delete instance;
        return 1;
    }
    std::vector<zeIInstance*> instances;
};

class AudioFake final : public Audio::zeIAudioManager {
public:
    // Looks a sound up and does not create it, so a test must call Add first for the engine to
    // find one; otherwise the result is null.
    Audio::zeISound* FindSound(const std::wstring& name) override {
        for (auto& sound : sounds)
            if (sound->GetName() == name) return sound.get();
        return nullptr;
    }
    // Returns the concrete type, which gives the test access to the instances vector without a
    // cast.
    FakeSound* Add(const std::wstring& name) { return sounds.emplace_back(std::make_unique<FakeSound>(name)).get(); }
    std::vector<std::unique_ptr<FakeSound>> sounds;
};

class FakeFollowPath final : public AI::zeIFollowPath, public zeProcess {
public:
    // In the initialisers the inner settings and node are the parameters and the outer ones the
    // members. Both are kept as borrowed pointers.
    FakeFollowPath(std::wstring name, void* settings, zeINode* node) : settings(settings), node(node) {
        m_Name = std::move(name);
    }
    const std::wstring& GetName() const override { return m_Name; }
    int RegisterEvents(zeIEventManager* manager) override {
        registeredOn = manager;
        return 1;
    }
    void* settings;
    zeINode* node;
    zeIEventManager* registeredOn = nullptr;
};

// Owns the paths it makes and logs the obstacle marks. Destroying a path removes it from paths, so
// an empty vector shows that all were released.
class AIFake final : public AI::zeIAIManager {
public:
    struct Mark {
        zeIInstance* instance;
        std::int32_t key, clear;
    };
    AI::zeIFollowPath* CreateFollowPath(const std::wstring& name, void* settings, zeINode* node, zeINode*, int,
                                        zeIEventManager*) override {
        return paths.emplace_back(std::make_unique<FakeFollowPath>(name, settings, node)).get();
    }
    int DestroyFollowPath(AI::zeIFollowPath* path, int) override {
        std::erase_if(paths, [&](const auto& p) { return p.get() == path; });
        return 1;
    }
    // Only the instance, key and clear value are kept. Each call appends, whatever clear holds, so
    // marks is a history of calls and not the current set of obstacles.
    int MarkObstacle(zeIInstance* instance, const Vec3*, std::int32_t, std::int32_t key, std::int32_t clear) override {
        marks.push_back({instance, key, clear});
        return 1;
    }
    std::vector<std::unique_ptr<FakeFollowPath>> paths;
    std::vector<Mark> marks;
};

class RadarFake final : public StandInEntity<GUI::zeIRadar> {
public:
    // Not a member of the fixture, so a test that needs a radar makes its own.
    RadarFake() : StandInEntity(std::wstring(L"Radar")) {}
    int AddBlip(zeIInstance* instance, std::int32_t) override {
        blips.push_back(instance);
        return 1;
    }
    int RemoveBlip(zeIInstance* instance) override {
        // Erases every entry equal to the instance: added twice, it is gone after one removal, and
        // removing it again changes nothing.
        std::erase(blips, instance);
        return 1;
    }
    std::vector<zeIInstance*> blips;
};

class QuadTreeFake final : public SPT::zeIQuadTree {
public:
    const std::wstring& GetName() const override { return name; }
    int Cull() override { return 1; }
    int Render() override { return 1; }
    // Does not check for duplicates, so a node filed twice appears twice in nodes.
    int InsertNode(zeINode* node) override {
        nodes.push_back(node);
        return 1;
    }
    int VerifyNodePlacement(zeINode*) override { return 1; }
    // The step is told for any non-null node, filed or not, so the result is what shows whether
    // something was removed. With nodes {a, b, a}, removing a takes the size from 3 to 1 and
    // returns 1; a second call returns 0.
    int RemoveNode(zeINode* node) override {
        if (node) TellReleaseStep(L"filed " + node->GetName());
        const auto before = nodes.size();
        std::erase(nodes, node);
        return nodes.size() != before ? 1 : 0;
    }
    int SetDrawAll(std::uint8_t) override { return 1; }
    std::uint8_t GetDrawAll() override { return 0; }
    void SetFlag(bool) override {}
    std::wstring name = L"QuadTree Level 1";
    std::vector<zeINode*> nodes;
};

template <class Interface>
class ScopedSlot {
public:
    // The slot gets a borrowed pointer, so the service must outlive this object. On destruction
    // the slot is set to null, not back to an earlier service, so two of these for one interface
    // must not be nested.
    explicit ScopedSlot(Interface* service) { zeServiceSlot<Interface>::Register(service); }
    ~ScopedSlot() { zeServiceSlot<Interface>::Register(nullptr); }
    // A copy would empty the slot when destroyed, while the original still counted on it.
    ScopedSlot(const ScopedSlot&) = delete;
    ScopedSlot& operator=(const ScopedSlot&) = delete;
};

// ---- The fixture ----

class SceneryTest : public LightTest<MaterialRecordingTest> {
protected:
    // If an ASSERT fails here, GoogleTest skips the test body but still runs TearDown, which
    // therefore has to cope with a project or input manager that was not made.
    void SetUp() override {
        LightTest::SetUp();
        // These counters and the two resets below concern state that outlives a single test;
        // without them, results would depend on which tests ran earlier in the process.
        GetSceneryCounters() = {};
        StandInMaterial::s_Created = 0;
        ElementCounts().clear();
        IZelta* root = GetZelta();
        Root::GetInstance()->Initialise();
        for (const wchar_t* name : {L"zeMaterial", L"zeWaterFallMaterial", L"zeMistMaterial"})
            root->RegisterCreator(name, std::make_unique<zeProcessCreator<StandInMaterial>>());
        root->RegisterCreator(Mesh::GetMeshKindClassName(Mesh::zeMeshKind::StaticMesh),
                              std::make_unique<zeProcessCreator<StandInStaticMesh>>());
        root->RegisterCreator(Mesh::GetMeshKindClassName(Mesh::zeMeshKind::Billboard),
                              std::make_unique<zeProcessCreator<StandInBillboard>>());
        lights = StartLights(device);
        ASSERT_EQ(GetMeshManager()->Init(), 1);
        Input::GetInputManager()->Init();
        // The placing calls take the world as an event manager. A failed creation and a world
        // without that interface both end as null, which the assertion catches.
        world = dynamic_cast<zeIEventManager*>(root->CreateWorld(L"World 1"));
        ASSERT_NE(world, nullptr);
        project = MakeProject(L"");
        scene = project->GetFirstScene();
        // The table belongs to the project, so this global is valid only as long as the project
        // lives.
        g_SceneTable = project->GetSceneTable();
        // Done last, so that what set-up left in the sink does not mix with the entries a test
        // causes.
        sink.Clear();
    }
    void TearDown() override {
        // Cleared before the project that owns the table is destroyed, so the global does not
        // point to freed memory.
        g_SceneTable = nullptr;
        // The fakes and their slots are members and are destroyed only after TearDown, so they can
        // still be reached while the project is torn down.
        project.reset();
        // PeekInstance may give null, for example when set-up stopped early, and then there is
        // nothing to shut down.
        if (auto* m = Input::zeInputManager::PeekInstance()) m->Shutdown();
        LightTest::TearDown();
        ElementCounts().clear();
    }

    // A project that read nothing: its one scene as the park reader makes it.
    std::unique_ptr<Project::zeProject> MakeProject(const std::wstring& file) {
        Project::zeDescProject record;
        record.m_Name = L"Untitled";
        record.m_FileName = file;
        auto made = std::make_unique<Project::zeProject>(&record);
        // Appends a scene only when the table is empty, so GetFirstScene in SetUp has one to
        // return and a project that brought its own scenes keeps them unchanged.
        if (made->GetSceneTable()->count == 0) made->AppendScene();
        return made;
    }

    // A description in the scene with `parts` parts, named and of the kind given.
    MeshDesc& AddDesc(const std::wstring& name, std::int32_t kind = MeshDesc::kStaticMesh, int parts = 1) {
        // The scene's list holds the raw pointer. The returned reference survives later additions,
        // because the list moves pointers and not the descriptions.
        auto* desc = new MeshDesc();
        desc->m_Name = name;
        desc->m_Kind = kind;
        desc->m_Scene = scene;
        // "Oak" with two parts gets the files "Oak_0.stm" and "Oak_1.stm"; with parts at 0 the
        // description has none.
        for (int p = 0; p < parts; ++p) desc->AddPart().m_FilePath = name + L"_" + std::to_wstring(p) + L".stm";
        scene->meshDescs.push_back(desc);
        return *desc;
    }
    // Compares addresses, not names. A description that is not in the scene gives the list's size,
    // for example 3 with three entries, which is no valid index, so pass only descriptions that
    // AddDesc returned.
    std::int32_t IndexOf(const MeshDesc& desc) const {
        return static_cast<std::int32_t>(std::find(scene->meshDescs.begin(), scene->meshDescs.end(), &desc) -
                                         scene->meshDescs.begin());
    }
    // An item of the description in the scene.
    SceneItem& AddItem(const MeshDesc& desc, const std::wstring& name, Vec3 position = {10, 0, 20}) {
        auto* item = new SceneItem();
        item->m_Name = name;
        item->m_Position = position;
        item->m_Scale = {1, 1, 1};
        item->m_Kind = SceneItem::kPlaced;
        // Fixed at the moment of the call: removing or reordering descriptions later would leave
        // the item pointing at another one.
        item->m_MeshDescIndex = IndexOf(desc);
        scene->items.push_back(item);
        return *item;
    }
    // Derives the index from the description, so a test cannot pass a pair that does not match.
    int Populate(MeshDesc& desc) { return project->PopulateScenery(nullptr, scene, &desc, IndexOf(desc)); }
    zeIInstance* Place(SceneItem& item, zeITerrain* terrain = nullptr) {
        // The description comes from the item's stored index, which must therefore be within the
        // scene's list.
        MeshDesc* desc = scene->meshDescs[static_cast<std::size_t>(item.m_MeshDescIndex)];
        // The item's own m_Objects is passed in as the record of what gets placed, and Release
        // later hands over the same record with the same quad tree.
        return project->PopulateThemeScenery(world, desc, &item, scene, &tree, item.m_Objects.get(), terrain, 0, 0,
                                             nullptr, nullptr, 0);
    }
    int Release(SceneItem& item) { return Project::ReleaseInstanceObjects(item.m_Objects.get(), 1, &tree); }
    static zeElementObject* ElementRecord(SceneItem& item, std::size_t index) {
        // Null means either that the index is past the end or that the record there is of another
        // type; check the size of m_ElementObjects to tell the two apart.
        return index < item.m_Objects->m_ElementObjects.size()
                   ? dynamic_cast<zeElementObject*>(item.m_Objects->m_ElementObjects[index])
                   : nullptr;
    }
    // Unchecked: the instance must have a group 0 that holds this element.
    static zeIElement* ElementOf(zeIInstance* instance, int index) { return instance->GetGroup(0)->GetElement(index); }
    StandInMaterial* MaterialNamed(const std::wstring& name) {
        return dynamic_cast<StandInMaterial*>(GetMaterialManager()->FindMaterial(name));
    }

    VegetationFake vegetation;
    PhysicsFake physics;
    ParticleFake particles;
    AudioFake audio;
    AIFake ai;
    QuadTreeFake tree;
    // The slots are declared after the fakes on purpose to rely on: members are destroyed in
    // reverse order, so each slot is emptied before the fake it points to is gone.
    ScopedSlot<zeIProceduralGardensManager> vegetationSlot{&vegetation};
    ScopedSlot<zeIPhysicsManager> physicsSlot{&physics};
    ScopedSlot<Particle::zeIParticleManager> particleSlot{&particles};
    ScopedSlot<Audio::zeIAudioManager> audioSlot{&audio};
    ScopedSlot<AI::zeIAIManager> aiSlot{&ai};

    LightManager* lights = nullptr;
    zeIEventManager* world = nullptr;
    std::unique_ptr<Project::zeProject> project;
    // Borrowed from the project, and no longer valid once the project is reset.
    SceneRecord* scene = nullptr;
};

}  // namespace Zelta::testing::scenery
