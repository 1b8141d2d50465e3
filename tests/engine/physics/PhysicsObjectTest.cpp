/*
 * Exercises single physics objects: sizes, placement, mass, forces, joints, motors, meshes, bad
 * input and the link to a scene node. Calls go in through the engine interface and are checked
 * twice where it matters, by reading them back and by asking ODE through GeometryOf, BodyOf and
 * PlatformOf. Positions, axes and forces have y and z exchanged on the way to the library and
 * again on the way back. A static object has geometry but no body, and many cases run on both
 * kinds because calls meant for a body must still answer sensibly without one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/Element.h"
#include "engine/physics/DescBox.h"
#include "engine/physics/DescCylinder.h"
#include "engine/physics/DescMesh.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace Zelta::testing {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A tolerance of 0 asks for equal values, since EXPECT_NEAR passes when the difference is at most
// the tolerance. A NaN fails at any tolerance.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

Vec3 Row(const Mat4& m, int row) { return {m[row][0], m[row][1], m[row][2]}; }

// An engine ground quad of 20 × 20 at height 0 facing +y, handed over in its z-up copy.
struct GroundQuad {
    static constexpr float engine[4][3] = {{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}};
    float zUp[12];
    std::uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    GroundQuad() {
        for (int i = 0; i < 4; ++i) {
            // The second and third components change places, so the engine corner {-10, 0, 10} is
            // stored as {-10, 10, 0}. Exchanging two axes mirrors the shape, which is why the mesh
            // has to turn its triangles round.
            zUp[i * 3] = engine[i][0];
            zUp[i * 3 + 1] = engine[i][2];
            zUp[i * 3 + 2] = engine[i][1];
        }
    }
};

TEST_F(PhysicsTest, BoxSizesReadBackAndFlatEdgesCollideAsTheMinimum) {
    struct Case {
        Vec3 size, reported;
    } cases[] = {
        {{1, 2, 3}, {1, 2, 3}},
        {{0, 2, 3}, {0.0001f, 2, 3}},
        {{1, -2, 3}, {1, 0.0001f, 3}},
        {{-1, 0, 0}, {0.0001f, 0.0001f, 0.0001f}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Both kinds run through every size, because a flat or negative edge must work with a body
        // as well as without one.
        for (std::uint8_t dynamic : {0, 1}) {
            zeIPhysicsBox* box = Box(L"box " + std::to_wstring(n++), c.size, dynamic);
            ASSERT_NE(box, nullptr);
            ExpectNear(box->GetSize(), c.reported, 0.0f);
            dVector3 lengths;
            dGeomBoxGetLengths(GeometryOf(box), lengths);
            // The lengths come back in the library's order, so a size of {1, 2, 3} reads as 1, 3,
            // 2. A zero or negative edge reads as 0.0001 there too, so the reported size and the
            // colliding shape agree.
            EXPECT_NEAR(lengths[0], c.reported.x, 1e-7);
            EXPECT_NEAR(lengths[1], c.reported.z, 1e-7) << "the library's y is the engine's z";
            EXPECT_NEAR(lengths[2], c.reported.y, 1e-7);
            EXPECT_EQ(BodyOf(box) != nullptr, dynamic == 1);
        }
    }
    zeIPhysicsBox* box = Box(L"resized", {1, 1, 1}, 1, 2.0f);
    EXPECT_EQ(box->SetSize(2, 0, 4), 1);
    ExpectNear(box->GetSize(), {2, 0.0001f, 4}, 0.0f);
    EXPECT_FLOAT_EQ(box->GetMass(), 2.0f) << "the mass is not recomputed";
    // A refused size changes nothing, not even the two edges that were valid. The next check still
    // finds the size set before.
    EXPECT_EQ(box->SetSize(kNaN, 1, 1), 0);
    ExpectNear(box->GetSize(), {2, 0.0001f, 4}, 0.0f);
}

TEST_F(PhysicsTest, CylinderSizeAndUprightAxis) {
    zeIPhysicsCylinder* cylinder = manager->CreateCylinder(L"c", 0.5f, 3.0f, 2.0f, 1, nullptr, 0, nullptr);
    ASSERT_NE(cylinder, nullptr);
    float radius = 0, length = 0;
    cylinder->GetSize(&radius, &length);
    EXPECT_FLOAT_EQ(radius, 0.5f);
    EXPECT_FLOAT_EQ(length, 3.0f);
    EXPECT_FLOAT_EQ(cylinder->GetMass(), 2.0f);
    // Upright: 3 long along the engine's y, 1 across.
    zeIPhysicsBox* ground = Box(L"ground", {10, 1, 10}, 0);
    dContactGeom contact[4];
    struct Case {
        Vec3 position;
        bool touches;
    } cases[] = {{{0, 1.9f, 0}, true}, {{0, 2.1f, 0}, false}, {{5.4f, 0, 0}, true}, {{5.6f, 0, 0}, false}};
    // The ground reaches up to 0.5 and the upright cylinder 1.5 down, so they meet below a height
    // of 2.0: 1.9 touches and 2.1 does not. Sideways the limit is 5 + 0.5 = 5.5, between 5.4 and
    // 5.6. A cylinder lying on its side would fail these cases.
    for (const Case& c : cases) {
        cylinder->SetPosition(c.position.x, c.position.y, c.position.z);
        // The two shapes are tested directly, without a step, so the cylinder stays exactly where
        // it was placed.
        EXPECT_EQ(dCollide(GeometryOf(cylinder), GeometryOf(ground), 4, contact, sizeof(dContactGeom)) > 0, c.touches)
            << c.position.x << " " << c.position.y;
    }
    EXPECT_EQ(cylinder->SetSize(1.0f, 2.0f), 1);
    cylinder->GetSize(&radius, &length);
    EXPECT_FLOAT_EQ(radius, 1.0f);
    // A negative radius is refused, unlike a box edge, which is raised to the minimum.
    EXPECT_EQ(cylinder->SetSize(-1.0f, 2.0f), 0);
    EXPECT_EQ(manager->CreateCylinder(L"flat", 0.0f, 1.0f, 1.0f, 1, nullptr, 0, nullptr), nullptr)
        << "a body needs a volume";
    // The same flat shape is allowed when it is static, because without a body no mass has to be
    // worked out from its volume.
    EXPECT_NE(manager->CreateCylinder(L"flat shape", 0.0f, 1.0f, 1.0f, 0, nullptr, 0, nullptr), nullptr);
}

TEST_F(PhysicsTest, PositionsAndRotationsCrossTheAxesAndReadBack) {
    zeIPhysicsBox* dynamicBox = Box(L"dynamic", {1, 1, 1}, 1);
    zeIPhysicsBox* staticBox = Box(L"static", {1, 1, 1}, 0);
    for (zeIPhysicsBox* box : {dynamicBox, staticBox}) {
        EXPECT_EQ(box->SetPosition(1, 2, 3), 1);
        ExpectNear(box->GetPosition(), {1, 2, 3}, 1e-6f);
        const dReal* p = dGeomGetPosition(GeometryOf(box));
        // The library's own position shows the exchange: engine {1, 2, 3} is held as {1, 3, 2} for
        // both kinds of box.
        EXPECT_DOUBLE_EQ(p[1], 3.0);
        EXPECT_DOUBLE_EQ(p[2], 2.0);
    }

    struct Case {
        const char* name;
        Vec3 axis;
        float angle;
    } cases[] = {
        {"none", {0, 1, 0}, 0.0f},           {"yaw", {0, 1, 0}, 1.5707964f},  {"pitch", {1, 0, 0}, 0.7f},
        {"roll", {0, 0, 1}, -0.4f},          {"skew", {1, 2, 3}, 2.5f},       {"half turn", {0, 1, 0}, 3.1415927f},
    };
    TestNode node(L"node");
    auto* linked = dynamic_cast<zePhysics*>(Box(L"linked", {1, 1, 1}, 1, 1.0f, &node));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mat4 rotation;
        Vec3 axis;
        // The skew axis {1, 2, 3} is not of unit length, so the axes are normalized before a
        // rotation is built from them.
        Vec3Normalize(axis, c.axis);
        MatrixRotationAxis(rotation, axis, c.angle);
        for (zeIPhysicsBox* box : {dynamicBox, staticBox}) {
            ASSERT_EQ(box->SetRotation(rotation), 1);
            // Both boxes still stand at {1, 2, 3} from above. Comparing all sixteen cells shows
            // that the result is a pure rotation, with no position in its last row.
            const Mat4 back = box->GetRotation();
            for (int row = 0; row < 4; ++row)
                for (int column = 0; column < 4; ++column) EXPECT_NEAR(back[row][column], rotation[row][column], 1e-5f);
            // The library turns the exchanged x axis where the engine turns x.
            Vec3 turned{1, 0, 0};
            Vec3TransformNormal(turned, rotation);
            const dReal* r = dGeomGetRotation(GeometryOf(box));
            // The library stores rows of four, so the image of its x axis is in elements 0, 4 and
            // 8. Reading them as 0, 8, 4 exchanges y and z back into engine order.
            ExpectNear({static_cast<float>(r[0]), static_cast<float>(r[8]), static_cast<float>(r[4])}, turned, 1e-5f);
        }
        linked->SetRotation(rotation);
        linked->SetPosition(4, 5, 6);
        // The node follows the body when this update runs, not when the setters are called. Its
        // direction is then row 2 of the rotation and its up vector row 1.
        linked->OnUpdate();
        ExpectNear(*node.GetDirection(), Row(rotation, 2), 1e-5f);
        ExpectNear(*node.GetUp(), Row(rotation, 1), 1e-5f);
        ExpectNear(node.GetPosition(), {4, 5, 6}, 1e-5f);
    }
}

TEST_F(PhysicsTest, DirectionAndUpTurnTheBody) {
    zeIPhysicsBox* box = Box(L"box", {1, 1, 1}, 1);
    auto* physics = dynamic_cast<zePhysics*>(box);
    EXPECT_EQ(physics->SetDirection(1, 0, 0), 1);
    const Mat4 rotation = box->GetRotation();
    ExpectNear(Row(rotation, 2), {1, 0, 0}, 1e-5f);
    ExpectNear(Row(rotation, 1), {0, 1, 0}, 1e-5f);
    // Asking for up along the present direction leaves no plane to build a rotation from. The call
    // answers 0 and the former rotation stays.
    EXPECT_EQ(physics->SetUp(1, 0, 0), 0) << "up along the direction gives no rotation";
    ExpectNear(Row(box->GetRotation(), 2), {1, 0, 0}, 1e-5f);
    // Scale is accepted but does not reach the shape: the box still measures {1, 1, 1}.
    EXPECT_EQ(physics->SetScale(2, 2, 2), 1);
    ExpectNear(box->GetSize(), {1, 1, 1}, 0.0f);
}

TEST_F(PhysicsTest, MeshesHaveNoBodyKeepTheirOwnCopyAndFaceUp) {
    GroundQuad quad;
    // Mass 5 and the dynamic flag are passed on purpose. The mesh still gets no body: its mass
    // reads 1, its velocities read zero and setting a velocity has no effect, though the call
    // answers 1. The flag itself is remembered, so IsDynamic still says 1.
    zeIPhysicsMesh* mesh = manager->CreateMesh(L"ground", quad.zUp, 4, quad.indices, 6, 5.0f, 1, nullptr, 0, nullptr);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(BodyOf(mesh), nullptr);
    EXPECT_FLOAT_EQ(mesh->GetMass(), 1.0f);
    ExpectNear(mesh->GetLinearVelocity(), {}, 0.0f);
    ExpectNear(*mesh->GetAngularVelocity(), {}, 0.0f);
    EXPECT_EQ(mesh->IsDynamic(), 1);
    EXPECT_EQ(mesh->SetLinearVelocity(1, 1, 1), 1);
    ExpectNear(mesh->GetLinearVelocity(), {}, 0.0f);

    // The caller's arrays may change or go.
    std::fill(std::begin(quad.zUp), std::end(quad.zUp), kNaN);
    auto* copy = dynamic_cast<Physics::zePhysicsMesh*>(mesh);
    // The last two indices of each triangle trade places: 0, 1, 2 becomes 0, 2, 1 and 0, 2, 3
    // becomes 0, 3, 2. This undoes the mirroring caused by the exchanged axes.
    const std::vector<std::uint32_t> winding = {0, 2, 1, 0, 3, 2};
    EXPECT_EQ(copy->GetIndices(), winding);

    dVector3 v0, v1, v2;
    dGeomTriMeshGetTriangle(GeometryOf(mesh), 0, &v0, &v1, &v2);
    // The cross product of two edges gives the way the triangle faces. The first triangle has the
    // edges {20, 20, 0} and {0, 20, 0}, so z is 20 × 20 - 20 × 0 = 400, pointing up. With the
    // indices as handed in, it would be negative.
    const double a[3] = {v1[0] - v0[0], v1[1] - v0[1], v1[2] - v0[2]};
    const double b[3] = {v2[0] - v0[0], v2[1] - v0[1], v2[2] - v0[2]};
    const double normal[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    EXPECT_NEAR(normal[0], 0.0, 1e-9);
    EXPECT_NEAR(normal[1], 0.0, 1e-9);
    EXPECT_GT(normal[2], 0.0) << "the library's up";

    zeIPhysicsBox* box = Box(L"box", {1, 1, 1}, 1);
    // Engine {1, 3, 2} is above the quad and away from its centre. After 5 s the box rests at half
    // its edge, 0.5, with its x unchanged.
    box->SetPosition(1, 3, 2);
    Step(100);
    EXPECT_NEAR(box->GetPosition().y, 0.5f, 0.03f);
    EXPECT_NEAR(box->GetPosition().x, 1.0f, 0.01f);
}

TEST_F(PhysicsTest, MeshVerticesCanBeReplaced) {
    GroundQuad quad;
    zeIPhysicsMesh* mesh = manager->CreateMesh(L"ground", quad.zUp, 4, quad.indices, 6, 1.0f, 0, nullptr, 0, nullptr);
    ASSERT_NE(mesh, nullptr);
    float raised[12];
    std::copy(std::begin(quad.zUp), std::end(quad.zUp), raised);
    for (int i = 0; i < 4; ++i) raised[i * 3 + 2] = 2.0f;  // library z: engine height
    // The call takes no count, so the array has to hold as many vertices as the mesh was created
    // with, here four. The quad now lies at height 2, and the box comes to rest at 2.5.
    EXPECT_EQ(mesh->SetVertices(raised), 1);
    zeIPhysicsBox* box = Box(L"box", {1, 1, 1}, 1);
    box->SetPosition(0, 4, 0);
    Step(100);
    EXPECT_NEAR(box->GetPosition().y, 2.5f, 0.03f);
    raised[0] = kNaN;
    EXPECT_EQ(mesh->SetVertices(raised), 0);
    EXPECT_EQ(mesh->SetVertices(nullptr), 0);
    // After both refusals the mesh still has the raised height, so a bad array must be turned down
    // before anything is copied.
    EXPECT_EQ(dynamic_cast<Physics::zePhysicsMesh*>(mesh)->GetVertices()[2], 2.0f);
}

TEST_F(PhysicsTest, BadMeshArraysMakeNothing) {
    const float vertices[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const float notFinite[] = {0, 0, 0, 1, kInf, 0, 0, 1, 0};
    // The fourth entry is there for the partial triangle case, which passes a count of 4 and must
    // not run off the array.
    const std::uint16_t indices[] = {0, 1, 2, 0};
    // Three vertices allow the indices 0 to 2, so the 3 is just outside.
    const std::uint16_t outside[] = {0, 1, 3};
    struct Case {
        const char* name;
        const float* vertices;
        std::int32_t vertexCount;
        const std::uint16_t* indices;
        std::int32_t indexCount;
    } cases[] = {
        {"no vertices", nullptr, 3, indices, 3},  {"no indices", vertices, 3, nullptr, 3},
        {"negative vertices", vertices, -3, indices, 3}, {"negative indices", vertices, 3, indices, -3},
        {"no triangles", vertices, 3, indices, 0},  {"partial triangle", vertices, 3, indices, 4},
        {"index outside", vertices, 3, outside, 3}, {"not finite", notFinite, 3, indices, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(manager->CreateMesh(L"m", c.vertices, c.vertexCount, c.indices, c.indexCount, 1, 0, nullptr, 0,
                                      nullptr),
                  nullptr);
        // The same arrays are tried a second time as a record given straight to the root. The
        // checks must therefore hold on both ways in, not just in the manager's own method.
        Physics::zeDescMesh record(L"m", c.vertices, c.vertexCount, c.indices, c.indexCount, 1, 0, nullptr);
        EXPECT_EQ(Root::GetInstance()->CreateProcess(L"zePhysicsMesh", &record, nullptr, manager->GetMeshList()),
                  nullptr);
        EXPECT_EQ(ObjectCount(), 0u);
    }
}

TEST_F(PhysicsTest, MissingDescriptorIsReportedAndMakesNothing) {
    // This is a valid base record without any box data. The base part can be built from it, so a
    // single error is expected, from the box.
    Physics::zeDescPhysics wrongShape(L"w", 1.0f, 1, nullptr);
    struct Case {
        const wchar_t* className;
        const zeIParameters* record;
        // With no record at all, the base constructor complains first and the derived one after
        // it, because C++ builds the base part first.
        std::vector<std::wstring> errors;
    } cases[] = {
        {L"zePhysicsBox", nullptr, {L"Physics constructor error", L"PhysicsBox constructor error"}},
        {L"zePhysicsCylinder", nullptr, {L"Physics constructor error", L"PhysicsCylinder constructor error"}},
        {L"zePhysicsMesh", nullptr, {L"Physics constructor error", L"PhysicsMesh constructor error"}},
        {L"zePhysicsBox", &wrongShape, {L"PhysicsBox constructor error"}},
    };
    for (const Case& c : cases) {
        // Clearing the sink for each case keeps the messages of an earlier one out of the
        // comparison.
        sink.Clear();
        EXPECT_EQ(Root::GetInstance()->CreateProcess(c.className, c.record, nullptr, manager->GetBoxList()), nullptr);
        EXPECT_EQ(Errors(), c.errors);
        EXPECT_EQ(ObjectCount(), 0u);
    }
}

TEST_F(PhysicsTest, ValuesThatAreNotFiniteAreRefused) {
    zeIPhysicsBox* box = Box(L"box", {1, 1, 1}, 1, 2.0f);
    box->SetPosition(1, 2, 3);
    box->SetLinearVelocity(0, 1, 0);
    Mat4 bad;
    // One bad cell must be enough to have the whole matrix refused.
    bad[0][0] = kNaN;
    const Vec3 nanVector{kNaN, 0, 0};
    struct Case {
        const char* name;
        std::function<int()> call;
    } cases[] = {
        {"position", [&] { return box->SetPosition(kNaN, 0, 0); }},
        {"velocity", [&] { return box->SetLinearVelocity(0, kInf, 0); }},
        {"angular velocity", [&] { return box->SetAngularVelocity(0, 0, kNaN); }},
        {"force", [&] { return box->SetForce(kInf, 0, 0); }},
        {"added force", [&] { return box->AddForce(kNaN, 0, 0); }},
        {"force at", [&] { return box->AddForceAtPosition({0, 1, 0}, nanVector); }},
        {"torque", [&] { return box->AddTorque(0, kNaN, 0); }},
        {"set torque", [&] { return box->SetTorque(0, 0, kInf); }},
        {"rotation", [&] { return box->SetRotation(bad); }},
        {"size", [&] { return box->SetSize(kInf, 1, 1); }},
        {"mass", [&] { return box->SetMass(kNaN); }},
        {"no mass", [&] { return box->SetMass(0.0f); }},
        {"anchor", [&] { return box->SetJointAnchor(0, kNaN, 0, 0); }},
        {"hinge", [&] { return box->AddHingeJoint(nullptr, nanVector, {0, 1, 0}); }},
        {"contact", [&] { return box->AddContact({}, {0, 1, 0}, kNaN, 0.8f, 0.01f, 1, {1, 0, 0}); }},
        {"motor", [&] { return box->AddAngularMotor(nullptr, kNaN, 0, 0, 0, 0, 0, 0, -1, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every call has to answer 0 and leave the object as it was. Zero mass is finite but is
        // refused as well. The anchor case has no joint to act on and still answers 0, so the
        // value is rejected whatever the index.
        EXPECT_EQ(c.call(), 0);
        ExpectNear(box->GetPosition(), {1, 2, 3}, 1e-6f);
        ExpectNear(box->GetLinearVelocity(), {0, 1, 0}, 1e-6f);
        ExpectNear(*box->GetAngularVelocity(), {}, 0.0f);
        EXPECT_FLOAT_EQ(box->GetMass(), 2.0f);
        ExpectNear(box->GetSize(), {1, 1, 1}, 0.0f);
        // The hinge, contact and motor cases would leave a joint on the body if the check came
        // after the joint was made.
        EXPECT_EQ(dBodyGetNumJoints(BodyOf(box)), 0);
        // The library gathers force and torque until the next step, and no step has run yet.
        // Something added by a refused call would still be visible here.
        const dReal* force = dBodyGetForce(BodyOf(box));
        const dReal* torque = dBodyGetTorque(BodyOf(box));
        EXPECT_EQ(force[0] == 0 && force[1] == 0 && force[2] == 0, true);
        EXPECT_EQ(torque[0] == 0 && torque[1] == 0 && torque[2] == 0, true);
    }
    // A bad number that slipped into the body unseen would spread to its position in this step.
    Step(1);
    EXPECT_TRUE(std::isfinite(box->GetPosition().y));
}

TEST_F(PhysicsTest, BodyOperationsCrossTheAxesAndWakeTheBody) {
    zeIPhysicsBox* box = Box(L"box", {1, 1, 1}, 1, 3.0f);
    dBodyID body = BodyOf(box);
    EXPECT_FLOAT_EQ(box->GetMass(), 3.0f);
    EXPECT_EQ(box->SetMass(5.0f), 1);
    EXPECT_FLOAT_EQ(box->GetMass(), 5.0f);

    box->SetBodyDisabled(1);
    EXPECT_FALSE(dBodyIsEnabled(body));
    // The body was put to sleep first, and a sleeping body would not react to the force in the
    // next step. The call therefore has to wake it.
    box->AddForce(1, 2, 3);
    EXPECT_TRUE(dBodyIsEnabled(body)) << "a change of motion wakes the body";
    const dReal* force = dBodyGetForce(body);
    EXPECT_DOUBLE_EQ(force[1], 3.0);
    EXPECT_DOUBLE_EQ(force[2], 2.0);
    box->SetAngularVelocity(0, 4, 0);
    // A turn about the engine's y appears on the library's z with the same sign, so the exchange
    // is the same as for a position.
    EXPECT_DOUBLE_EQ(dBodyGetAngularVel(body)[2], 4.0);
    ExpectNear(*box->GetAngularVelocity(), {0, 4, 0}, 0.0f);

    // Sleeping again makes the next check meaningful: changing the gravity mode must wake the body
    // as well.
    box->SetBodyDisabled(1);
    box->SetGravityMode(0);
    EXPECT_TRUE(dBodyIsEnabled(body));
    EXPECT_EQ(dBodyGetGravityMode(body), 0);
    box->SetGravityMode(1);
    EXPECT_EQ(dBodyGetGravityMode(body), 1);

    // Switching physics off has to reach both body and geometry. If the geometry stayed on, other
    // objects would still collide with it.
    box->SetPhysicsEnabled(0);
    EXPECT_FALSE(dBodyIsEnabled(body));
    EXPECT_FALSE(dGeomIsEnabled(GeometryOf(box)));
    box->SetPhysicsEnabled(1);
    EXPECT_TRUE(dBodyIsEnabled(body));
    EXPECT_TRUE(dGeomIsEnabled(GeometryOf(box)));

    box->SetKinematic(1);
    EXPECT_EQ(box->IsKinematic(), 1);
    box->SetKinematic(0);
    EXPECT_EQ(box->IsKinematic(), 0);
    box->SetAutoDisable(0);
    EXPECT_EQ(dBodyGetAutoDisableFlag(body), 0);

    box->SetCategoryBits(1);
    box->SetCollideBits(2);
    EXPECT_EQ(box->GetCategoryBits(), 1u);
    EXPECT_EQ(box->GetCollideBits(), 2u);
    EXPECT_EQ(box->IsDynamic(), 1);
    EXPECT_EQ(box->GetCollisionPacket()->owner, static_cast<zeIPhysics*>(box));
    // The geometry's user data is this packet, and the packet's owner leads back to the engine
    // object. That is the way from a library shape to the object behind it.
    EXPECT_EQ(dGeomGetData(GeometryOf(box)), box->GetCollisionPacket());
}

TEST_F(PhysicsTest, MasksKeepShapesApart) {
    zeIPhysicsBox* ground = Box(L"ground", {4, 1, 4}, 0);
    zeIPhysicsBox* box = Box(L"box", {1, 1, 1}, 1);
    ground->SetCategoryBits(1);
    ground->SetCollideBits(1);
    box->SetCategoryBits(2);
    // A pair is tested when the category of one shares a bit with the collide mask of the other.
    // Here 1 & 2 and 2 & 1 are both 0, so the pair is skipped.
    box->SetCollideBits(2);
    box->SetPosition(0, 2, 0);
    // Forty steps are 2 s, in which the box falls about 20 units and ends far below the ground.
    Step(40);
    EXPECT_LT(box->GetPosition().y, -1.0f) << "the box falls through";
}

TEST_F(PhysicsTest, AddedContactPushesForOneStep) {
    zeIPhysicsBox* box = Box(L"box", {1, 1, 1}, 1);
    zeIPhysicsBox* shape = Box(L"shape", {1, 1, 1}, 0);
    shape->SetPosition(10, 0, 0);
    // A shape without a body accepts the call and answers 1. It stands 10 units away, so it cannot
    // touch the box under test.
    EXPECT_EQ(shape->AddContact({0, 0, 0}, {0, 1, 0}, 0.1f, 0.8f, 0.01f, 1.0f, {1, 0, 0}), 1);
    box->SetGravityMode(0);
    EXPECT_EQ(box->AddContact({0, -0.5f, 0}, {0, 1, 0}, 0.1f, 0.8f, 0.01f, 1.0f, {1, 0, 0}), 1);
    ASSERT_EQ(dBodyGetNumJoints(BodyOf(box)), 1);
    dJointID contact = dBodyGetJoint(BodyOf(box), 0);
    EXPECT_EQ(dJointGetType(contact), dJointTypeContact);
    // The added contact is tied to the world on its other side, so no second object is needed for
    // the push.
    EXPECT_EQ(dJointGetBody(contact, 1), nullptr);
    Step(1);
    // The contact goes with the step that used it. A caller that wants a lasting push has to add
    // it again before each step.
    EXPECT_EQ(dBodyGetNumJoints(BodyOf(box)), 0);
    EXPECT_GT(box->GetLinearVelocity().y, 0.0f) << "pushed along the normal";
}

TEST_F(PhysicsTest, JointsAnchorsAndTheWorldAsTheOtherSide) {
    zeIPhysicsBox* a = Box(L"a", {1, 1, 1}, 1);
    zeIPhysicsBox* b = Box(L"b", {1, 1, 1}, 1);
    zeIPhysicsBox* wall = Box(L"wall", {1, 1, 1}, 0);
    a->AddHingeJoint(b, {1, 2, 3}, {0, 1, 0});
    a->AddHingeJoint(wall, {0, 0, 0}, {1, 0, 0});
    a->AddFixedJoint(nullptr);
    // Joints 0, 1 and 2 are the hinge to b, the hinge to the wall and the fixed joint. This call
    // must not add a fourth, so the count below is 3.
    a->AddHingeJoint(a, {0, 0, 0}, {1, 0, 0});  // never to itself
    zePhysicsPlatform* side = PlatformOf(a);
    ASSERT_EQ(side->GetJointCount(), 3);
    dVector3 anchor, axis;
    dJointGetHingeAnchor(side->GetJoint(0), anchor);
    // The anchor {1, 2, 3} arrives as {1, 3, 2}, and the y axis of the hinge becomes the library's
    // z.
    EXPECT_NEAR(anchor[1], 3.0, 1e-6);
    EXPECT_NEAR(anchor[2], 2.0, 1e-6);
    dJointGetHingeAxis(side->GetJoint(0), axis);
    EXPECT_NEAR(axis[2], 1.0, 1e-6);
    EXPECT_EQ(dJointGetBody(side->GetJoint(0), 1), BodyOf(b));
    // A static partner and a null partner both end up as the world. The library may hold the null
    // on either side, so both are looked at.
    for (int joint : {1, 2}) {
        const bool worldSide = dJointGetBody(side->GetJoint(joint), 0) == nullptr ||
                               dJointGetBody(side->GetJoint(joint), 1) == nullptr;
        EXPECT_TRUE(worldSide);
    }
    EXPECT_EQ(wall->AddHingeJoint(a, {0, 0, 0}, {1, 0, 0}), 1);
    EXPECT_EQ(PlatformOf(wall)->GetJointCount(), 0) << "a shape without a body makes no joint";

    // The valid indices are 0 to 2. An index outside them answers 1 as a hit would, so the result
    // does not tell a caller whether a joint was moved.
    for (std::int32_t index : {-1, 3, 100}) EXPECT_EQ(a->SetJointAnchor(index, 9, 9, 9), 1);
    a->SetJointAnchor(0, 4, 5, 6);
    dJointGetHingeAnchor(side->GetJoint(0), anchor);
    EXPECT_NEAR(anchor[0], 4.0, 1e-6);
    EXPECT_NEAR(anchor[1], 6.0, 1e-6);
    EXPECT_NEAR(anchor[2], 5.0, 1e-6);
    // Removing the middle joint brings the count down to 2, and an index that does not exist
    // leaves it there.
    side->DestroyJoint(1);
    EXPECT_EQ(side->GetJointCount(), 2);
    side->DestroyJoint(7);
    EXPECT_EQ(side->GetJointCount(), 2);
}

TEST_F(PhysicsTest, AngularMotorStopsVelocitiesAndParameterCodes) {
    zeIPhysicsBox* a = Box(L"a", {1, 1, 1}, 1);
    zeIPhysicsBox* b = Box(L"b", {1, 1, 1}, 1);
    struct Case {
        float low, high;
        double expectedLow, expectedHigh;
    } cases[] = {
        {-4.0f, 4.0f, -dInfinity, dInfinity},
        {-1.0f, 1.0f, -1.0, 1.0},
        {-3.1415926f, 3.1415926f, -3.1415926, 3.1415926},
    };
    for (const Case& c : cases) {
        const float fmax2 = static_cast<float>(dParamFMax2) + 0.7f;  // truncated to the code
        // The velocities 1, 2 and 3 go to the three axes. The values after them are parameter
        // codes passed as floats, and 999 names no motor parameter.
        ASSERT_EQ(a->AddAngularMotor(b, 1, 2, 3, static_cast<float>(dParamFMax), fmax2, 999.0f, 123.0f, c.low, c.high),
                  1);
        // The motor is fetched again in each round, as every call is expected to leave one with
        // that round's stops.
        dJointID motor = PlatformOf(a)->GetMotor();
        ASSERT_NE(motor, nullptr);
        EXPECT_EQ(dJointGetAMotorMode(motor), dAMotorEuler);
        // The stops were passed as floats, so they are compared at float precision.
        EXPECT_FLOAT_EQ(dJointGetAMotorParam(motor, dParamLoStop2), c.expectedLow);
        EXPECT_FLOAT_EQ(dJointGetAMotorParam(motor, dParamHiStop2), c.expectedHigh);
        EXPECT_DOUBLE_EQ(dJointGetAMotorParam(motor, dParamVel), 1.0);
        EXPECT_DOUBLE_EQ(dJointGetAMotorParam(motor, dParamVel2), 2.0);
        EXPECT_DOUBLE_EQ(dJointGetAMotorParam(motor, dParamVel3), 3.0);
        // Each parameter whose code was named holds 5. No valid code named FMax3, so it keeps 0.
        EXPECT_DOUBLE_EQ(dJointGetAMotorParam(motor, dParamFMax), 5.0);
        EXPECT_DOUBLE_EQ(dJointGetAMotorParam(motor, dParamFMax2), 5.0);
        EXPECT_DOUBLE_EQ(dJointGetAMotorParam(motor, dParamFMax3), 0.0);
    }
    EXPECT_EQ(PlatformOf(a)->GetJointCount(), 0) << "motors are not among the anchored joints";
    struct Code {
        int code;
        bool valid;
    } codes[] = {{dParamLoStop, true},   {dParamStopCFM, true},  {dParamSuspensionERP, false}, {dParamERP, false},
                 {dParamFMax3, true},    {dParamVel2, true},     {0x300, false},               {-1, false}};
    // Codes that belong to other joint types, lie outside a known group or are negative must be
    // turned down before they reach the library.
    for (const Code& c : codes) EXPECT_EQ(zePhysicsPlatform::IsAngularMotorParameter(c.code), c.valid) << c.code;
    Step(2);
    ASSERT_NE(Box(L"static", {1, 1, 1}, 0), nullptr);
    manager->FindBox(L"static")->AddAngularMotor(a, 1, 1, 1, 0, 0, 0, 0, -1, 1);
    // The static box has no body to drive, so the call leaves it without a motor.
    EXPECT_EQ(PlatformOf(manager->FindBox(L"static"))->GetMotor(), nullptr);
}

TEST_F(PhysicsTest, DestroyBodyLeavesAShellAndDestructionReleasesOnce) {
    zeIPhysicsBox* a = Box(L"a", {1, 1, 1}, 1, 4.0f);
    zeIPhysicsBox* b = Box(L"b", {1, 1, 1}, 1);
    a->AddHingeJoint(b, {0, 0, 0}, {0, 1, 0});
    a->AddAngularMotor(b, 1, 1, 1, 0, 0, 0, 0, -1, 1);
    a->SetPosition(1, 2, 3);
    // This releases the geometry, the body, the hinge and the motor while the engine object stays
    // in the manager's list. From here on it reads as position zero and mass 1.
    EXPECT_EQ(a->DestroyBody(), 1);
    EXPECT_EQ(GeometryOf(a), nullptr);
    EXPECT_EQ(BodyOf(a), nullptr);
    // The hinge and the motor were shared with b, so b must lose them in the same call.
    EXPECT_EQ(dBodyGetNumJoints(BodyOf(b)), 0);
    ExpectNear(a->GetPosition(), {}, 0.0f);
    EXPECT_FLOAT_EQ(a->GetMass(), 1.0f);
    // Setters on the empty shell still answer 1 and do nothing harmful, and a second DestroyBody
    // is accepted too. Holders of the pointer need not ask first whether the body is still there.
    EXPECT_EQ(a->SetPosition(1, 1, 1), 1);
    EXPECT_EQ(a->AddForce(1, 1, 1), 1);
    EXPECT_EQ(a->DestroyBody(), 1);
    Step(2);
    EXPECT_EQ(manager->DestroyBox(a, 0), 1);
    EXPECT_EQ(manager->FindBox(L"a"), nullptr);
    // b's joint partner went first; b goes cleanly too.
    EXPECT_EQ(manager->DestroyBox(b, 0), 1);
    EXPECT_EQ(ObjectCount(), 0u);
}

TEST_F(PhysicsTest, RestoreEventAndUpdatePutTheBodyOnItsNodeAtRest) {
    TestNode node(L"node");
    node.start = {1, 2, 3};
    node.startDirection = {1, 0, 0};
    node.Reset(0);
    // The reset just above placed the node at its start and was counted. Zeroing the counter means
    // that the 1 expected later comes from the restore event.
    node.resets = 0;
    // The manager is passed along as well, and the restore event it dispatches below has to reach
    // this box.
    zeIPhysicsBox* box = Box(L"box", {1, 1, 1}, 1, 1.0f, &node, manager);
    box->SetPosition(5, 5, 5);
    box->SetAngularVelocity(1, 2, 3);
    Step(3);
    EXPECT_NE(node.GetPosition().y, 2.0f);

    // The node goes back to its start first, and the body then takes the node's placement. In the
    // other order the body would land where the node was before the reset. Velocities and forces
    // are cleared so that the body does not carry its old motion on.
    manager->Dispatch(ZE_EVENT_RESTORE);
    EXPECT_EQ(node.resets, 1);
    ExpectNear(box->GetPosition(), {1, 2, 3}, 1e-5f);
    ExpectNear(box->GetLinearVelocity(), {}, 0.0f);
    ExpectNear(*box->GetAngularVelocity(), {}, 0.0f);
    ExpectNear(Row(box->GetRotation(), 2), {1, 0, 0}, 1e-5f);
    const dReal* force = dBodyGetForce(BodyOf(box));
    EXPECT_EQ(force[0] == 0 && force[1] == 0 && force[2] == 0, true);

    // The update form takes where the node is now and leaves the node alone.
    node.SetPosition(7, 8, 9);
    box->SetLinearVelocity(0, -3, 0);
    // Moving the node by hand first makes the difference visible: the body goes to {7, 8, 9} and
    // not to the start, and the reset count stays at 1.
    EXPECT_EQ(box->Update(0), 1);
    EXPECT_EQ(node.resets, 1);
    ExpectNear(box->GetPosition(), {7, 8, 9}, 1e-5f);
    ExpectNear(box->GetLinearVelocity(), {}, 0.0f);
}

TEST_F(PhysicsTest, AnElementGetsItsWorldMatrixAndTheRotationAsSecondMatrix) {
    zeElement element(L"element", nullptr, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, BoundingBox{{-1, -1, -1}, {1, 1, 1}},
                      {2, 1, 1}, {0, 0, 0});
    // Together with the {2, 1, 1} given at construction, this makes the final scale 2 along x, 3
    // along y and 1 along z.
    element.SetScale(1, 3, 1);
    auto* box = dynamic_cast<zePhysics*>(Box(L"box", {1, 1, 1}, 1, 1.0f, &element));
    Mat4 rotation;
    MatrixRotationAxis(rotation, {0, 1, 0}, 0.5f);
    box->SetRotation(rotation);
    box->SetPosition(4, 5, 6);
    box->OnUpdate();

    ExpectNear(*element.GetWorldPosition(), {4, 5, 6}, 1e-5f);
    ExpectNear(*element.GetWorldDirection(), Row(rotation, 2), 1e-5f);
    ExpectNear(*element.GetWorldUp(), Row(rotation, 1), 1e-5f);
    const Mat4& world = *element.GetWorldMatrix();
    // The scale lies on the rows, so each turned axis is stretched by its own factor while the
    // position row stays unscaled.
    ExpectNear(Row(world, 0), Row(rotation, 0) * 2.0f, 1e-5f);
    ExpectNear(Row(world, 1), Row(rotation, 1) * 3.0f, 1e-5f);
    ExpectNear(Row(world, 2), Row(rotation, 2), 1e-5f);
    ExpectNear(Row(world, 3), {4, 5, 6}, 1e-4f);
    const Mat4& second = *element.GetRotationScaleMatrix();
    // The second matrix carries the rotation alone, so its rows keep unit length even though the
    // element is scaled.
    for (int row = 0; row < 3; ++row) ExpectNear(Row(second, row), Row(rotation, row), 1e-5f);
}

}  // namespace
}  // namespace Zelta::testing
