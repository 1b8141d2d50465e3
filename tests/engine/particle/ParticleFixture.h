#pragma once
// Particle tests: a particle mesh whose instances are real scene-graph instances with one group
// of unit-box elements, an element that carries the emitter, a recording error sink, and the
// particle manager shut down after every test.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Element.h"
#include "engine/core/Entity.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshData.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/particle/ParticleEmitter.h"
#include "engine/particle/ParticleManager.h"
#include "engine/physics/Physics.h"
#include "engine/project/EmitterDescriptionRecord.h"
#include "engine/project/MeshDesc.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Random.h"

namespace Zelta::testing {

inline const BoundingBox kUnitBox{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};

// Mesh data of `parts` unit-box parts side by side along x, with an optional description.
class ParticleMeshData final : public Mesh::zeIMeshData, public Mesh::zeIMeshGroup {
public:
    const std::wstring& GetName() const override { return m_Name; }
    std::int32_t IsValid() const override { return 1; }
    std::int32_t GetPartCount() const override { return parts; }
    // Eight corners and twelve triangles describe one box, two triangles for each of its six
    // faces, whatever the part index.
    std::int32_t GetPartVertexCount(std::int32_t) const override { return 8; }
    std::int32_t GetPartTriangleCount(std::int32_t, std::int32_t) const override { return 12; }
    std::int32_t GetCopyCount() const override { return 1; }
    // Rebuilt from parts on each call, so a test may change parts at any time. With parts = 3 the
    // box runs from -0.5 to 2.5 along x, enclosing unit boxes centred at 0, 1 and 2. The pointer
    // refers to a member, so a later call can change what an earlier caller sees.
    const BoundingBox* GetBoundingBox() const override {
        m_Whole = {{-0.5f, -0.5f, -0.5f}, {static_cast<float>(parts) - 0.5f, 0.5f, 0.5f}};
        return &m_Whole;
    }
    // Every part shares this one box, placed around the part's own origin. Changing partBox does
    // not alter the whole box above, which assumes unit-sized parts.
    const BoundingBox* GetPartBoundingBox(std::int32_t) const override { return &partBox; }
    std::int32_t GetGridMode() const override { return 0; }
    std::int32_t GetCopiesX() const override { return 1; }
    std::int32_t GetCopiesY() const override { return 1; }
    std::int32_t GetSectionsX() const override { return 1; }
    std::int32_t GetSectionsY() const override { return 1; }
    const Vec3* GetPartCentre(std::int32_t) const override { return &m_Centre; }
    Vec3* GetPartPosition(Vec3* out, std::int32_t part) const override {
        *out = Vec3(static_cast<float>(part), 0, 0);
        return out;
    }
    int Update() override { return 1; }
    MeshDesc* GetMeshDescription() const override { return desc; }
    std::int32_t GetPartValue0(std::int32_t) const override { return 0; }
    int SetPartValue0(std::int32_t, std::int32_t) override { return 1; }
    float GetPartValue1(std::int32_t) const override { return 0; }
    int SetPartValue1(std::int32_t, float) override { return 1; }
    float GetPartValue2(std::int32_t) const override { return 0; }
    int SetPartValue2(std::int32_t, float) override { return 1; }
    std::int32_t GetListCount() const override { return 0; }
    int UpdateList() override { return 1; }
    void* GetListEntry(std::int32_t) const override { return nullptr; }
    int SetIntValue(std::int32_t) override { return 1; }
    std::int32_t GetIntValue() const override { return -1; }
    zeIMaterial* GetMaterial() override { return nullptr; }
    // One object plays both roles, group and data, so settings made on it show through either
    // interface.
    Mesh::zeIMeshData* GetMeshData() override { return this; }

    std::int32_t parts = 1;
    // Borrowed pointer, null unless a test sets it; this class never frees it.
    MeshDesc* desc = nullptr;
    BoundingBox partBox = kUnitBox;

private:
    std::wstring m_Name = L"particle data";
    Vec3 m_Centre{0, 0, 0};
    // Mutable because the const GetBoundingBox refills it.
    mutable BoundingBox m_Whole;
};

// A mesh entity whose instances hold `value` elements in group 0; its one mesh group is `data`.
class ParticleMesh final : public Mesh::zeIMesh {
public:
    explicit ParticleMesh(std::wstring name) : m_Name(std::move(name)) {}
    const std::wstring& GetName() const override { return m_Name; }
    float GetDrawDistance() override { return 0.0f; }
    int SetDrawDistance(float) override { return 1; }
    std::int32_t GetMeshGroupCount() override { return 1; }
    Mesh::zeIMeshGroup* GetMeshGroup(std::int32_t) override { return &data; }
    int IntersectRay(zeIInstance*) override { return 1; }
    std::int32_t GetInstanceCount() override { return static_cast<std::int32_t>(instances.size()); }
    // Searches in creation order, so the first of several instances with the same name wins.
    zeIInstance* FindInstance(const std::wstring& name) override {
        for (auto& i : instances)
            if (i->GetName() == name) return i.get();
        return nullptr;
    }
    zeIInstance* GetInstance(std::int32_t index) override {
        // The range is tested while the index is still signed; a negative index gives null instead
        // of becoming a huge size_t.
        return index >= 0 && index < GetInstanceCount() ? instances[static_cast<size_t>(index)].get() : nullptr;
    }
    zeIInstance* CreateInstance(const std::wstring& name, const Vec3& position, const Vec3& scale, const Vec3& rotation,
                                std::int32_t value) override {
        auto instance = std::make_unique<zeInstance>(name, scale, rotation, 1, position);
        zeIGroup* group = instance->CreateGroup(name + L" Group 0");
        // A value of 3 makes elements numbered 0 to 2; zero or less leaves the group empty.
        for (std::int32_t i = 0; i < value; ++i)
            group->CreateElement(name + L" Group 0 Element " + std::to_wstring(i), {0, 0, 0}, {0, 0, 0}, kUnitBox,
                                 {0, 0, 0}, {1, 1, 1}, {0, 0, 0});
        // The local pointer is null after the move, hence the return through back(). Growing the
        // vector moves only the owning pointers, so instance addresses handed out earlier stay
        // valid.
        instances.push_back(std::move(instance));
        return instances.back().get();
    }
    // Reports success but keeps the instance, so its pointer stays usable and GetInstanceCount
    // does not drop.
    int DeleteInstance(zeIInstance*) override { return 1; }

    std::vector<std::unique_ptr<zeInstance>> instances;
    ParticleMeshData data;

private:
    std::wstring m_Name;
};

// Records what the emitter asks of a rigid body.
class BodySpy final : public zeIPhysics {
public:
    Vec3 GetPosition() override { return position; }
    // The assignment binds tighter than the comma, so the value is stored first and 1 is returned.
    int SetPosition(float x, float y, float z) override { return position = {x, y, z}, 1; }
    Mat4 GetRotation() override { return rotation; }
    int SetRotation(const Mat4& r) override { return rotation = r, 1; }
    Vec3 GetLinearVelocity() override { return velocity; }
    int SetLinearVelocity(float x, float y, float z) override { return velocity = {x, y, z}, 1; }
    const Vec3* GetAngularVelocity() override { return &spin; }
    int SetAngularVelocity(float x, float y, float z) override { return spin = {x, y, z}, 1; }
    // Keeps only the latest force. AddForce, AddTorque and AddContact succeed without leaving a
    // trace here.
    int SetForce(float x, float y, float z) override { return force = {x, y, z}, 1; }
    int AddForce(float, float, float) override { return 1; }
    int AddTorque(float, float, float) override { return 1; }
    float GetMass() override { return 1.0f; }
    int AddContact(const Vec3&, const Vec3&, float, float, float, float, const Vec3&) override { return 1; }
    int SetPhysicsEnabled(int e) override { return enabled = e, 1; }

    Vec3 position{}, velocity{}, spin{}, force{};
    Mat4 rotation{};
    int enabled = 0;
};

class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed restarts the random sequence for each test, so results do not depend on
        // which tests ran before.
        sys::os::SRand(1);
        carrier = std::make_unique<zeInstance>(L"carrier", Vec3(1, 1, 1), Vec3(0, 0, 0), 1, Vec3(0, 0, 0));
        linked =
            carrier->CreateGroup(L"carrier Group 0")
                ->CreateElement(L"carrier Element", {0, 0, 0}, {0, 0, 0}, kUnitBox, {0, 0, 0}, {1, 1, 1}, {0, 0, 0});
        PlaceLinked({0, 0, 0}, {0, 0, 0});
    }
    void TearDown() override {
        // The manager goes first, while the element, mesh and record passed to its emitters still
        // exist; the latter two are members and outlive TearDown.
        if (auto* m = Particle::zeParticleManager::PeekInstance()) m->Shutdown();
        carrier.reset();
        if (auto* root = ::Zelta::Zelta::PeekInstance()) root->Shutdown();
    }
    // Where the carrying element stood the frame before and stands now.
    void PlaceLinked(Vec3 previous, Vec3 now) {
        // The collection values hold the earlier frame and the world values the current one. Both
        // get the same axes, so only position differs: previous (0,0,0) and now (3,0,0) give a
        // move of 3 along x without rotation.
        linked->SetCollectionPosition(previous.x, previous.y, previous.z);
        linked->SetCollectionDirection(0, 0, 1);
        linked->SetCollectionUp(0, 1, 0);
        linked->SetWorldPosition(now.x, now.y, now.z);
        linked->SetWorldDirection(0, 0, 1);
        linked->SetWorldUp(0, 1, 0);
    }
    Particle::zeParticleEmitter* Make(const std::wstring& name = L"smoke", std::uint8_t active = 1,
                                      std::int32_t oneShot = 0) {
        auto* manager = Particle::zeParticleManager::GetInstance();
        // Yields null if the manager returns null or another emitter type, so check the result
        // before using it.
        return dynamic_cast<Particle::zeParticleEmitter*>(
            manager->CreateEmitter(name, &record, &mesh, linked, oneShot, -1, active, 0, nullptr));
    }
    static int Alive(Particle::zeParticleEmitter& e) {
        int n = 0;
        // Walks every slot and tests only the kAlive bit, so other state flags do not affect the
        // count.
        for (std::int32_t i = 0; i < e.GetSlotCount(); ++i)
            if (e.GetParticleGroup(i)->state & Particle::zeParticleGroup::kAlive) ++n;
        return n;
    }
    // Does no checking: the index must name an existing slot whose element is set.
    static zeIElement& Element(Particle::zeParticleEmitter& e, int i) { return *e.GetParticleGroup(i)->element; }
    // With the default step, 30 frames advance the emitter by about one second.
    static void Run(Particle::zeParticleEmitter& e, int frames, float time = 1.0f / 30.0f) {
        for (int k = 0; k < frames; ++k) e.Update(time);
    }

    sys::os::RecordingErrorSink sink;
    // Must follow sink: members are built in declaration order and destroyed in reverse, so the
    // sink exists for the whole life of this scope.
    sys::os::ScopedErrorSink scopedSink{sink};
    EmitterDescriptionRecord record;
    ParticleMesh mesh{L"spark"};
    std::unique_ptr<zeInstance> carrier;
    zeIElement* linked = nullptr;
};

}  // namespace Zelta::testing
