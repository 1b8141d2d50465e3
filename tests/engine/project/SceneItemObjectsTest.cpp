// The engine objects of placed items: which items are made, where trees stand, what each element
// gets from its part (lights, emitters, bodies, controllers, sounds, animations), paths, obstacle
// marks and blips, children, joints, and the release of all of it, also after a failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "engine/core/Animation.h"
#include "engine/core/AnimationInstance.h"
#include "engine/light/LightMap.h"
#include "engine/light/Point.h"
#include "engine/project/EmitterDescriptionRecord.h"
#include "engine/project/SceneFollowPaths.h"
#include "engine/project/SceneNameLists.h"
#include "engine/proceduralgardens/BranchDescNode.h"
#include "engine/proceduralgardens/TreeDesc.h"
#include "tests/engine/project/SceneryFixture.h"

namespace Zelta::testing::scenery {
namespace {

using Project::ReleaseInstanceObjects;

// Shared helpers on top of SceneryTest, which supplies the scene, the project and the managers the
// tests inspect. The usual order is: add descriptions, populate them, hang lights, emitters,
// bodies or sounds on their parts, add an item, Place it, look into item.m_Objects, then Release
// it. Populating has to come before Place, because an item whose description has no entity is not
// made. Part attachments may be added after populating, since Place is what turns them into
// objects.
class SceneItemObjectsTest : public SceneryTest {
protected:
    // A populated static-mesh description whose instances hold `elements` elements.
    MeshDesc& StaticDesc(const std::wstring& name, int parts = 1, int elements = 1) {
        // The element count is filed under the description's name, so a second description given
        // the same name would overwrite the first one's count. It is stored before populating,
        // which is when a test expects the entity to exist.
        ElementCounts()[name] = elements;
        MeshDesc& desc = AddDesc(name, MeshDesc::kStaticMesh, parts);
        return desc;
    }
    // Passes each description together with its own index in the scene. Descriptions added after
    // this call stay without an entity, so call it once they have all been added, or populate
    // single ones directly as some tests do.
    void PopulateAll() {
        for (std::size_t i = 0; i < scene->meshDescs.size(); ++i)
            project->PopulateScenery(nullptr, scene, scene->meshDescs[i], static_cast<std::int32_t>(i));
    }
    // Gives null for a description that was never populated, and callers dereference the result
    // without a check, so populate first.
    zeIEntity* EntityOf(const MeshDesc& desc) { return desc.m_Mesh; }
    // The cast yields null when the manager's map is missing or of another type; the light test
    // asserts on that before it reads entries.
    Light::zeLightMap* LightMap() { return dynamic_cast<Light::zeLightMap*>(lights->GetLightMap()); }
    // Adds only the scene's record and returns its index, the value an AudioAttachment keeps in
    // m_Sound. The audio manager does not learn of the file here: a test that wants the sound
    // found must also call audio.Add with the same name, and the "Sound Not Found" case relies on
    // leaving that out.
    std::int32_t AddSound(const std::wstring& file) {
        scene->audioElements.push_back(new AudioDescriptionRecord());
        const auto index = static_cast<std::int32_t>(scene->audioElements.size()) - 1;
        scene->SetSoundFileName(index, file);
        return index;
    }
    // An emitter description drawing its particles with the scene's description `mesh`.
    std::int32_t AddEmitterDescription(std::int32_t mesh) {
        // The mesh index is stored unchecked, so a test can pass one that matches no description,
        // such as 42, to see the attachment skipped.
        auto* description = new EmitterDescriptionRecord();
        description->m_ParticleMesh = mesh;
        scene->emitterDescriptions.push_back(description);
        return static_cast<std::int32_t>(scene->emitterDescriptions.size()) - 1;
    }
    // The list owns the attachment through a unique_ptr, so the returned reference stays valid
    // when later attachments make the list grow. AddLight and AddAudio work the same way, and
    // tests keep such references while adding more.
    static EmitterAttachment& AddEmitter(MeshPart& part, std::int32_t description, std::int32_t startMode,
                                         const std::wstring& name) {
        auto& attachment = *part.m_EmitterList.emplace_back(std::make_unique<EmitterAttachment>());
        attachment.m_Name = name;
        attachment.m_EmitterDescription = description;
        attachment.m_StartMode = startMode;
        return attachment;
    }
    static zeSceneLight& AddLight(MeshPart& part) {
        return *part.m_LightList.emplace_back(std::make_unique<zeSceneLight>());
    }
    static AudioAttachment& AddAudio(MeshPart& part, std::int32_t sound) {
        auto& audio = *part.m_AudioList.emplace_back(std::make_unique<AudioAttachment>());
        audio.m_Sound = sound;
        return audio;
    }
    // Frames are ten apart starting at zero: Keys(3) gives 0, 10 and 20.
    static std::vector<AnimationKeyRecord> Keys(int count) {
        std::vector<AnimationKeyRecord> keys(static_cast<std::size_t>(count));
        for (int k = 0; k < count; ++k) keys[static_cast<std::size_t>(k)].m_Frame = 10 * k;
        return keys;
    }
    // Returns a copy of the first animation instance's targets, so a result does not change with a
    // later release. An animation without an instance also gives an empty list, so emptiness alone
    // does not prove that an instance exists.
    static std::vector<zeINode*> Targets(zeIAnimation* animation) {
        auto* playing = dynamic_cast<zeIAnimationInstance*>(animation->GetInstance(0));
        return playing ? *playing->GetTargets() : std::vector<zeINode*>{};
    }
};

TEST_F(SceneItemObjectsTest, OnlyEveryThirdFerrisItemIsMade) {
    MeshDesc& ferris = StaticDesc(L"FerrisLF_Car");
    PopulateAll();
    std::vector<bool> made;
    // Items are added and placed in step, so the third and the sixth, with indices 2 and 5, are
    // the ones made. Null is an ordinary answer here and not a failure: the other four items are
    // passed over, and the entity ends with two instances.
    for (int i = 0; i < 6; ++i) made.push_back(Place(AddItem(ferris, L"Car #" + std::to_wstring(i))) != nullptr);
    EXPECT_EQ(made, (std::vector<bool>{false, false, true, false, false, true}));
    EXPECT_EQ(EntityOf(ferris)->GetInstanceCount(), 2);
}

TEST_F(SceneItemObjectsTest, ItemsOfFilteredOrUnbuiltDescriptionsMakeNothing) {
    MeshDesc& rail = StaticDesc(L"RailAlpha");
    MeshDesc& unbuilt = StaticDesc(L"Unbuilt");
    MeshDesc& tuft = AddDesc(L"Tuft", MeshDesc::kBillboard);
    tuft.m_AutoInstancing = 1;  // bound to the terrain, and there is none
    project->PopulateScenery(nullptr, scene, &tuft, IndexOf(tuft));
    // An item that makes nothing still has its m_Objects record, with a null instance and no
    // elements. Code that walks items can therefore read the record without first asking whether
    // anything was made.
    for (MeshDesc* desc : {&rail, &unbuilt, &tuft}) {
        SceneItem& item = AddItem(*desc, desc->m_Name + L" #1");
        EXPECT_EQ(Place(item), nullptr);
        EXPECT_EQ(item.m_Objects->m_Instance, nullptr);
        EXPECT_TRUE(item.m_Objects->m_ElementObjects.empty());
    }
    EXPECT_TRUE(tree.nodes.empty());
}

// Without a terrain a tree stands at 60; the named trees rise by six times their trunk's height
// product, "LargeTree" two less. The item's stored place is left as it was, so building the world
// again puts the tree at the same height.
TEST_F(SceneItemObjectsTest, TreesStandOnTheirTrunksHeight) {
    auto* definition = new zeTreeDesc();
    definition->m_Root = new zeBranchDescNode();
    definition->m_Root->m_TrunkLength = 2.5f;
    definition->m_Root->m_RadiusRatio = 0.5f;  // product 1.25
    scene->treeDefinitions.push_back(definition);
    struct Case {
        const wchar_t* name;
        float y;
    };
    // The trunk product is 2.5 * 0.5 = 1.25 and six times that is 7.5, so the small and purple
    // trees stand at 67.5 and the large one at 65.5. The oak has the same trunk but not one of the
    // special names, and stays at 60.
    const Case cases[] = {
        {L"LargeTree", 60.0f + 7.5f - 2.0f}, {L"SmallTree", 67.5f}, {L"PurpleTree", 67.5f}, {L"OakTree", 60.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + std::wcslen(c.name)));
        MeshDesc& desc = AddDesc(c.name, MeshDesc::kVegetation);
        desc.m_TreeDefinition = 0;
        project->PopulateScenery(nullptr, scene, &desc, IndexOf(desc));
        // The item's own y of 3 differs from every expected height, which shows that y is replaced
        // and not added to: the oak stands at 60, not 63. The x and z of the item are kept.
        SceneItem& item = AddItem(desc, std::wstring(c.name) + L" #1", {5, 3, 7});
        // A rise written back into the item, or carried over from the first build, would show up
        // as a different height in the second round.
        for (int build = 0; build < 2; ++build) {
            zeIInstance* instance = Place(item);
            ASSERT_NE(instance, nullptr);
            EXPECT_EQ(instance->GetPosition(), (Vec3{5, c.y, 7}));
            EXPECT_EQ(Release(item), 1);
        }
        EXPECT_EQ(item.m_Position, (Vec3{5, 3, 7}));
    }
}

// Element e takes part e modulo the part count: its value pair and colour.
TEST_F(SceneItemObjectsTest, ElementsTakeTheirPartsInTurn) {
    // Two parts serve three elements: element 0 takes part 0, element 1 takes part 1, and element
    // 2 wraps round to part 0 because 2 % 2 is 0. That is why the third expected row below repeats
    // the first.
    MeshDesc& wheel = StaticDesc(L"Wheel", 2, 3);
    wheel.m_PartList[0]->m_Tiling = {1, 2};
    wheel.m_PartList[0]->m_Colour = {1, 0, 0, 1};
    wheel.m_PartList[1]->m_Tiling = {3, 4};
    wheel.m_PartList[1]->m_Colour = {0, 1, 0, 1};
    PopulateAll();
    SceneItem& item = AddItem(wheel, L"Wheel #1");
    zeIInstance* instance = Place(item);
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(item.m_Objects->m_ElementObjects.size(), 3u);
    const float pairs[3][2] = {{1, 2}, {3, 4}, {1, 2}};
    const Vec4 colours[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {1, 0, 0, 1}};
    for (int e = 0; e < 3; ++e) {
        float first = 0, second = 0;
        ElementOf(instance, e)->GetPair(first, second);
        EXPECT_EQ(first, pairs[e][0]) << e;
        EXPECT_EQ(second, pairs[e][1]) << e;
        EXPECT_EQ(*ElementOf(instance, e)->GetColour(), colours[e]) << e;
    }
    // Recorded: the description, the instance, and the item's record in the description's list.
    EXPECT_EQ(item.m_Objects->m_MeshDesc, &wheel);
    EXPECT_EQ(item.m_Objects->m_Instance, instance);
    // The description lists a bare pointer to the record that the item owns. The record has to be
    // taken off this list before the item goes, or the list would keep a dangling pointer.
    EXPECT_EQ(wheel.m_InstanceObjects, std::vector<zeInstanceObjects*>{item.m_Objects.get()});
    EXPECT_EQ(tree.nodes, std::vector<zeINode*>{instance});
    EXPECT_EQ(instance->GetMode(), SceneItem::kPlaced);
}

TEST_F(SceneItemObjectsTest, PartLightsGoOnTheLightMapAttachedToTheirElement) {
    MeshDesc& lamp = StaticDesc(L"Lamp", 1, 2);
    // The two lights differ in perObject: this one keeps the value 0 and the next is set to 1. The
    // checks below use that to tell them apart on the map, and to see that the flag is carried
    // over per light.
    zeSceneLight& painted = AddLight(*lamp.m_PartList[0]);
    painted.description.offset = {0, 5, 0};
    painted.description.direction = {0, 0, 1};
    painted.description.up = {0, 1, 0};
    painted.description.colour = {1.0f, 0.5f, 0.25f};
    painted.description.attenuation = {0.025f, 0.05f, 0};
    zeSceneLight& perObject = AddLight(*lamp.m_PartList[0]);
    perObject.description.perObject = 1;
    PopulateAll();
    SceneItem& item = AddItem(lamp, L"Lamp #1");
    zeIInstance* instance = Place(item);
    ASSERT_NE(instance, nullptr);

    // Two elements share the single part, and the part has two lights, so 2 * 2 = 4 lights are
    // made.
    ASSERT_EQ(lights->GetPointList().size(), 4u);
    Light::zeLightMap* map = LightMap();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->GetLightCount(), 4);
    for (int e = 0; e < 2; ++e) {
        const zeElementObject* record = ElementRecord(item, static_cast<std::size_t>(e));
        ASSERT_EQ(record->m_Lights.size(), 2u);
        // Entries are in element order, with a part's lights in list order inside each element.
        // Element 0 has entries 0 and 1, element 1 has 2 and 3, so 2 * e is the first light of
        // element e and 2 * e + 1 the second.
        const Light::zeLightEntry* entry = map->GetEntry(2 * e);
        // The map entry is keyed by the light object itself and tied to the element as its node.
        // The position is the light's offset as given in the part, so it is relative to that node.
        EXPECT_EQ(entry->key, record->m_Lights[0]);
        EXPECT_EQ(entry->node, ElementOf(instance, e));
        EXPECT_EQ(entry->position, (Vec3{0, 5, 0}));
        ASSERT_NE(entry->description, nullptr);
        EXPECT_EQ(entry->description->perObject, 0);
        EXPECT_EQ(entry->description->colour, (Vec3{1.0f, 0.5f, 0.25f}));
        EXPECT_EQ(map->GetEntry(2 * e + 1)->description->perObject, 1);
        // The description's colour has three components; the point light's fourth comes out as 1.
        EXPECT_EQ(record->m_Lights[0]->GetColour(), (Vec4{1.0f, 0.5f, 0.25f, 1.0f}));
        EXPECT_EQ(record->m_Lights[0]->GetAttenuation(), (Vec3{0.025f, 0.05f, 0}));
    }
    // The name ends in the serial and then the light's index in its part. Both elements of the
    // item share serial 0, so the last 1 picks the second light and "Element 1" picks the element.
    EXPECT_EQ(lights->FindPoint(L"Lamp #1 Group 0 Element 1 Light 0 1"), ElementRecord(item, 1)->m_Lights[1]);

    EXPECT_EQ(Release(item), 1);
    EXPECT_TRUE(lights->GetPointList().empty());
    // The map outlives the lights, so the pointer fetched before the release can still be asked
    // for its count.
    EXPECT_EQ(map->GetLightCount(), 0);
}

// Attachments started on a collision are left to the particles; those that never start by a
// particle begin inactive; out-of-range descriptions are skipped.
TEST_F(SceneItemObjectsTest, PartEmittersFollowTheirAttachments) {
    MeshDesc& fountain = StaticDesc(L"Fountain");
    MeshDesc& spark = StaticDesc(L"Spark");
    PopulateAll();
    const std::int32_t drops = AddEmitterDescription(IndexOf(spark));
    // Index 1 is a valid emitter description, but its mesh index 42 is outside the scene's
    // descriptions. That attachment is skipped without a message, unlike a mesh index that is in
    // range but has no entity, which stops the whole item.
    const std::int32_t lost = AddEmitterDescription(42);
    MeshPart& part = *fountain.m_PartList[0];
    // Five attachments lead to two emitters. Start mode 0 is made active and mode 2 is made
    // inactive, mode 1 is not made, and the last two fail on their indices: description 7 does not
    // exist, and "NoMesh" has no usable mesh.
    EmitterAttachment& spray = AddEmitter(part, drops, 0, L"Spray");
    spray.m_OneShot = 1;
    spray.m_InputTrigger = 1;
    AddEmitter(part, drops, 2, L"Held");
    AddEmitter(part, drops, 1, L"OnImpact");
    AddEmitter(part, 7, 0, L"Nowhere");
    AddEmitter(part, lost, 0, L"NoMesh");
    SceneItem& item = AddItem(fountain, L"Fountain #1");
    zeIInstance* instance = Place(item);
    ASSERT_NE(instance, nullptr);
    // A housekeeping pass on the world runs before registeredOn is read below. The body test does
    // the same, while the path test uses the instance's own event manager, because its paths are
    // registered there.
    world->Dispatch(ZE_EVENT_HOUSEKEEPING);

    ASSERT_EQ(particles.emitters.size(), 2u);
    const FakeEmitter& first = *particles.emitters[0];
    EXPECT_EQ(first.m_Made.name, L"Fountain #1 Group 0 Element 0 Spray 0");
    EXPECT_EQ(first.m_Made.description, scene->emitterDescriptions[0]);
    EXPECT_EQ(first.m_Made.mesh, spark.m_Mesh);
    EXPECT_EQ(first.m_Made.node, ElementOf(instance, 0));
    EXPECT_EQ(first.m_Made.oneShot, 1);
    EXPECT_EQ(first.m_Made.inputTrigger, 1);
    EXPECT_EQ(first.m_Made.active, 1);
    EXPECT_EQ(first.registeredOn, world);
    EXPECT_EQ(particles.emitters[1]->m_Made.name, L"Fountain #1 Group 0 Element 0 Held 0");
    EXPECT_EQ(particles.emitters[1]->m_Made.active, 0);
    EXPECT_EQ(ElementRecord(item, 0)->m_Emitters.size(), 2u);

    // Release stops them, and any other emitter the element carries.
    FakeEmitter* stray = dynamic_cast<FakeEmitter*>(particles.CreateEmitter(
        L"Stray", scene->emitterDescriptions[0], spark.m_Mesh, ElementOf(instance, 0), 0, 0, 1, 0, nullptr));
    EXPECT_EQ(Release(item), 1);
    // At least one and not exactly one, because an emitter that the record holds is stopped twice:
    // once through the record and once through the manager's search by element.
    for (const auto& emitter : particles.emitters) EXPECT_GE(emitter->stops, 1) << emitter->GetName();
    // The stray emitter was made straight through the manager and is in no record, so it is
    // reached just once, by way of the element it sits on.
    EXPECT_EQ(stray->stops, 1);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// Boxes are sized by the element's box times its scale; 101 stands still, 102 and 103 move;
// cylinders and meshes start disabled; the part's gravity switch turns gravity off.
TEST_F(SceneItemObjectsTest, PartBodiesByPhysicsKind) {
    struct Case {
        float kind;
        std::uint8_t gravity;
        const wchar_t* shape;
        const wchar_t* name;
        Vec3 size;
        float mass;
        std::uint8_t dynamic;
        int enabled;
        std::uint32_t category, collide;
    };
    // With the scale of 2, 1, 1 set below, a box of 4, 4, 6 means that the element's own box
    // measures 2, 4, 6: only x is doubled. The part's mass of 5 reaches the boxes, while cylinder
    // and mesh bodies show a mass of 1. The last row, kind 100, has no shape because that kind
    // makes no body.
    const Case cases[] = {
        {101, 1, L"box", L"PhysicsBox", {4, 4, 6}, 5, 0, 1, 1, 2},
        {102, 1, L"box", L"PhysicsBox", {4, 4, 6}, 5, 1, 1, 1, 2},
        {103, 0, L"box", L"PhysicsBox", {4, 4, 6}, 5, 1, 1, 1, 2},
        {104, 1, L"cylinder", L"PhysicsCylinder", {4, 4, 0}, 1, 0, 0, 0, 0},
        {105, 0, L"mesh", L"PhysicsMesh", {0, 0, 0}, 1, 0, 0, 0, 0},
        {100, 1, nullptr, nullptr, {}, 0, 0, 0, 0, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        const std::wstring name = L"Crate" + std::to_wstring(n++);
        MeshDesc& desc = StaticDesc(name);
        MeshPart& part = *desc.m_PartList[0];
        // Despite its name m_Weight selects the kind of body; the mass comes from m_Mass. It is a
        // float, compared with whole numbers such as 102.
        part.m_Weight = c.kind;
        part.m_Mass = 5;
        part.m_Gravity = c.gravity;
        // One triangle, three vertices and three indices, gives the mesh body of kind 105
        // something to be built from. It is filled in before populating.
        part.m_Levels[0].vertices.resize(3);
        part.m_Levels[0].indices = {0, 1, 2};
        project->PopulateScenery(nullptr, scene, &desc, IndexOf(desc));
        SceneItem& item = AddItem(desc, name + L" #1");
        item.m_Scale = {2, 1, 1};
        item.m_Value244 = 17;
        zeIInstance* instance = Place(item);
        ASSERT_NE(instance, nullptr);
        world->Dispatch(ZE_EVENT_HOUSEKEEPING);
        const zeElementObject* record = ElementRecord(item, 0);
        // A kind without a body leaves the list empty. The rest of the loop reads the body, so
        // this row stops here and leaves its item placed.
        if (!c.shape) {
            EXPECT_TRUE(record->m_Physics.empty());
            continue;
        }
        ASSERT_EQ(record->m_Physics.size(), 1u);
        // The body's record is read before the release, since the physics list is empty
        // afterwards.
        const BodyRecord* body = PhysicsFake::RecordOf(record->m_Physics[0]);
        ASSERT_NE(body, nullptr);
        zeIElement* element = ElementOf(instance, 0);
        EXPECT_EQ(body->kind, c.shape);
        EXPECT_EQ(body->name, name + L" #1 " + c.name + L" 0 0");
        EXPECT_EQ(body->size, c.size);
        EXPECT_EQ(body->mass, c.mass);
        EXPECT_EQ(body->dynamic, c.dynamic);
        EXPECT_EQ(body->node, element);
        EXPECT_EQ(body->enabled, c.enabled);
        EXPECT_EQ(body->gravity, c.gravity ? 1 : 0);
        EXPECT_EQ(body->category, c.category);
        EXPECT_EQ(body->collide, c.collide);
        EXPECT_EQ(body->position, *element->GetWorldPosition());
        EXPECT_EQ(body->registeredOn, world);
        if (c.kind == 105) {
            EXPECT_EQ(body->vertexCount, 3);
            EXPECT_EQ(body->indexCount, 3);
        }
        // The packet is how a collision finds its way back to the item: it carries the item's
        // value 17. It also points at the element record's own emitter list, as the address
        // comparison shows, so emitters added to the record later are seen through it, and the
        // record has to live as long as the packet is used.
        const Physics::zeCollisionPacket* packet = record->m_Physics[0]->GetCollisionPacket();
        EXPECT_EQ(packet->itemValue, 17);
        EXPECT_EQ(packet->emitters, &record->m_Emitters);
        EXPECT_EQ(Release(item), 1);
        EXPECT_TRUE(physics.bodies.empty());
    }
}

// A box gets a hover-tank controller when its item's mode is 2 and its description's physics kind
// is 102.
TEST_F(SceneItemObjectsTest, AHoverTankDrivesTheBoxOfAModeTwoItem) {
    struct Case {
        std::int32_t mode, descKind;
        float partKind;
        bool controller;
    };
    // Each later row changes one thing from the first. A part of kind 101 still gets its
    // controller, as it is a box too and the description's kind decides. Item mode 3 or
    // description kind 101 rules it out, and so does part kind 104, because a cylinder is not a
    // box.
    const Case cases[] = {
        {2, 102, 102, true}, {2, 102, 101, true}, {3, 102, 102, false}, {2, 101, 102, false}, {2, 102, 104, false}};
    // A pointer to the manager's live list, so the same variable shows the controller arriving
    // with Place and leaving with Release.
    auto* controllers = Input::zeInputManager::PeekInstance()->GetControllerList();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        const std::wstring name = L"Tank" + std::to_wstring(n++);
        MeshDesc& desc = StaticDesc(name);
        desc.m_Value852 = c.descKind;
        desc.m_PartList[0]->m_Weight = c.partKind;
        project->PopulateScenery(nullptr, scene, &desc, IndexOf(desc));
        SceneItem& item = AddItem(desc, name + L" #1");
        item.m_Kind = c.mode;
        ASSERT_NE(Place(item), nullptr);
        const zeElementObject* record = ElementRecord(item, 0);
        ASSERT_EQ(record->m_Controllers.size(), c.controller ? 1u : 0u);
        ASSERT_EQ(controllers->size(), c.controller ? 1u : 0u);
        if (c.controller) {
            // The counter has already moved on to the next serial once the controller is named, so
            // the one in use is one less. The name is built from the description's name, without
            // the item's " #1".
            EXPECT_EQ(record->m_Controllers[0]->GetName(),
                      name + L" HoverTankController " + std::to_wstring(GetSceneryCounters().controllerSerial - 1));
        }
        EXPECT_EQ(Release(item), 1);
        EXPECT_TRUE(controllers->empty());
    }
}

TEST_F(SceneItemObjectsTest, PartSoundsPlayOnTheirElementWithTheReferencesSettings) {
    MeshDesc& bell = StaticDesc(L"Bell");
    PopulateAll();
    // The file has to be known in two places: here in the audio manager, and through AddSound in
    // the scene's records. The attachment's index leads to the record, and the file name in it
    // leads to the sound.
    FakeSound* ring = audio.Add(L"Sounds\\ring.wav");
    FakeSound* hum = audio.Add(L"Sounds\\hum.wav");
    const std::int32_t ringIndex = AddSound(L"Sounds\\ring.wav");
    const std::int32_t humIndex = AddSound(L"Sounds\\hum.wav");
    MeshPart& part = *bell.m_PartList[0];
    AudioAttachment& startup = AddAudio(part, ringIndex);
    startup.m_MinDistance = 5;
    startup.m_MaxDistance = 50;
    startup.m_Offset = {1, 2, 3};
    startup.m_Looping = 1;
    startup.m_IgnoreDistance = 1;
    AddAudio(part, humIndex).m_PlayOnEvent = 1;  // waits for its trigger
    AddAudio(part, 9);                           // no such sound record
    SceneItem& item = AddItem(bell, L"Bell #1");
    zeIInstance* instance = Place(item);
    ASSERT_NE(instance, nullptr);

    const zeElementObject* record = ElementRecord(item, 0);
    // The attachment with index 9 has no record in the scene and leaves no entry, without stopping
    // the item. The two lists run in parallel: the instance at position i belongs to the sound at
    // position i.
    ASSERT_EQ(record->m_Sounds, (std::vector<Audio::zeISound*>{ring, hum}));
    ASSERT_EQ(record->m_SoundInstances.size(), 2u);
    auto* ringing = dynamic_cast<FakeSoundInstance*>(record->m_SoundInstances[0]);
    auto* humming = dynamic_cast<FakeSoundInstance*>(record->m_SoundInstances[1]);
    ASSERT_TRUE(ringing && humming);
    EXPECT_EQ(ringing->GetName(), L"Bell #1 Group 0 Element 0 Sound 0 0");
    EXPECT_EQ(*ringing->GetScale(), (Vec3{1, 1, 1}));
    const FakeSoundElement* element = ringing->Element();
    EXPECT_EQ(element->minDistance, 5.0f);
    EXPECT_EQ(element->maxDistance, 50.0f);
    EXPECT_EQ(element->offset, (Vec3{1, 2, 3}));
    EXPECT_EQ(element->looping, 1);
    EXPECT_EQ(element->ignoreDistance, 1);
    EXPECT_EQ(element->attached, ElementOf(instance, 0));
    // Placing the item starts the first sound once. The one that waits for an event has its
    // instance made all the same, so that it is ready, but is not played.
    EXPECT_EQ(ringing->plays, 1);
    EXPECT_EQ(humming->plays, 0);
    // Each world update reports the instances to their sounds.
    world->Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    world->Dispatch(ZE_EVENT_UPDATE);
    // Both kinds of update event count, one report for each dispatch. The silent instance is
    // reported as well, so reporting does not depend on playing.
    EXPECT_EQ(ringing->reports, 2);
    EXPECT_EQ(humming->reports, 2);

    EXPECT_EQ(Release(item), 1);
    EXPECT_EQ(ring->GetInstanceCount(), 0);
    EXPECT_EQ(hum->GetInstanceCount(), 0);
    world->Dispatch(ZE_EVENT_UPDATE);  // nothing left to report
}

// A missing particle mesh or sound stops the item with a message, and everything made for it so
// far goes with it: nothing is left that no record would release.
TEST_F(SceneItemObjectsTest, AMissingMeshOrSoundReleasesEverythingMadeForTheItem) {
    struct Case {
        bool sound;
        const wchar_t* message;
    };
    // The first row fails on an emitter whose mesh description has no entity, the second on a
    // sound whose file the audio manager does not know.
    const Case cases[] = {{false, L"Mesh Not Found"}, {true, L"Sound Not Found"}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        sink.Clear();
        const std::wstring name = L"Stall" + std::to_wstring(n++);
        MeshDesc& stall = StaticDesc(name, 1, 2);
        MeshDesc& unbuilt = StaticDesc(name + L" Particle");  // never populated: no entity
        // Populates the stall alone, leaving the particle description without an entity. Its index
        // is still valid, so the emitter is not simply skipped as an out-of-range one would be.
        project->PopulateScenery(nullptr, scene, &stall, IndexOf(stall));
        stall.m_Keyframes = Keys(2);
        stall.m_IncludeInObjectMap = 1;
        MeshPart& part = *stall.m_PartList[0];
        // The light, the body, the keyframes, the obstacle mark and the radar mode give the item
        // several kinds of object, so that the checks below can tell whether any of them stays
        // behind after the failure.
        AddLight(part);
        part.m_Weight = 102;
        // AddSound writes the scene record, and audio.Add is deliberately not called, so the
        // lookup by file name fails.
        if (c.sound)
            AddAudio(part, AddSound(L"Sounds\\" + name + L".wav"));
        else
            AddEmitter(part, AddEmitterDescription(IndexOf(unbuilt)), 0, L"Smoke");
        SceneItem& item = AddItem(stall, name + L" #1");
        item.m_Kind = 1;
        RadarFake radar;
        project->SetRadar(&radar, nullptr);

        EXPECT_EQ(Place(item), nullptr);
        // Exactly one message, although the stall has two elements with the same faulty part: the
        // item stops at the first failure and does not go on to the second element.
        EXPECT_EQ(Errors(), std::vector<std::wstring>{c.message});
        EXPECT_EQ(sink.messages[0].caption, L"Zelta Error");
        EXPECT_EQ(EntityOf(stall)->GetInstanceCount(), 0);
        EXPECT_EQ(item.m_Objects->m_Instance, nullptr);
        EXPECT_EQ(item.m_Objects->m_MeshDesc, nullptr);
        EXPECT_TRUE(item.m_Objects->m_ElementObjects.empty());
        EXPECT_TRUE(stall.m_InstanceObjects.empty());
        EXPECT_TRUE(lights->GetPointList().empty());
        EXPECT_TRUE(physics.bodies.empty());
        EXPECT_TRUE(radar.blips.empty());
        EXPECT_TRUE(tree.nodes.empty());
        // The animation belongs to the description and stays for later items. What the failure
        // takes back is the instance's place among its targets.
        ASSERT_NE(stall.m_Animation, nullptr);
        EXPECT_TRUE(Targets(stall.m_Animation).empty());
        // Two calls reach the obstacle map: the mark that was set for the item and the one that
        // clears it again.
        ASSERT_EQ(ai.marks.size(), 2u);
        EXPECT_EQ(ai.marks.back().clear, 1);
        // The list of calls is emptied so that the next row again counts exactly two.
        ai.marks.clear();
        // The radar is a local of the loop body, so the project must let go of it before it is
        // destroyed.
        project->SetRadar(nullptr, nullptr);
    }
}

// The description's animation is made once and drives every later instance; a part's animation
// drives the part's elements. Releasing an item takes its nodes off the targets.
TEST_F(SceneItemObjectsTest, AnimationsAreSharedByTheDescriptionsInstances) {
    MeshDesc& swing = StaticDesc(L"Swing", 1, 2);
    swing.m_Keyframes = Keys(3);
    swing.m_AnimationEnd = 30;
    swing.m_PartList[0]->m_Keyframes = Keys(2);
    swing.m_PartList[0]->m_AnimationEnd = 20;
    PopulateAll();
    SceneItem& first = AddItem(swing, L"Swing #1");
    SceneItem& second = AddItem(swing, L"Swing #2");
    zeIInstance* a = Place(first);
    zeIInstance* b = Place(second);
    ASSERT_TRUE(a && b);

    zeIAnimation* animation = swing.m_Animation;
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation, GetZelta()->FindAnimation(L"Swing Animation"));
    EXPECT_EQ(animation->GetKeyframeCount(), 3);
    // Two placed items still share one animation instance. Placing the second adds a target to it,
    // in the order of placing, and does not start another.
    EXPECT_EQ(animation->GetInstanceCount(), 1);
    EXPECT_EQ(animation->GetInstance(0)->GetName(), L"Animation Instance");
    EXPECT_EQ(dynamic_cast<zeIAnimationInstance*>(animation->GetInstance(0))->GetEndTime(), 30);
    EXPECT_EQ(Targets(animation), (std::vector<zeINode*>{a, b}));
    zeIAnimation* partAnimation = swing.m_PartList[0]->m_Animation;
    ASSERT_NE(partAnimation, nullptr);
    EXPECT_EQ(partAnimation->GetName(), L"Swing Part # 0 Animation");
    EXPECT_EQ(partAnimation->GetKeyframeCount(), 2);
    // The description has a single part, so that part's animation drives both elements of both
    // items, four targets in all.
    EXPECT_EQ(Targets(partAnimation),
              (std::vector<zeINode*>{ElementOf(a, 0), ElementOf(a, 1), ElementOf(b, 0), ElementOf(b, 1)}));
    // The project lists every object it created. One entry each for the description's and the
    // part's animation, after two placements, shows that the second item made none of its own.
    const std::vector<void*>& created = *project->GetObjectList();
    EXPECT_EQ(created, (std::vector<void*>{animation, partAnimation}));

    EXPECT_EQ(Release(first), 1);
    // Only the released item's nodes are gone; the shared animation goes on driving the other
    // item.
    EXPECT_EQ(Targets(animation), std::vector<zeINode*>{b});
    EXPECT_EQ(Targets(partAnimation), (std::vector<zeINode*>{ElementOf(b, 0), ElementOf(b, 1)}));
}

// A description lists its placed items' objects; one released from the middle leaves the others
// listed, the one moved into its place among them, and taking it off again changes nothing.
TEST_F(SceneItemObjectsTest, ItemsReleasedFromTheMiddleLeaveTheOthersListed) {
    MeshDesc& bench = StaticDesc(L"Bench");
    PopulateAll();
    std::vector<SceneItem*> items;
    for (int i = 0; i < 4; ++i) {
        items.push_back(&AddItem(bench, L"Bench #" + std::to_wstring(i)));
        ASSERT_NE(Place(*items.back()), nullptr);
    }
    // Removal fills the gap with the last entry: 0, 1, 2, 3 becomes 0, 3, 2. Item 3 must therefore
    // know its new position, because releasing it next by the old one would miss it or hit another
    // record.
    EXPECT_EQ(Release(*items[1]), 1);
    EXPECT_EQ(Release(*items[3]), 1);  // the one moved into the place of the second
    // This record is no longer listed. A position left over in it must not be used again, or one
    // of the two remaining items would be dropped.
    bench.RemoveInstanceObjects(items[3]->m_Objects.get());  // as deleting the item does again
    std::vector<zeInstanceObjects*> listed = bench.m_InstanceObjects;
    // Filling gaps from the end does not keep the order of placing, so both lists are sorted and
    // compared as sets.
    std::sort(listed.begin(), listed.end());
    std::vector<zeInstanceObjects*> expected{items[0]->m_Objects.get(), items[2]->m_Objects.get()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(Release(*items[0]), 1);
    EXPECT_EQ(bench.m_InstanceObjects, std::vector<zeInstanceObjects*>{items[2]->m_Objects.get()});
}

TEST_F(SceneItemObjectsTest, PathsObstaclesAndBlips) {
    MeshDesc& robot = StaticDesc(L"Robot");
    robot.m_IncludeInObjectMap = 1;
    MeshDesc& crate = StaticDesc(L"Crate");
    PopulateAll();
    int settingsA = 0, settingsB = 0;
    // The settings are plain integers because the test compares nothing but their addresses.
    scene->followPaths = {&settingsA, &settingsB};
    RadarFake radar;
    project->SetRadar(&radar, nullptr);
    SceneItem& walker = AddItem(robot, L"Robot #1");
    walker.m_Kind = 1;
    // Index 1 gives the second settings and 0 the first, in the order the item lists them. Index 5
    // is past the end and -1 is below the range, so both are passed over and two paths remain.
    walker.m_FollowPaths = {1, 5, -1, 0};
    SceneItem& box = AddItem(crate, L"Crate #1");
    zeIInstance* instance = Place(walker);
    ASSERT_NE(instance, nullptr);
    // The crate is placed as a contrast: its description is not flagged for the object map and its
    // item has no radar mode set, so the single mark and the single blip below belong to the
    // walker.
    ASSERT_NE(Place(box), nullptr);
    // The paths register on the instance's own event manager and not on the world's, so that is
    // the one to run before registeredOn is checked.
    dynamic_cast<zeEventManager*>(instance)->Dispatch(ZE_EVENT_HOUSEKEEPING);

    ASSERT_EQ(ai.paths.size(), 2u);
    EXPECT_EQ(ai.paths[0]->GetName(), L"Robot #1 FollowPath 1");
    EXPECT_EQ(ai.paths[0]->settings, &settingsB);
    EXPECT_EQ(ai.paths[0]->node, instance);
    EXPECT_EQ(ai.paths[0]->registeredOn, instance->GetEventManager());
    EXPECT_EQ(ai.paths[1]->settings, &settingsA);
    ASSERT_EQ(ai.marks.size(), 1u);
    EXPECT_EQ(ai.marks[0].instance, instance);
    EXPECT_EQ(ai.marks[0].key, 201);
    EXPECT_EQ(ai.marks[0].clear, 0);
    EXPECT_EQ(radar.blips, std::vector<zeIInstance*>{instance});

    // Nothing holds the instance once it goes.
    EXPECT_EQ(Release(walker), 1);
    EXPECT_TRUE(ai.paths.empty());
    ASSERT_EQ(ai.marks.size(), 2u);
    // Clearing uses the same key as setting did, so the two calls refer to the same mark.
    EXPECT_EQ(ai.marks[1].key, 201);
    EXPECT_EQ(ai.marks[1].clear, 1);
    EXPECT_TRUE(radar.blips.empty());
    project->SetRadar(nullptr, nullptr);
}

// An item that names no paths of its own follows its description's AI processes: the walker's
// behaviour, which the scene keeps index for index with its processes; a process of another kind
// moves nothing.
TEST_F(SceneItemObjectsTest, AnItemWalksWhenItsDescriptionTakesTheScenesWalker) {
    auto* other = new SceneKindedItem();
    const std::int32_t kind = 103;
    // The kind is a number inside a raw block of bytes, so it is copied in at its offset; memcpy
    // does this without any demand on alignment. Being first in the scene, this item takes index 0
    // and pushes the walker to index 1, which shows that the lists are kept by index.
    std::memcpy(other->head.bytes.data() + SceneKindedItem::kKindOffset, &kind, sizeof kind);
    scene->kindedItems.push_back(other);
    // Returns the walker's index and adds one when the scene has none. The second call below finds
    // the first one's work and returns the same index.
    const std::int32_t walker = EnsureWalkerProcess(*scene);
    ASSERT_EQ(walker, 1);
    EXPECT_EQ(EnsureWalkerProcess(*scene), walker) << "one walker a scene";
    // The process of another kind still fills its slot, with an empty name and null settings.
    // Without these placeholders the walker's name and settings would slip to index 0 and no
    // longer match its process.
    ASSERT_EQ(scene->aiProcessNames, (std::vector<std::wstring>{L"", L"Walker"}));
    ASSERT_EQ(scene->followPaths.size(), 2u);
    EXPECT_EQ(scene->followPaths[0], nullptr);
    void* const settings = scene->followPaths[1];
    ASSERT_NE(settings, nullptr);

    MeshDesc& robot = StaticDesc(L"Robot");
    // Process 0 has null settings and so yields no path, while the walker yields one. The robot
    // item itself names no paths, so the description's list is used.
    robot.m_AIProcessList = {0, walker};
    MeshDesc& crate = StaticDesc(L"Crate");
    PopulateAll();
    SceneItem& strolling = AddItem(robot, L"Robot #1");
    SceneItem& standing = AddItem(crate, L"Crate #1");
    zeIInstance* instance = Place(strolling);
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(Place(standing), nullptr);
    ASSERT_EQ(ai.paths.size(), 1u);
    EXPECT_EQ(ai.paths[0]->settings, settings);
    EXPECT_EQ(ai.paths[0]->node, instance);

    // Names filled again keep the settings the entity reads.
    FillSceneNameLists(*scene);
    EXPECT_EQ(scene->followPaths[1], settings);
    EXPECT_EQ(Release(strolling), 1);
    EXPECT_TRUE(ai.paths.empty());
}

// A tree's leaf cluster makes no instance of its own and shares the tree's entity; a static mesh
// hung on a tree takes its child offsets, spread by 1.025 on x and z for that instance only.
TEST_F(SceneItemObjectsTest, ChildrenOfATree) {
    scene->treeDefinitions.push_back(new zeTreeDesc());
    MeshDesc& palm = AddDesc(L"Palm", MeshDesc::kVegetation);
    palm.m_TreeDefinition = 0;
    MeshDesc& leaves = AddDesc(L"Palm Leaves", MeshDesc::kVegetationBillboard);
    MeshDesc& coconut = StaticDesc(L"Coconut");
    // The first entry is the child's offset from its parent and the second its scale. A scale of 2
    // spread by 1.025 gives 2.05 on x and z, and y stays 2.
    coconut.m_Placement912 = {Vec3{0, 5, 0}, Vec3{2, 2, 2}, Vec3{0, 0, 0}};
    palm.m_ChildList = {IndexOf(leaves), IndexOf(coconut)};
    PopulateAll();
    SceneItem& item = AddItem(palm, L"Palm #1");

    // If the spread were written into the description, the second build would start from 2.05 and
    // come out at about 2.10. Expecting the same 2.05 in both rounds rules that out.
    for (int build = 0; build < 2; ++build) {
        SCOPED_TRACE(build);
        zeIInstance* instance = Place(item);
        ASSERT_NE(instance, nullptr);
        // Child records follow the order of the child list, leaves first and coconut second. The
        // leaf cluster has a record as well, though no instance, so the positions still match.
        ASSERT_EQ(item.m_Objects->m_Children.size(), 2u);
        const zeInstanceObjects& leafRecord = *item.m_Objects->m_Children[0];
        EXPECT_EQ(leafRecord.m_MeshDesc, &leaves);
        EXPECT_EQ(leafRecord.m_Instance, nullptr);
        EXPECT_EQ(leaves.m_Mesh, palm.m_Mesh);
        const zeInstanceObjects& nutRecord = *item.m_Objects->m_Children[1];
        zeIInstance* nut = nutRecord.m_Instance;
        ASSERT_NE(nut, nullptr);
        // The child serial goes up with each child made and holds the last one used, so the name
        // is compared with the counter as it stands. The controller serial differs: there the last
        // one used is one less.
        EXPECT_EQ(nut->GetName(), L"Palm #1 Child " + std::to_wstring(GetSceneryCounters().childSerial));
        EXPECT_EQ(nut->GetParent(), instance);
        EXPECT_EQ(instance->GetChildInstance(0), nut);
        EXPECT_EQ(*nut->GetScale(), (Vec3{2.05f, 2, 2.05f}));
        EXPECT_EQ(*nut->GetInitialScale(), (Vec3{2.05f, 2, 2.05f}));
        EXPECT_EQ(*nut->GetInitialPosition(), (Vec3{0, 5, 0}));
        EXPECT_EQ(coconut.m_Placement912[1], (Vec3{2, 2, 2}));
        EXPECT_EQ(coconut.m_InstanceObjects, std::vector<zeInstanceObjects*>{item.m_Objects->m_Children[1]});
        // One instance, although the leaves use this entity too: sharing the entity does not add
        // an instance to it.
        EXPECT_EQ(EntityOf(palm)->GetInstanceCount(), 1);
        EXPECT_EQ(EntityOf(coconut)->GetInstanceCount(), 1);
        EXPECT_EQ(Release(item), 1);
        EXPECT_TRUE(item.m_Objects->m_Children.empty());
        EXPECT_EQ(EntityOf(palm)->GetInstanceCount(), 0);
        EXPECT_EQ(EntityOf(coconut)->GetInstanceCount(), 0);
        EXPECT_TRUE(coconut.m_InstanceObjects.empty());
    }
}

// Joints come last, after the children: a fixed joint to a child's body, and a hinge at the
// element's position plus its pivot scale times its scale times the offsets, with its motor.
TEST_F(SceneItemObjectsTest, JointsJoinThePartsBodiesLast) {
    MeshDesc& crane = StaticDesc(L"Crane", 2, 2);
    MeshDesc& hook = StaticDesc(L"Hook");
    // Kind 102 gives each part a box body. A joint needs a body at both ends, so the hook and both
    // of the crane's elements must have one.
    for (MeshDesc* desc : {&crane, &hook})
        for (auto& part : desc->m_PartList) part->m_Weight = 102;
    crane.m_ChildList = {IndexOf(hook)};
    // Every joint is added to the crane's first part, so all of them start from the body of
    // element 0. With two parts and two elements, element 1 belongs to the other part.
    const auto addJoint = [&](std::int32_t type, std::int32_t target, std::int32_t element) -> PhysicsJoint& {
        auto& joint = *crane.m_PartList[0]->m_JointList.emplace_back(std::make_unique<PhysicsJoint>());
        joint.m_Type = type;
        joint.m_TargetDescription = target;
        joint.m_TargetPart = element;
        joint.m_TargetItem = 0;
        return joint;
    };
    // Type 3 makes the fixed joint, and its other end is the child's body. This is why joints must
    // wait until the children are made: earlier there would be no body to join to.
    addJoint(3, IndexOf(hook), 0);
    // Type 0 is the hinge, here to element 1 of the crane itself. Naming its own description makes
    // the joint look among the item's own elements and not its children's.
    PhysicsJoint& hinge = addJoint(0, IndexOf(crane), 1);
    hinge.m_Position = {1, 2, 3};
    hinge.m_Axis = {0, 1, 0};
    hinge.m_Motor = 1;
    hinge.m_MotorValues = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    addJoint(0, IndexOf(crane), -1);  // not joined
    addJoint(2, IndexOf(crane), 1);   // a kind that makes no joint
    PopulateAll();
    SceneItem& item = AddItem(crane, L"Crane #1");
    item.m_Scale = {2, 2, 2};
    zeIInstance* instance = Place(item);
    ASSERT_NE(instance, nullptr);

    zeIPhysics* body = ElementRecord(item, 0)->m_Physics.at(0);
    zeIPhysics* arm = ElementRecord(item, 1)->m_Physics.at(0);
    const auto* child = dynamic_cast<zeElementObject*>(item.m_Objects->m_Children.at(0)->m_ElementObjects.at(0));
    zeIPhysics* hookBody = child->m_Physics.at(0);
    const std::vector<BodyRecord::Joint>& joints = PhysicsFake::RecordOf(body)->joints;
    // Four joints are described and three entries recorded: the fixed joint, the hinge, and the
    // hinge's motor as an entry of its own. The joint with target -1 and the one of type 2 leave
    // nothing.
    ASSERT_EQ(joints.size(), 3u);
    EXPECT_EQ(joints[0].kind, L"fixed");
    EXPECT_EQ(joints[0].other, hookBody);
    EXPECT_EQ(joints[1].kind, L"hinge");
    EXPECT_EQ(joints[1].other, arm);
    // The item's scale of 2 turns the hinge offsets 1, 2, 3 into 2, 4, 6, which are added to the
    // element's world position.
    EXPECT_EQ(joints[1].anchor, (*ElementOf(instance, 0)->GetWorldPosition() + Vec3{2, 4, 6}));
    EXPECT_EQ(joints[1].axis, (Vec3{0, 1, 0}));
    EXPECT_EQ(joints[2].kind, L"motor");
    EXPECT_EQ(joints[2].other, arm);
    EXPECT_EQ(joints[2].motor, (std::array<float, 9>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Joints are recorded on the body they start from, so the arm at the far end shows none.
    EXPECT_TRUE(PhysicsFake::RecordOf(arm)->joints.empty());
}

// Everything an item made goes with it, and every manager is left as before.
TEST_F(SceneItemObjectsTest, ReleasingAnItemRestoresEveryManager) {
    MeshDesc& ride = StaticDesc(L"Ride", 2, 2);
    MeshDesc& seat = StaticDesc(L"Seat");
    MeshDesc& spark = StaticDesc(L"Spark");
    ride.m_ChildList = {IndexOf(seat)};
    ride.m_Value852 = 102;
    ride.m_IncludeInObjectMap = 1;
    ride.m_Keyframes = Keys(2);
    PopulateAll();
    audio.Add(L"Sounds\\ride.wav");
    const std::int32_t sound = AddSound(L"Sounds\\ride.wav");
    const std::int32_t emitter = AddEmitterDescription(IndexOf(spark));
    // The ride and the seat get the same set on their first part. The ride's second part is left
    // bare, so its second element adds nothing and the counts below come to one for each of the
    // two instances.
    for (MeshDesc* desc : {&ride, &seat}) {
        MeshPart& part = *desc->m_PartList[0];
        part.m_Weight = 102;
        AddLight(part);
        AddEmitter(part, emitter, 0, L"Sparks");
        AddAudio(part, sound);
        part.m_Keyframes = Keys(2);
    }
    int settings = 0;
    scene->followPaths = {&settings};
    RadarFake radar;
    project->SetRadar(&radar, nullptr);
    SceneItem& item = AddItem(ride, L"Ride #1");
    item.m_Kind = 2;
    item.m_FollowPaths = {0};
    auto* controllers = Input::zeInputManager::PeekInstance()->GetControllerList();

    // The ride's first element and the seat's carry one of each; the ride's box a controller. The
    // seat is made for the same item: it follows the item's path too.
    ASSERT_NE(Place(item), nullptr);
    EXPECT_EQ(lights->GetPointList().size(), 2u);
    EXPECT_EQ(physics.bodies.size(), 2u);
    EXPECT_EQ(controllers->size(), 1u);
    EXPECT_EQ(particles.emitters.size(), 2u);
    // Both attachments name the same sound, so the manager has one sound with two instances.
    EXPECT_EQ(audio.sounds[0]->GetInstanceCount(), 2);
    EXPECT_EQ(ai.paths.size(), 2u);
    EXPECT_EQ(tree.nodes.size(), 2u);
    EXPECT_EQ(EntityOf(ride)->GetInstanceCount(), 1);
    EXPECT_EQ(EntityOf(seat)->GetInstanceCount(), 1);
    EXPECT_EQ(radar.blips.size(), 0u);  // mode 2 is no radar mode

    // The parent's record is enough: its release takes the seat's objects along, as the counts
    // below show for both.
    EXPECT_EQ(ReleaseInstanceObjects(item.m_Objects.get(), 1, &tree), 1);
    EXPECT_TRUE(lights->GetPointList().empty());
    EXPECT_EQ(LightMap()->GetLightCount(), 0);
    EXPECT_TRUE(physics.bodies.empty());
    EXPECT_TRUE(controllers->empty());
    for (const auto& made : particles.emitters) EXPECT_GE(made->stops, 1);
    EXPECT_EQ(audio.sounds[0]->GetInstanceCount(), 0);
    EXPECT_TRUE(ai.paths.empty());
    EXPECT_TRUE(tree.nodes.empty());
    EXPECT_EQ(EntityOf(ride)->GetInstanceCount(), 0);
    EXPECT_EQ(EntityOf(seat)->GetInstanceCount(), 0);
    // The animations stay with the description and the part, without targets.
    EXPECT_TRUE(Targets(ride.m_Animation).empty());
    EXPECT_TRUE(Targets(ride.m_PartList[0]->m_Animation).empty());
    EXPECT_TRUE(ride.m_InstanceObjects.empty());
    EXPECT_TRUE(seat.m_InstanceObjects.empty());
    EXPECT_EQ(item.m_Objects->m_Instance, nullptr);
    EXPECT_TRUE(item.m_Objects->m_ElementObjects.empty());
    EXPECT_TRUE(item.m_Objects->m_Children.empty());
    // A second release finds nothing to do, and the item can be made again.
    EXPECT_EQ(ReleaseInstanceObjects(item.m_Objects.get(), 1, &tree), 1);
    EXPECT_NE(Place(item), nullptr);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
    // The radar is a local of this test, so it is detached before it goes out of scope.
    project->SetRadar(nullptr, nullptr);
}

// The release goes children first; per element its lights, emitters, controllers, bodies and
// sounds; then the instance leaves the quad tree and its entity.
TEST_F(SceneItemObjectsTest, ReleaseStepsGoChildrenFirstAndElementByElement) {
    MeshDesc& ride = StaticDesc(L"Ride", 2, 2);
    MeshDesc& seat = StaticDesc(L"Seat");
    MeshDesc& spark = StaticDesc(L"Spark");
    ride.m_ChildList = {IndexOf(seat)};
    ride.m_Value852 = 102;  // its box is driven
    PopulateAll();
    audio.Add(L"Sounds\\ride.wav");
    const std::int32_t sound = AddSound(L"Sounds\\ride.wav");
    const std::int32_t emitter = AddEmitterDescription(IndexOf(spark));
    for (MeshDesc* desc : {&ride, &seat}) {
        MeshPart& part = *desc->m_PartList[0];
        part.m_Weight = 102;
        AddLight(part);
        AddEmitter(part, emitter, 0, L"Sparks");
        AddAudio(part, sound);
    }
    SceneItem& item = AddItem(ride, L"Ride #1");
    item.m_Kind = 2;
    ASSERT_NE(Place(item), nullptr);
    auto* controllers = Input::zeInputManager::PeekInstance()->GetControllerList();
    // One controller, for the ride: its description has the driven kind, while the seat's does
    // not. This makes the C figure in the steps follow the ride's own release.
    ASSERT_EQ(controllers->size(), 1u);

    // Each step with the lights and controllers still there when it happens.
    std::vector<std::wstring> steps;
    // The hook captures the local list of steps and the controllers pointer by reference. It is
    // therefore reset right after the release, before those go out of scope and a later release
    // could call it.
    ReleaseSteps() = [&](const std::wstring& step) {
        // The list sizes are read at the moment of the step, so lights and controllers, which
        // report no steps themselves, can still be placed in the order through their counts.
        steps.push_back(step + L" L" + std::to_wstring(lights->GetPointList().size()) + L" C" +
                        std::to_wstring(controllers->size()));
    };
    EXPECT_EQ(ReleaseInstanceObjects(item.m_Objects.get(), 1, &tree), 1);
    ReleaseSteps() = nullptr;
    // The record's emitter is also one of the manager's on its element: it is stopped by both.
    const std::vector<std::wstring> expected = {
        L"emitter Ride #1 Child 2 Group 0 Element 0 Sparks 1 L1 C1",
        L"emitter Ride #1 Child 2 Group 0 Element 0 Sparks 1 L1 C1",
        L"body Ride #1 Child 2 PhysicsBox 0 0 L1 C1",
        L"sound Ride #1 Child 2 Group 0 Element 0 Sound 1 0 L1 C1",
        L"filed Ride #1 Child 2 L1 C1",
        L"instance Ride #1 Child 2 L1 C1",
        L"emitter Ride #1 Group 0 Element 0 Sparks 0 L0 C1",
        L"emitter Ride #1 Group 0 Element 0 Sparks 0 L0 C1",
        L"body Ride #1 PhysicsBox 0 0 L0 C0",
        L"sound Ride #1 Group 0 Element 0 Sound 0 0 L0 C0",
        L"filed Ride #1 L0 C0",
        L"instance Ride #1 L0 C0",
    };
    // Two lights exist at first, and the seat's first step already shows L1, so lights go before
    // emitters. The ride's emitters show L0 with C1 and its body C0, so its controller goes
    // between the two and is gone before the body it drives. The seat ends completely before the
    // ride's first step.
    EXPECT_EQ(steps, expected);
    EXPECT_TRUE(ride.m_InstanceObjects.empty());
    EXPECT_TRUE(seat.m_InstanceObjects.empty());
}

// The serial in the names of lights, emitters and sounds takes as many digits as it has.
TEST_F(SceneItemObjectsTest, SerialsOfAnyWidthNameTheObjects) {
    MeshDesc& lamp = StaticDesc(L"Lamp");
    AddLight(*lamp.m_PartList[0]);
    PopulateAll();
    // A starting value of seven digits makes sure that the names are not cut off or padded at a
    // fixed width.
    GetSceneryCounters().objectSerial = 1234567;
    SceneItem& first = AddItem(lamp, L"Lamp #1");
    SceneItem& second = AddItem(lamp, L"Lamp #1");  // the same name: only the serial tells them apart
    ASSERT_NE(Place(first), nullptr);
    ASSERT_NE(Place(second), nullptr);
    EXPECT_EQ(ElementRecord(first, 0)->m_Lights[0], lights->FindPoint(L"Lamp #1 Group 0 Element 0 Light 1234567 0"));
    // The serial goes up by one from item to item, giving 1234567 and then 1234568. The 0 after it
    // is the light's index in the part and is the same for both.
    EXPECT_EQ(ElementRecord(second, 0)->m_Lights[0], lights->FindPoint(L"Lamp #1 Group 0 Element 0 Light 1234568 0"));
    EXPECT_NE(ElementRecord(first, 0)->m_Lights[0], ElementRecord(second, 0)->m_Lights[0]);
}

}  // namespace
}  // namespace Zelta::testing::scenery
