/*
 * Checks how placement travels down the scene graph and what lies around it: events, resets,
 * lifetimes and creation by name. A collection places its members during Update, and only when
 * something marked it dirty, while an instance passes its position, axes and scale to its elements
 * as soon as a setter changes them. An element joins that frame with its own local values into a
 * world matrix and a bounding box. Collections and nodes are made through Root and found by name;
 * the instances belong to the tests, and the graph holds only pointers to them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "EngineFixture.h"
#include "engine/core/Collection.h"
#include "engine/core/CollectionArray.h"
#include "engine/core/Element.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/Node.h"
#include "sys/math/Math.h"

namespace Zelta::testing {
namespace {

// Instance rotations are in radians, whereas element pivots are given in degrees.
constexpr float kHalfPi = 1.5707963f;
// Edges of length 1 around the origin: an element's world box then has the combined scale as its
// height and the element's position as its centre, which the tests below use.
const BoundingBox kUnitBox{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Catches a NaN or an infinity, such as inverting a matrix of zero scale would leave behind.
bool Finite(const Mat4& m) {
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(m.Data()[i])) return false;
    return true;
}

class SceneGraphTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = Root::GetInstance();
        root->Initialise();
        sink.Clear();
    }
    // The 0 asks for immediate creation; a deferred one would return null. The cast is needed
    // because Root returns the interface.
    zeCollection* MakeCollection(const std::wstring& name, Vec3 position = {}, zeIEventManager* hub = nullptr) {
        return dynamic_cast<zeCollection*>(root->CreateCollection(name, position, {1, 1, 1}, {0, 0, 0}, 0, hub));
    }
    // An instance with one group holding one element at `local`.
    static std::unique_ptr<zeInstance> MakeInstance(Vec3 position, Vec3 local = {}, Vec3 pivotDegrees = {},
                                                    Vec3 scale = {1, 1, 1}, Vec3 rotation = {}) {
        // No transform is handed down here. The element first receives its owner's frame when a
        // test moves the instance or calls UpdateTransform.
        auto instance = std::make_unique<zeInstance>(L"instance", scale, rotation, 1, position);
        zeIGroup* group = instance->CreateGroup(L"instance Group 0");
        group->CreateElement(L"instance Group 0 Element 0", local, {0, 0, 0}, kUnitBox, pivotDegrees, {1, 1, 1},
                             {0, 0, 0});
        return instance;
    }
    static zeIElement* FirstElement(zeIInstance& instance) { return instance.GetGroup(0)->GetElement(0); }

    Root* root = nullptr;
};

// A new collection starts out dirty. Update clears the flag even without members to place and
// leaves the collection's own position as it was.
TEST_F(SceneGraphTest, CollectionUpdateOnlyClearsTheDirtyFlagWhenEmpty) {
    zeCollection* c = MakeCollection(L"empty", {1, 2, 3});
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->IsDirty());
    EXPECT_EQ(c->Update(), 1);
    EXPECT_FALSE(c->IsDirty());
    EXPECT_EQ(c->GetPosition(), (Vec3{1, 2, 3}));
}

TEST_F(SceneGraphTest, CollectionSettersMarkDirtyOnlyOnARealChange) {
    struct Case {
        const char* name;
        void (*set)(zeCollection&);
        bool dirty;
    };
    // The \"same\" rows repeat what a new collection already holds: position (1, 2, 3), direction
    // (0, 0, 1), visible 1 and member scale 1. The suspend flag concerns events and not placement,
    // so it leaves the collection unmarked.
    const Case cases[] = {
        {"same position", [](zeCollection& c) { c.SetPosition(1, 2, 3); }, false},
        {"one component", [](zeCollection& c) { c.SetPosition(1, 2, 3.5f); }, true},
        {"same direction", [](zeCollection& c) { c.SetDirection(0, 0, 1); }, false},
        {"other up", [](zeCollection& c) { c.SetUp(0, -1, 0); }, true},
        {"same visible", [](zeCollection& c) { c.SetVisible(1); }, false},
        {"hidden", [](zeCollection& c) { c.SetVisible(0); }, true},
        {"same member scale", [](zeCollection& c) { c.SetMemberScale(1, 1, 1); }, false},
        {"member rotation", [](zeCollection& c) { c.SetMemberRotation(0, 0.1f, 0); }, true},
        {"suspend flag", [](zeCollection& c) { c.SetFlag(1); }, false},
        {"state", [](zeCollection& c) { c.SetState(7); }, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        zeCollection* c = MakeCollection(L"c", {1, 2, 3});
        // Clears the mark left by creation, so that the flag read below depends on the setter
        // alone.
        c->Update();
        k.set(*c);
        EXPECT_EQ(c->IsDirty(), k.dirty);
        // Deleted at once, so that the next round can make a new collection under the same name.
        root->DeleteCollection(c, 0);
    }
}

TEST_F(SceneGraphTest, CollectionPlacesInstancesFromTheirInitialPlacementOnlyWhenDirty) {
    zeCollection* c = MakeCollection(L"c", {3, 4, 5});
    auto instance = MakeInstance({1, 2, 3});
    instance->SetInitialRotation(0.5f, 0, 0);
    c->AddNode(instance.get());
    c->Update();
    // Zero rotation and unit scale: q lands at p + q with its own rotation.
    EXPECT_EQ(instance->GetPosition(), (Vec3{4, 6, 8}));
    Vec3 d, u;
    AnglesToDirection({0.5f, 0, 0}, d, u);
    ExpectNear(*instance->GetDirection(), d);
    ExpectNear(*instance->GetUp(), u);

    // The collection is clean at this point, so its Update must not touch an instance that was
    // moved by hand.
    instance->SetPosition(50, 50, 50);
    c->Update();
    EXPECT_EQ(instance->GetPosition(), (Vec3{50, 50, 50}));

    // The placement starts again from the initial position, not from the current one: (10, 0, 0) +
    // (1, 2, 3) = (11, 2, 3), and the 50s are gone.
    c->SetPosition(10, 0, 0);
    c->Update();
    EXPECT_EQ(instance->GetPosition(), (Vec3{11, 2, 3}));
}

TEST_F(SceneGraphTest, NestedCollectionsFollowOneTopLevelUpdate) {
    zeCollection* top = MakeCollection(L"top");
    zeCollection* middle = MakeCollection(L"middle");
    zeCollection* bottom = MakeCollection(L"bottom");
    auto instance = MakeInstance({1, 0, 0});
    top->AddNode(middle);
    middle->AddNode(bottom);
    bottom->AddNode(instance.get());
    top->Update();
    EXPECT_EQ(instance->GetPosition(), (Vec3{1, 0, 0}));

    // One Update on top carries the move through three levels: 10 + 0 + 0 + 1 = 11. The lower
    // collections end up clean because they were updated in the same call.
    top->SetPosition(10, 0, 0);
    top->Update();
    EXPECT_EQ(bottom->GetPosition(), (Vec3{10, 0, 0}));
    EXPECT_EQ(instance->GetPosition(), (Vec3{11, 0, 0}));
    EXPECT_FALSE(middle->IsDirty());
    EXPECT_FALSE(bottom->IsDirty());
}

TEST_F(SceneGraphTest, SuspendedCollectionStopsItsOwnHandlers) {
    zeCollection* c = MakeCollection(L"c", {}, root);
    Probe probe(L"member", &log);
    // The collection is itself an event manager, registered with the root, so the probe hears root
    // events only as long as the collection passes them on.
    probe.Subscribe(c, ZE_EVENT_UPDATE | ZE_EVENT_RENDER | ZE_EVENT_RENDER_NO_DEPTH, 1);
    root->Update();
    root->Render();
    EXPECT_EQ(log.size(), 3u);  // update, render, no-depth pass
    // Suspending silences the handlers registered with the collection without removing them or the
    // collection.
    c->SetFlag(1);
    log.clear();
    root->Update();
    root->Render();
    EXPECT_TRUE(log.empty());
}

// A collection would have added its position and moved the instance to (8, 2, 3). The array leaves
// an instance where it is and only passes events on to it.
TEST_F(SceneGraphTest, CollectionArrayForwardsToAnInstanceWithoutPlacingIt) {
    zeICollectionArray* array = root->CreateCollectionArray(L"array", {7, 0, 0}, {1, 1, 1}, {0, 0, 0}, 0, root);
    ASSERT_NE(array, nullptr);
    auto instance = MakeInstance({1, 2, 3});
    array->AddNode(instance.get());
    Probe probe(L"instance", &log);
    probe.Subscribe(instance.get(), ZE_EVENT_UPDATE, 2);
    probe.Subscribe(instance.get(), ZE_EVENT_RENDER, 4);

    EXPECT_EQ(array->Update(), 1);
    EXPECT_EQ(instance->GetPosition(), (Vec3{1, 2, 3}));
    root->Update();
    root->Render();
    // The number after the colon is the last argument given to Subscribe, so the log shows which
    // of the two subscriptions was reached.
    EXPECT_EQ(log, (std::vector<std::wstring>{L"instance:2", L"instance:4"}));
    EXPECT_EQ(instance->GetPosition(), (Vec3{1, 2, 3}));
}

TEST_F(SceneGraphTest, CollectionArrayDrivesASelectedCollectionAndIgnoresNothingSelected) {
    // With no members there is nothing selected, and neither a direct Update nor the root's events
    // may fail on that.
    zeICollectionArray* empty = root->CreateCollectionArray(L"empty", {}, {1, 1, 1}, {}, 0, root);
    EXPECT_EQ(empty->Update(), 1);
    root->Update();
    root->Render();

    zeICollectionArray* array = root->CreateCollectionArray(L"array", {7, 0, 0}, {2, 2, 2}, {}, 0, nullptr);
    zeCollection* member = MakeCollection(L"member");
    // The first node added is driven without any further call to select it.
    array->AddNode(member);
    array->SetVisible(0);
    array->Update();
    // A member collection, unlike an instance, takes on the array's position, scale and
    // visibility.
    EXPECT_EQ(member->GetPosition(), (Vec3{7, 0, 0}));
    EXPECT_EQ(*member->GetScale(), (Vec3{2, 2, 2}));
    EXPECT_EQ(member->GetVisible(), 0);
}

TEST_F(SceneGraphTest, ElementWorldPositions) {
    struct Case {
        const char* name;
        Vec3 instancePosition, instanceScale, instanceRotation, local, pivotDegrees;
        int pivotMode;
        Vec3 expected;
    };
    // In mode 1 the local offset scales with the instance: 10 + 2 * 1 = 12. In mode 0 it does not:
    // 10 + 1 = 11. A yaw of 90 degrees turns (0, 0, 1) into (1, 0, 0), whether it comes from the
    // pivot or from the instance, where 5 + 1 gives 6.
    const Case cases[] = {
        {"local position scales with the instance", {10, 0, 0}, {2, 2, 2}, {}, {1, 0, 0}, {}, 1, {12, 0, 0}},
        {"mode 0 scales about the element", {10, 0, 0}, {2, 2, 2}, {}, {1, 0, 0}, {}, 0, {11, 0, 0}},
        {"pivot yaw 90 degrees", {}, {1, 1, 1}, {}, {0, 0, 1}, {90, 0, 0}, 1, {1, 0, 0}},
        {"instance position", {5, 0, 0}, {1, 1, 1}, {}, {0, 0, 1}, {}, 1, {5, 0, 1}},
        {"instance yaw", {5, 0, 0}, {1, 1, 1}, {kHalfPi, 0, 0}, {0, 0, 1}, {}, 1, {6, 0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto instance = MakeInstance(k.instancePosition, k.local, k.pivotDegrees, k.instanceScale, k.instanceRotation);
        FirstElement(*instance)->SetPivotMode(k.pivotMode);
        instance->UpdateTransform();
        ExpectNear(FirstElement(*instance)->GetPosition(), k.expected);
    }
}

// Turning the owner reuses what the element built of its own values; each change of one of them
// has to show at the next hand-down.
TEST_F(SceneGraphTest, ElementChangesBetweenTurnsReachTheWorld) {
    auto instance = MakeInstance({5, 0, 0}, {0, 0, 1});
    zeIElement* element = FirstElement(*instance);
    struct Step {
        const char* name;
        std::function<void()> change;
        Vec3 position;
        float size;
    };
    // The steps build on one another, so their order matters. With owner scale 2, local z 2 lands
    // at 4; local scale 3 then makes it 2 * 3 * 2 = 12 and the box 2 * 3 = 6 high. Mode 0 takes
    // the scale off the offset but not off the box: turned towards x, the element stands at 5 + 2
    // = 7 with the height still 6.
    const Step steps[] = {
        {"turned a quarter", [&] { instance->SetDirection(1, 0, 0); }, {6, 0, 0}, 1},
        {"turned back", [&] { instance->SetDirection(0, 0, 1); }, {5, 0, 1}, 1},
        {"local position", [&] { element->SetLocalPosition(0, 0, 2); }, {5, 0, 2}, 1},
        {"owner scale", [&] { instance->SetScale(2, 2, 2); }, {5, 0, 4}, 2},
        {"local scale", [&] { element->SetLocalScale(3, 3, 3); }, {5, 0, 12}, 6},
        {"pivot mode 0, turned",
         [&] {
             element->SetPivotMode(0);
             instance->SetDirection(1, 0, 0);
         },
         {7, 0, 0},
         6},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        ExpectNear(element->GetPosition(), s.position);
        const BoundingBox& box = *element->GetWorldBoundingBox();
        // Height is measured because a turn about the vertical axis does not change it, whereas it
        // would widen the box along x and z at angles between quarter turns.
        EXPECT_NEAR(box.max.y - box.min.y, s.size, 1e-5f);
        ExpectNear((box.min + box.max) * 0.5f, s.position);
    }
}

// An element's world axes, rotation-scale and flattened matrices are those of its last hand-down
// however late they are read, and its turn is the owner's look-at inverse to the bit, for
// directions met again and again as for new ones.
TEST_F(SceneGraphTest, AnElementsWorldValuesAreThoseOfItsLastHandDown) {
    zeElement element(L"e", nullptr, {}, {}, {}, kUnitBox);
    // Compares the raw bits, which is stricter than comparing floats: 0 and -0 count as different.
    const auto bits = [](const Mat4& m) {
        std::vector<std::uint32_t> out(16);
        std::memcpy(out.data(), m.Data(), sizeof(float) * 16);
        return out;
    };
    const Vec3 up(0, 1, 0), scale(1, 1, 1);
    // The first two rounds go through the same 300 directions, and the third raises them to y =
    // 0.25 and so brings new ones. 300 steps of 0.0209 come to 6.27 radians, just short of a full
    // turn.
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 300; ++i) {
            const float a = static_cast<float>(i) * 0.0209f;
            const Vec3 direction(std::sin(a), round == 2 ? 0.25f : 0.0f, std::cos(a));
            const Vec3 position(static_cast<float>(i), 0, 0);
            element.UpdateTransform(position, direction, up, scale, 1, 1);
            Mat4 turn;
            sys::math::MatrixLookAtInverseLH(&turn, {0, 0, 0}, direction, up);
            // The translation sits in the fourth row. The positions used here have only an x part,
            // so this is the one entry to add to the pure rotation.
            turn.m[3][0] += position.x;
            const Mat4& made = *element.GetWorldMatrix();
            // An ASSERT ends the test at the first mismatch instead of reporting up to 900 of
            // them.
            ASSERT_TRUE(std::equal(made.Data(), made.Data() + 16, turn.Data())) << round << " " << i;
        }

    element.UpdateTransform({1, 2, 3}, {1, 0, 0}, {0, 1, 0}, {2, 2, 2}, 1, 1);
    // The getters return pointers into the element, whose values change with the next hand-down,
    // so the matrices are copied.
    const Mat4 world = *element.GetWorldMatrix();
    const Mat4 flattened = *element.GetFlattenedMatrix();
    element.UpdateTransform({4, 5, 6}, {0, 0, -1}, {0, 1, 0}, {3, 3, 3}, 1, 1);
    // Another matrix written before anything else is read.
    element.SetWorldMatrix(world);
    // The world matrix now holds the first hand-down again. Axes worked out from it at this point
    // would give (1, 0, 0); the expected (0, 0, -1) belongs to the second hand-down.
    ExpectNear(*element.GetWorldDirection(), {0, 0, -1});
    ExpectNear(*element.GetWorldUp(), {0, 1, 0});
    const Mat4& rotationScale = *element.GetRotationScaleMatrix();
    // Scale 3 times direction z of -1 gives -3. The matrix carries no translation, hence the 0,
    // while the flattened one keeps the z position 6.
    EXPECT_FLOAT_EQ(rotationScale.m[2][2], -3.0f);
    EXPECT_FLOAT_EQ(rotationScale.m[3][0], 0.0f);
    EXPECT_FLOAT_EQ(element.GetFlattenedMatrix()->m[3][2], 6.0f);
    EXPECT_NE(bits(*element.GetFlattenedMatrix()), bits(flattened));
    // Written axes stay until the next hand-down.
    element.SetWorldDirection(1, 0, 0);
    ExpectNear(*element.GetDirection(), {1, 0, 0});
    ExpectNear(*element.GetUp(), {0, 1, 0});
    // The same arguments as the first hand-down must give the same flattened matrix to the bit,
    // whatever was written in between.
    element.UpdateTransform({1, 2, 3}, {1, 0, 0}, {0, 1, 0}, {2, 2, 2}, 1, 1);
    EXPECT_EQ(bits(*element.GetFlattenedMatrix()), bits(flattened));
    ExpectNear(*element.GetWorldDirection(), {1, 0, 0});
}

TEST_F(SceneGraphTest, InstanceBoxCoversItsElementsAndStaysInvertedWithoutThem) {
    auto instance = MakeInstance({}, {0, 0, 1});
    instance->SetPosition(5, 0, 0);
    const BoundingBox element = *FirstElement(*instance)->GetWorldBoundingBox();
    // The element stands at (5, 0, 1), so half an edge less gives (4.5, -0.5, 0.5).
    ExpectNear(element.min, {4.5f, -0.5f, 0.5f});
    const BoundingBox box = *instance->GetBoundingBox();
    EXPECT_EQ(box.min, element.min);
    EXPECT_EQ(box.max, element.max);

    zeInstance empty(L"empty", {1, 1, 1}, {}, 1, {});
    empty.UpdateBoundingBox();
    // With min far above max, the first box merged in by minimum and maximum replaces both
    // corners. Code that reads the box of an empty instance has to expect this inverted form.
    EXPECT_EQ(empty.GetBoundingBox()->min, (Vec3{1000000, 1000000, 1000000}));
    EXPECT_EQ(empty.GetBoundingBox()->max, (Vec3{-1000000, -1000000, -1000000}));
}

// Boxes copied out of instances hold while the generation stays: every way an instance's box can
// change moves it, and reading does not.
TEST_F(SceneGraphTest, InstanceBoxGenerationMovesWithEveryBoxChange) {
    auto instance = MakeInstance({}, {0, 0, 1});
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // The generation is one counter for the instances together, so making an unrelated instance
    // moves it as well. Only a difference is checked, not by how much it moved.
    const Case cases[] = {
        {"placed", [&] { instance->SetPosition(3, 0, 0); }},
        {"turned", [&] { instance->SetDirection(1, 0, 0); }},
        {"scaled", [&] { instance->SetScale(2, 2, 2); }},
        {"box written", [&] { instance->SetBoundingBox(kUnitBox); }},
        {"box updated", [&] { instance->UpdateBoundingBox(); }},
        {"reset", [&] { instance->Reset(0); }},
        {"made", [&] { zeInstance made(L"made", {1, 1, 1}, {}, 1, {}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t before = InstanceBoxGeneration();
        c.change();
        EXPECT_NE(InstanceBoxGeneration(), before);
    }
    auto gone = std::make_unique<zeInstance>(L"gone", Vec3{1, 1, 1}, Vec3{}, 1, Vec3{});
    std::uint64_t before = InstanceBoxGeneration();
    // Destruction has to move the counter too, or a copied box of the dead instance would still
    // look current.
    gone.reset();
    EXPECT_NE(InstanceBoxGeneration(), before);

    before = InstanceBoxGeneration();
    (void)instance->GetBoundingBox();
    (void)instance->GetPosition();
    // Colour does not affect the box, so copies made earlier stay valid.
    instance->SetColour(1, 0, 0, 1);
    EXPECT_EQ(InstanceBoxGeneration(), before);
}

TEST_F(SceneGraphTest, InstanceRotationAppliesAtConstructionAndResetOnly) {
    zeInstance instance(L"i", {1, 1, 1}, {kHalfPi, 0, 0}, 1, {});
    ExpectNear(*instance.GetDirection(), {1, 0, 0});
    zeInstance still(L"still", {1, 1, 1}, {}, 1, {});
    // On a finished instance this only stores the angles; the axes stay as they were, although
    // GetRotation already returns the new values.
    still.SetRotation(kHalfPi, 0, 0);
    EXPECT_EQ(*still.GetDirection(), (Vec3{0, 0, 1}));
    EXPECT_EQ(*still.GetUp(), (Vec3{0, 1, 0}));
    EXPECT_EQ(*still.GetRotation(), (Vec3{kHalfPi, 0, 0}));
}

TEST_F(SceneGraphTest, FlattenedMatrixSquashesHeightBeforeThePlacement) {
    auto instance = MakeInstance({}, {0, 2, 0});
    zeIElement* element = FirstElement(*instance);
    element->UpdateTransform({0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 1, 1}, 1, 1);
    Vec3 top{0, 1, 0};
    Vec3TransformCoord(top, *element->GetFlattenedMatrix());
    // Unsquashed, the point would be at height 3: its own 1 plus the local offset of 2. The result
    // is a thousandth of that, so the offset is squashed along with the point; otherwise the
    // height would stay near 2.
    EXPECT_NEAR(top.y, 0.003f, 1e-7f);
}

TEST_F(SceneGraphTest, ElementResetRestoresInitialValuesAndTheSwitch) {
    auto instance = MakeInstance({}, {1, 0, 0});
    instance->UpdateTransform();
    zeIElement* element = FirstElement(*instance);
    element->SetLocalPosition(4, 5, 6);
    element->SetLocalScale(3, 3, 3);
    element->SetLocalRotation(1, 0, 0);
    element->SetSwitch(0);
    element->Reset(0);
    EXPECT_EQ(element->GetLocalPosition(), (Vec3{1, 0, 0}));
    EXPECT_EQ(*element->GetLocalScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(*element->GetLocalRotation(), (Vec3{0, 0, 0}));
    EXPECT_EQ(element->GetSwitch(), 1);
    ExpectNear(element->GetPosition(), {1, 0, 0});

    // Changes what Reset goes back to, so the following Reset lands here and no longer at (1, 0,
    // 0).
    element->SetInitialPosition(0, 9, 0);
    element->Reset(0);
    ExpectNear(element->GetPosition(), {0, 9, 0});
}

TEST_F(SceneGraphTest, VertexArraysAreStoredZUpAndReplacedByALaterArray) {
    struct Vertex {
        float x, y, z, u;
    };
    const Vertex first[] = {{1, 2, 3, 9}, {4, 5, 6, 9}};
    auto instance = MakeInstance({});
    zeIElement* element = FirstElement(*instance);
    // The last argument is the stride, which lets the element step over the extra u value after
    // each position.
    element->SetVertexArray(first, 2, sizeof(Vertex));
    ASSERT_NE(element->GetVertexOutput(), nullptr);
    // Storing swaps y and z: the source (4, 5, 6) becomes (4, 6, 5).
    EXPECT_EQ(element->GetVertexOutput()[1], (Vec3{4, 6, 5}));
    element->TransformVertices();  // identity world matrix
    EXPECT_EQ(element->GetVertexOutput()[0], (Vec3{1, 3, 2}));
    element->ScaleVertices(2, 3, 4);
    // The factors belong to the source axes, before the swap. Source (1, 2, 3) times (2, 3, 4) is
    // (2, 6, 12), which is stored as (2, 12, 6).
    EXPECT_EQ(element->GetVertexOutput()[0], (Vec3{2, 12, 6}));

    const Vertex second[] = {{7, 8, 9, 0}};
    element->SetVertexArray(second, 1, sizeof(Vertex));
    EXPECT_EQ(element->GetVertexOutput()[0], (Vec3{7, 9, 8}));
    // A count of 0 keeps the earlier array instead of emptying it.
    element->SetVertexArray(second, 0, sizeof(Vertex));  // ignored
    EXPECT_EQ(element->GetVertexOutput()[0], (Vec3{7, 9, 8}));
}

TEST_F(SceneGraphTest, WorldToLocalSettersBeforeAHandDownUseTheIdentityFrame) {
    auto instance = MakeInstance({});
    zeIElement* element = FirstElement(*instance);
    // World values are normally turned into local ones through the inverse of the owner's frame.
    // No frame has arrived yet, so the identity stands in for it and world and local values
    // coincide.
    element->SetPosition(1, 2, 3);
    ExpectNear(element->GetLocalPosition(), {1, 2, 3});
    ExpectNear(element->GetPosition(), {1, 2, 3});
    element->SetDirection(1, 0, 0);
    element->SetUp(0, 1, 0);
    element->SetScale(2, 2, 2);
    // The owner's scale still reads as zero, and dividing by it would show up here as a NaN or an
    // infinity.
    EXPECT_TRUE(Finite(*element->GetWorldMatrix()));
    ExpectNear(*element->GetLocalDirection(), {1, 0, 0});
    EXPECT_EQ(*element->GetLocalScale(), (Vec3{2, 2, 2}));
    ExpectNear(element->GetPosition(), {2, 4, 6});  // the local position scales with the element
    // The owner's frame still reads as never handed down.
    EXPECT_EQ(*element->GetOwnerScale(), (Vec3{0, 0, 0}));
}

TEST_F(SceneGraphTest, AttachedInstancesFollowAndResetFromTheTop) {
    auto parent = MakeInstance({});
    auto child = MakeInstance({}, {0, 0, 1});
    // Attaching takes two calls: one puts the child in the parent's list, the other gives the
    // child its pointer back to the parent.
    parent->AddChildInstance(child.get());
    child->SetParent(parent.get());
    child->SetPosition(1, 0, 0);
    parent->SetPosition(10, 0, 0);
    // The parent's 10 and the child's 1 add up to x = 11, and the element's local offset supplies
    // z = 1. Moving the parent alone was enough to carry the child along.
    ExpectNear(FirstElement(*child)->GetPosition(), {11, 0, 1});

    child->SetPosition(3, 0, 0);
    child->Reset(0);  // back to (0, 0, 0) under a parent still at (10, 0, 0)
    EXPECT_EQ(child->GetPosition(), (Vec3{0, 0, 0}));
    // The child's own position is relative to its parent, but its element is in world space. A
    // Reset that ignored the parent would leave the element at (0, 0, 1).
    ExpectNear(FirstElement(*child)->GetPosition(), {10, 0, 1});

    parent->SetVisible(0);
    EXPECT_EQ(child->GetVisible(), 0);
}

TEST_F(SceneGraphTest, DestroyedInstancesLeaveTheirParentAndReleaseTheirChildren) {
    auto parent = MakeInstance({});
    auto child = MakeInstance({});
    auto grandchild = MakeInstance({});
    parent->AddChildInstance(child.get());
    child->SetParent(parent.get());
    child->AddChildInstance(grandchild.get());
    grandchild->SetParent(child.get());

    // Destroying the middle instance has to undo links on both sides: the entry in its parent's
    // list and the pointer its own child holds to it.
    child.reset();
    EXPECT_EQ(parent->GetChildInstanceCount(), 0);
    EXPECT_EQ(grandchild->GetParent(), nullptr);
    parent->SetPosition(1, 0, 0);  // walks no freed child
    // Reset looks to the parent first, so a pointer left over from the destroyed instance would be
    // followed here.
    grandchild->Reset(0);

    // A child only listed (no parent pointer) is taken out too.
    auto listed = MakeInstance({});
    parent->AddChildInstance(listed.get());
    listed.reset();
    EXPECT_EQ(parent->GetChildInstanceCount(), 0);
}

TEST_F(SceneGraphTest, CentreIsTheMeanLocalPositionAndStaysWithoutElements) {
    zeInstance empty(L"empty", {1, 1, 1}, {}, 1, {});
    empty.SetLocalPosition(1, 2, 3);
    // Without elements there is no mean, and dividing by their count would be a division by zero,
    // so the position set before is kept.
    empty.ComputeCentre();
    EXPECT_EQ(empty.GetLocalPosition(), (Vec3{1, 2, 3}));

    auto instance = MakeInstance({}, {2, 0, 0});
    instance->GetGroup(0)->CreateElement(L"second", {4, 2, 0}, {}, kUnitBox, {}, {1, 1, 1}, {});
    // The mean of (2, 0, 0) and (4, 2, 0) is (3, 1, 0).
    instance->ComputeCentre();
    EXPECT_EQ(instance->GetLocalPosition(), (Vec3{3, 1, 0}));
}

// Both a negative index and one equal to the count give null, so callers can probe an index
// without asking for the count first.
TEST_F(SceneGraphTest, IndicesOutOfRangeGiveNull) {
    auto instance = MakeInstance({});
    EXPECT_EQ(instance->GetGroup(1), nullptr);
    EXPECT_EQ(instance->GetGroup(-1), nullptr);
    EXPECT_EQ(instance->GetGroup(0)->GetElement(1), nullptr);
    EXPECT_EQ(instance->GetChildInstance(0), nullptr);
    zeCollection* c = MakeCollection(L"c");
    c->AddNode(instance.get());
    EXPECT_EQ(c->GetNode(0), instance.get());
    EXPECT_EQ(c->GetNode(1), nullptr);
    zeICollectionArray* array = root->CreateCollectionArray(L"a", {}, {1, 1, 1}, {}, 0, nullptr);
    EXPECT_EQ(array->GetNode(0), nullptr);
}

TEST_F(SceneGraphTest, CreatorsWithoutARecordReportAndYieldNothing) {
    struct Case {
        const wchar_t* className;
        const wchar_t* error;
    };
    const Case cases[] = {
        {L"zeNode", L"Node constructor error"},
        {L"zeCollection", L"Collection constructor error"},
        {L"zeCollectionArray", L"CollectionArray constructor error"},
        {L"zeCamera", L"Camera constructor error"},
    };
    for (const Case& k : cases) {
        // Cleared in every round so that the list read below holds this creator's message alone.
        sink.Clear();
        EXPECT_EQ(root->CreateProcess(k.className, static_cast<const zeIParameters*>(nullptr)), nullptr);
        EXPECT_EQ(Errors(), std::vector<std::wstring>{k.error});
    }
}

TEST_F(SceneGraphTest, RootCreatesFindsAndDeletesNodesAndCollections) {
    zeINode* node = root->CreateNode(L"node");
    ASSERT_NE(node, nullptr);
    // Asking for an existing name returns the node already there instead of making a second one.
    EXPECT_EQ(root->CreateNode(L"node"), node);
    EXPECT_EQ(node->GetBoundingBox()->min.x, -10.0f);
    root->DeleteNode(node, 0);
    EXPECT_EQ(root->FindProcess(L"node"), nullptr);

    // With the deferred flag set the call only queues the request and returns null, so the
    // collection has to be looked up by name after the next Update.
    EXPECT_EQ(root->CreateCollection(L"later", {}, {1, 1, 1}, {}, 1, nullptr), nullptr);
    EXPECT_EQ(root->FindCollection(L"later"), nullptr);
    root->Update();
    zeICollection* later = root->FindCollection(L"later");
    ASSERT_NE(later, nullptr);
    root->DeleteCollection(later, 1);
    // A deferred deletion leaves the collection findable and usable until the next Update.
    EXPECT_EQ(root->FindCollection(L"later"), later);
    root->Update();
    EXPECT_EQ(root->FindCollection(L"later"), nullptr);
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace Zelta::testing
