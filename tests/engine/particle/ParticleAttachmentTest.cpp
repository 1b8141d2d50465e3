// What particles carry from their mesh part: child emitters, sounds and the ones a collision
// starts; and the limits on chains of children.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ParticleFixture.h"
#include "engine/audio/AudioManager.h"
#include "engine/audio/Sound.h"
#include "engine/audio/SoundElement.h"
#include "engine/audio/SoundInstance.h"
#include "engine/core/Delegate.h"
#include "engine/core/EventManager.h"
#include "engine/project/RawRecord.h"
#include "engine/project/SceneRecord.h"

namespace Zelta::testing {
namespace {

using Particle::zeParticleEmitter;
using Particle::zeParticleGroup;

class FakeSoundElement final : public zeElement, public Audio::zeISoundElement {
public:
    FakeSoundElement(const std::wstring& name, zeIGroup* group) : zeElement(name, group, {}, {}, {}, kUnitBox) {}
    int SetMinDistance(float d) override { return minDistance = d, 1; }
    int SetMaxDistance(float d) override { return maxDistance = d, 1; }
    int SetOffset(const Vec3& o) override { return offset = o, 1; }
    int SetLooping(std::int32_t l) override { return looping = l, 1; }
    int SetIgnoreDistance(std::int32_t i) override { return ignoreDistance = i, 1; }
    int SetAttachedNode(zeINode* node) override { return attached = node, 1; }
    float minDistance = 0, maxDistance = 0;
    Vec3 offset;
    std::int32_t looping = -1, ignoreDistance = -1;
    zeINode* attached = nullptr;
};

class FakeSoundGroup final : public zeGroup {
public:
    FakeSoundGroup(const std::wstring& name, zeIInstance* owner) : zeGroup(name, owner) {
        AdoptElement(std::make_unique<FakeSoundElement>(name + L" Element 0", this));
    }
};

class FakeSoundInstance final : public zeInstance, public Audio::zeISoundInstance {
public:
    explicit FakeSoundInstance(const std::wstring& name) : zeInstance(name, {1, 1, 1}, {0, 0, 0}, 1, {0, 0, 0}) {
        AdoptGroup(std::make_unique<FakeSoundGroup>(name + L" Group 0", this));
    }
    int Play() override { return ++plays; }
    int Stop() override { return 1; }
    int ReportInstance(std::uint32_t) override { return ++reports; }
    FakeSoundElement* Element() { return dynamic_cast<FakeSoundElement*>(GetGroup(0)->GetElement(0)); }
    int plays = 0, reports = 0;
};

class FakeSound final : public Audio::zeISound, public zeProcess {
public:
    explicit FakeSound(std::wstring name) { m_Name = std::move(name); }
    const std::wstring& GetName() const override { return m_Name; }
    std::int32_t GetInstanceCount() override { return static_cast<std::int32_t>(instances.size()); }
    zeIInstance* FindInstance(const std::wstring&) override { return nullptr; }
    zeIInstance* GetInstance(std::int32_t index) override { return instances[static_cast<std::size_t>(index)].get(); }
    zeIInstance* CreateInstance(const std::wstring& name, const Vec3&, const Vec3&, const Vec3&,
                                std::int32_t) override {
        return instances.emplace_back(std::make_unique<FakeSoundInstance>(name)).get();
    }
    int DeleteInstance(zeIInstance* instance) override {
        std::erase_if(instances, [&](const auto& i) { return i.get() == instance; });
        return 1;
    }
    std::vector<std::unique_ptr<FakeSoundInstance>> instances;
};

class FakeAudio final : public Audio::zeIAudioManager {
public:
    Audio::zeISound* FindSound(const std::wstring& name) override {
        for (auto& sound : sounds)
            if (sound->GetName() == name) return sound.get();
        return nullptr;
    }
    std::vector<std::unique_ptr<FakeSound>> sounds;
};

// Answers the pick event with a set result, as the quad tree's ray walk would.
struct PickAnswer : zeProcess {
    zePickResult result;
    zePickRay ray{};
    int asked = 0;
    void OnPick(std::uint32_t) {
        ++asked;
        ray = *::Zelta::Zelta::GetInstance()->GetPickRay();
        ::Zelta::Zelta::GetInstance()->SetPickResult(result);
    }
};

// The particle mesh's description is the scene's description 0; description 1 is the children's
// mesh, `childMesh`.
class ParticleAttachmentTest : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        scene = new SceneRecord();
        desc = new MeshDesc();
        desc->m_Scene = scene;
        desc->m_Mesh = &mesh;
        scene->meshDescs.push_back(desc);
        auto* childDesc = new MeshDesc();
        childDesc->m_Scene = scene;
        childDesc->m_Mesh = &childMesh;
        scene->meshDescs.push_back(childDesc);
        mesh.data.desc = desc;
        SetParts(1);
        zeServiceSlot<Audio::zeIAudioManager>::Register(&audio);
    }
    void TearDown() override {
        ParticleTest::TearDown();
        zeServiceSlot<Audio::zeIAudioManager>::Register(nullptr);
        ReleaseSceneRecord(scene);
    }
    void SetParts(int count) {
        desc->m_PartList.clear();
        for (int p = 0; p < count; ++p) desc->AddPart();
        mesh.data.parts = count;
    }
    MeshPart& Part(int p) { return *desc->m_PartList[static_cast<std::size_t>(p)]; }
    // A description of one-particle children drawn with `meshIndex`.
    std::int32_t AddDescription(std::int32_t meshIndex = 1, std::int32_t maxParticles = 1) {
        auto* d = new EmitterDescriptionRecord();
        d->m_ParticleMesh = meshIndex;
        d->m_MaxParticles = maxParticles;
        d->m_EmitLight = 0;
        scene->emitterDescriptions.push_back(d);
        return static_cast<std::int32_t>(scene->emitterDescriptions.size()) - 1;
    }
    static EmitterAttachment& Attach(MeshPart& part, std::int32_t description, std::int32_t startMode) {
        auto& a = *part.m_EmitterList.emplace_back(std::make_unique<EmitterAttachment>());
        a.m_EmitterDescription = description;
        a.m_StartMode = startMode;
        return a;
    }
    std::int32_t AddSound(const std::wstring& file) {
        scene->audioElements.push_back(new AudioDescriptionRecord());
        const auto index = static_cast<std::int32_t>(scene->audioElements.size()) - 1;
        scene->SetSoundFileName(index, file);
        return index;
    }
    static Particle::zeParticleManager& Manager() { return *Particle::zeParticleManager::GetInstance(); }

    SceneRecord* scene = nullptr;
    MeshDesc* desc = nullptr;
    ParticleMesh childMesh{L"child spark"};
    FakeAudio audio;
};

TEST_F(ParticleAttachmentTest, SlotsTakePartsInTurnAndTheirChildrenWaitInactive) {
    SetParts(3);
    record.m_MaxParticles = 4;
    const std::int32_t child = AddDescription();
    Attach(Part(0), child, 0);
    Attach(Part(2), child, 3);
    Attach(Part(2), child, 0);
    Attach(Part(1), child, 1);  // started by a collision only
    Attach(Part(1), child, 2);  // never by a particle
    Attach(Part(1), 7, 0);      // no such description
    zeParticleEmitter* e = Make();
    ASSERT_NE(e, nullptr);
    // Slots 0, 1, 2, 3 show parts 0, 1, 2, 0.
    const std::size_t expected[] = {1, 0, 2, 1};
    std::vector<std::wstring> names;
    for (int i = 0; i < 4; ++i) {
        const zeParticleGroup& slot = *e->GetParticleGroup(i);
        ASSERT_EQ(slot.attached.size(), expected[i]) << i;
        EXPECT_TRUE(slot.impact.empty());
        for (Particle::zeIParticleEmitter* c : slot.attached) {
            auto* made = dynamic_cast<zeParticleEmitter*>(c);
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(made->IsActive(), 0);
            EXPECT_EQ(made->GetParent(), e);
            EXPECT_EQ(made->GetLinkedNode(), slot.element);
            EXPECT_EQ(made->GetInstance()->GetName(), L"child spark Instance");
            const std::wstring prefix = slot.element->GetName() + L" # ";
            EXPECT_EQ(made->GetName().rfind(prefix, 0), 0u) << i;
            names.push_back(made->GetName());
        }
    }
    EXPECT_EQ(Manager().GetEmitterCount(), 5);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
    EXPECT_TRUE(sink.messages.empty());

    // Spawning a particle wakes the children of its slot only.
    e->Update(1.0f / 30.0f);
    EXPECT_EQ(e->GetParticleGroup(0)->attached[0]->IsActive(), 1);
    EXPECT_EQ(e->GetParticleGroup(2)->attached[0]->IsActive(), 0);
}

TEST_F(ParticleAttachmentTest, AMeshOfAnotherKindStopsTheListWithAMessage) {
    const std::int32_t child = AddDescription();
    scene->meshDescs[1]->m_Kind = MeshDesc::kBones;
    Attach(Part(0), child, 0);
    record.m_MaxParticles = 2;
    zeParticleEmitter* e = Make();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Manager().GetEmitterCount(), 1);
    EXPECT_EQ(sink.Texts(), (std::vector<std::wstring>{L"Mesh Not Found", L"Mesh Not Found"}));
}

// Descriptions that start each other are cut where one would start itself again; a chain of
// distinct ones stops eight levels down.
TEST_F(ParticleAttachmentTest, ChildChainsStopAtCyclesAndAtEightLevels) {
    struct Case {
        const char* what;
        int chain;     // descriptions in a row, each starting the next
        bool loop;     // the last starts the first again
        int emitters;  // made in all, the top one included
    };
    const Case cases[] = {
        {"a description starting itself", 1, true, 1},
        {"two starting each other", 2, true, 2},
        {"a chain of ten", 10, false, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReleaseSceneRecord(scene);
        scene = new SceneRecord();
        // Every description draws with a one-part mesh whose part starts the next description.
        std::vector<std::unique_ptr<ParticleMesh>> meshes;
        std::vector<std::int32_t> descriptions;
        for (int k = 0; k < c.chain; ++k) {
            auto* d = new MeshDesc();
            d->m_Scene = scene;
            d->AddPart();
            meshes.push_back(std::make_unique<ParticleMesh>(L"link " + std::to_wstring(k)));
            meshes.back()->data.desc = d;
            d->m_Mesh = meshes.back().get();
            scene->meshDescs.push_back(d);
            descriptions.push_back(AddDescription(k));
        }
        for (int k = 0; k < c.chain; ++k) {
            const int next = k + 1 < c.chain ? k + 1 : (c.loop ? 0 : -1);
            if (next >= 0)
                Attach(*scene->meshDescs[static_cast<std::size_t>(k)]->m_PartList[0],
                       descriptions[static_cast<std::size_t>(next)], 0);
        }
        auto* top = Manager().CreateEmitter(L"top", scene->emitterDescriptions[0], meshes[0].get(), linked, 0, -1, 1, 0,
                                            nullptr);
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(Manager().GetEmitterCount(), c.emitters);
        Manager().Reset();
        desc = nullptr;
    }
    // The last case's scene is the one the fixture releases.
}

TEST_F(ParticleAttachmentTest, EachSlotPlaysItsPartsSoundsAndAMissingSoundIsToldOnce) {
    auto& ring = *audio.sounds.emplace_back(std::make_unique<FakeSound>(L"Sounds\\ring.wav"));
    auto& quiet = *audio.sounds.emplace_back(std::make_unique<FakeSound>(L"Sounds\\quiet.wav"));
    SetParts(2);
    auto& a = *Part(0).m_AudioList.emplace_back(std::make_unique<AudioAttachment>());
    a.m_Sound = AddSound(L"Sounds\\ring.wav");
    a.m_MinDistance = 5;
    a.m_MaxDistance = 50;
    a.m_Offset = {1, 2, 3};
    a.m_Looping = 1;
    a.m_IgnoreDistance = 1;
    a.m_PlayOnEvent = 0;
    auto& missing = *Part(0).m_AudioList.emplace_back(std::make_unique<AudioAttachment>());
    missing.m_Sound = AddSound(L"Sounds\\gone.wav");
    auto& outside = *Part(1).m_AudioList.emplace_back(std::make_unique<AudioAttachment>());
    outside.m_Sound = 9;
    auto& later = *Part(1).m_AudioList.emplace_back(std::make_unique<AudioAttachment>());
    later.m_Sound = AddSound(L"Sounds\\quiet.wav");
    later.m_PlayOnEvent = 1;
    record.m_MaxParticles = 4;
    record.m_ParticlesPerBurst = 4;
    zeParticleEmitter* e = Make();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(sink.Texts(), std::vector<std::wstring>{L"Sound Not Found"});
    // Every slot is built: slots 0 and 2 ring, 1 and 3 carry the quiet one.
    ASSERT_EQ(ring.instances.size(), 2u);
    ASSERT_EQ(quiet.instances.size(), 2u);
    EXPECT_EQ(e->GetSoundInstanceCount(), 4);
    FakeSoundInstance& first = *ring.instances[0];
    EXPECT_EQ(first.GetName(), e->GetParticleGroup(0)->element->GetName() + L" Sounds\\ring.wav");
    EXPECT_EQ(ring.instances[1]->Element()->attached, e->GetParticleGroup(2)->element);
    const FakeSoundElement& element = *first.Element();
    EXPECT_EQ(element.minDistance, 5.0f);
    EXPECT_EQ(element.maxDistance, 50.0f);
    EXPECT_EQ(element.offset.z, 3.0f);
    EXPECT_EQ(element.looping, 1);
    EXPECT_EQ(element.ignoreDistance, 1);

    // A spawn plays the sounds whose flag is 0; the instance's update reports them all.
    e->Update(1.0f / 30.0f);
    EXPECT_EQ(first.plays, 1);
    EXPECT_EQ(ring.instances[1]->plays, 1);
    EXPECT_EQ(quiet.instances[0]->plays, 0);
    e->GetInstance()->GetEventManager()->Dispatch(ZE_EVENT_HOUSEKEEPING);
    e->GetInstance()->GetEventManager()->Dispatch(ZE_EVENT_UPDATE);
    EXPECT_EQ(first.reports, 1);
    EXPECT_EQ(quiet.instances[1]->reports, 1);

    Manager().DestroyEmitter(e);
    EXPECT_TRUE(ring.instances.empty());
    EXPECT_TRUE(quiet.instances.empty());
}

// A particle of a mesh whose part 0 has the collision flag asks the world's pick event along its
// step: kind 2 ends it; kind 1 on a particle of another emitter starts the hit part's collision
// attachments on that particle and this particle's own, then ends it.
TEST_F(ParticleAttachmentTest, APickedCollisionStartsImpactChildrenAndEndsTheParticle) {
    Part(0).m_CollisionFlags = 4;
    const std::int32_t child = AddDescription();
    scene->emitterDescriptions[static_cast<std::size_t>(child)]->m_BurstCount = 2;
    Attach(Part(0), child, 1);
    Attach(Part(0), child, 0);  // with the particle, not on a collision
    record.m_MaxParticles = 2;
    ::Zelta::Zelta::GetInstance();  // the pick state lives on the root
    zeEventManager world;
    PickAnswer answer;
    world.RegisterEvent(ZE_EVENT_PICK, zeDelegate::Make<&PickAnswer::OnPick>(&answer), &answer, 0, kUnlimitedLifetime,
                        0.0f, -1, true);
    world.Dispatch(ZE_EVENT_HOUSEKEEPING);

    // The hit: particle 1 of a second emitter of the same kind.
    zeParticleEmitter* target = Make(L"target", 0);
    zeParticleEmitter* e = Make(L"shooter");
    ASSERT_NE(target, nullptr);
    e->RegisterEvents(&world);
    const std::int32_t before = Manager().GetEmitterCount();

    answer.result = {};
    e->Update(1.0f / 30.0f);  // spawns
    e->Update(1.0f / 30.0f);  // moves: nothing hit
    EXPECT_GE(answer.asked, 1);
    EXPECT_EQ(Alive(*e), 1);
    const Vec3 from = answer.ray.start, to = answer.ray.end;
    EXPECT_NE(from.z, to.z);
    EXPECT_FLOAT_EQ(to.z, Element(*e, 0).GetElementPosition().z);

    answer.result.hit = 1;
    answer.result.object = &mesh;
    answer.result.instance = target->GetInstance();
    answer.result.element = target->GetParticleGroup(1)->element;
    answer.result.part = 0;
    answer.result.position = {0, 0, 0};
    e->Update(1.0f / 30.0f);
    EXPECT_EQ(Manager().GetEmitterCount(), before + 2);
    ASSERT_EQ(target->GetParticleGroup(1)->impact.size(), 1u);
    ASSERT_EQ(e->GetParticleGroup(0)->impact.size(), 1u);
    Particle::zeIParticleEmitter* started = e->GetParticleGroup(0)->impact[0];
    EXPECT_EQ(started->IsActive(), 1);
    EXPECT_EQ(started->GetParent(), e);
    EXPECT_EQ(target->GetParticleGroup(1)->impact[0]->GetParent(), target);
    // Its impact child runs on: the particle waits hidden for it.
    EXPECT_EQ(e->GetParticleGroup(0)->state, 2);
    EXPECT_EQ(Element(*e, 0).GetVisible(), 0);

    answer.result = {};
    answer.result.hit = 2;
    e->Update(0.25f);  // the next particle spawns in slot 1 and moves on the frame after
    e->Update(1.0f / 30.0f);
    // Ended without starting anything; it waits hidden for the child it was built with.
    EXPECT_EQ(e->GetParticleGroup(1)->state, 2);
    EXPECT_TRUE(e->GetParticleGroup(1)->impact.empty());
    EXPECT_EQ(Element(*e, 1).GetVisible(), 0);
    EXPECT_EQ(Manager().GetEmitterCount(), before + 2);
}

// A collision child is placed where the pick hit, in the frame of the element it links to; the
// "At Parent" placements put it at the centre of the hit mesh less the part's place instead.
TEST_F(ParticleAttachmentTest, CollisionChildrenArePlacedAtTheHitOrAtTheHitMeshsCentre) {
    struct Case {
        std::int32_t placement;
        Vec3 offset;
    };
    Part(0).m_CollisionFlags = 4;
    record.m_MaxParticles = 1;
    const std::int32_t child = AddDescription();
    EmitterDescriptionRecord& childRecord = *scene->emitterDescriptions[static_cast<std::size_t>(child)];
    childRecord.m_Position = {0, 0, 0};
    // The wall: one part placed at (1, 2, 3) in a mesh centred on the origin.
    ParticleMesh wallMesh{L"wall"};
    MeshDesc wallDesc;
    wallDesc.m_Scene = scene;
    wallDesc.m_Mesh = &wallMesh;
    wallDesc.AddPart().m_Offset = {1, 2, 3};
    Attach(*wallDesc.m_PartList[0], child, 1);
    wallMesh.data.desc = &wallDesc;
    // Its element stands at (10, 0, 0) facing +x; the hit lies 2 ahead of it and 1 up.
    zeInstance wall(L"wall Instance", Vec3(1, 1, 1), Vec3(0, 0, 0), 1, Vec3(10, 0, 0));
    zeIElement* wallElement = wall.CreateGroup(L"g")->CreateElement(L"wall element", {10, 0, 0}, {0, 0, 0}, kUnitBox,
                                                                    {0, 0, 0}, {1, 1, 1}, {0, 0, 0});
    wallElement->SetWorldPosition(10, 0, 0);
    wallElement->SetWorldDirection(1, 0, 0);
    wallElement->SetWorldUp(0, 1, 0);
    ::Zelta::Zelta::GetInstance();
    zeEventManager world;
    PickAnswer answer;
    world.RegisterEvent(ZE_EVENT_PICK, zeDelegate::Make<&PickAnswer::OnPick>(&answer), &answer, 0, kUnlimitedLifetime,
                        0.0f, -1, true);
    world.Dispatch(ZE_EVENT_HOUSEKEEPING);
    answer.result.hit = 1;
    answer.result.object = &wallMesh;
    answer.result.instance = &wall;
    answer.result.element = wallElement;
    answer.result.part = 0;
    answer.result.position = {12, 1, 0};
    int n = 0;
    for (const Case c : {Case{0, {0, 1, 2}}, Case{1, {-1, -2, -3}}}) {
        SCOPED_TRACE(c.placement);
        childRecord.m_Placement = c.placement;
        zeParticleEmitter* e = Make(L"shooter " + std::to_wstring(n++));
        e->RegisterEvents(&world);
        e->Update(1.0f / 30.0f);
        const std::int32_t before = Manager().GetEmitterCount();
        e->Update(1.0f / 30.0f);
        ASSERT_EQ(Manager().GetEmitterCount(), before + 1);
        auto* made = dynamic_cast<zeParticleEmitter*>(Manager().GetEmitter(before));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetLinkedNode(), wallElement);
        const Vec3 at = made->GetPlacementPosition();
        EXPECT_NEAR(at.x, c.offset.x, 1e-4f);
        EXPECT_NEAR(at.y, c.offset.y, 1e-4f);
        EXPECT_NEAR(at.z, c.offset.z, 1e-4f);
        Manager().DestroyEmitter(made);
        Manager().DestroyEmitter(e);
    }
}

}  // namespace
}  // namespace Zelta::testing
