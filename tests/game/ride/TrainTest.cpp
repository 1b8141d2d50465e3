// Building trains from car models (cars and their order, parts front to back, child meshes and
// offsets, boxes, follow nodes and the follow spline) and removing them again.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/spline/FollowSpline.h"
#include "tests/game/TrainFixture.h"

namespace {

using traintest::CarPart;
using traintest::RecordedBox;
using traintest::Vec3;
using zeTrainPart = zeGame::zeTrainPart;

class Trains : public traintest::TrainTest {
protected:
    // The description each part's car was made from, per car (its first part's), and the first
    // parts' spacings.
    std::vector<std::wstring> CarModels(const zeGame::zeTrain& train) {
        std::vector<std::wstring> names;
        for (const zeTrainPart* part : train.m_Parts)
            if (static_cast<std::size_t>(part->m_CarIndex) == names.size())
                names.push_back(part->m_MeshEntity->GetName());
        return names;
    }
    std::vector<float> CarSpacings(const zeGame::zeTrain& train) {
        std::vector<float> spacings;
        for (const zeTrainPart* part : train.m_Parts)
            if (static_cast<std::size_t>(part->m_CarIndex) == spacings.size()) spacings.push_back(part->spacing);
        return spacings;
    }
};

// Car 1 is the first model, the second model is copied "Car 2 Copies" times, every further model
// makes one car; the first part of each car takes its separation by the car's place.
TEST_F(Trains, CarsAndSeparationsFollowTheCopies) {
    struct Case {
        const char* name;
        std::int32_t copies;
        std::size_t models;
        std::vector<std::wstring> cars;
        std::vector<float> spacings;  // Car 1, 2, 3 separations are 10, 20, 30
    };
    const Case cases[] = {
        {"three copies", 3, 3, {L"M0 Mesh", L"M1 Mesh", L"M1 Mesh", L"M1 Mesh", L"M2 Mesh"}, {30, 10, 20, 20, 30}},
        {"no copies", 0, 3, {L"M0 Mesh", L"M2 Mesh"}, {30, 10}},
        {"a fourth model", 1, 4, {L"M0 Mesh", L"M1 Mesh", L"M2 Mesh", L"M3 Mesh"}, {30, 10, 30, 30}},
    };
    std::vector<Zelta::MeshDesc*> models;
    for (int m = 0; m < 4; ++m) models.push_back(Model(L"M" + std::to_wstring(m), {CarPart{}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->RemoveTrains(0);
        coaster->m_Settings.m_Car2Copies = c.copies;
        coaster->m_Settings.m_Car1Separation = 10;
        coaster->m_Settings.m_Car2Separation = 20;
        coaster->m_Settings.m_Car3Separation = 30;
        game->BuildTrain(std::vector<Zelta::MeshDesc*>(models.begin(), models.begin() + c.models));
        ASSERT_EQ(coaster->m_TrainList.size(), 1u);
        const zeGame::zeTrain& train = *Train();
        EXPECT_EQ(CarModels(train), c.cars);
        EXPECT_EQ(CarSpacings(train), c.spacings);
        EXPECT_EQ(train.m_CarObjects.size(), c.cars.size());
        EXPECT_EQ(coaster->m_Settings.m_Car1Mesh, models[0]);
        EXPECT_EQ(coaster->m_Settings.m_Car2Mesh, models[1]);
        EXPECT_EQ(coaster->m_Settings.m_Car3Mesh, models[2]);
    }
}

// Parts come out front first (largest key first), spaced by their keys; child descriptions in
// the model list are no cars of their own.
TEST_F(Trains, PartsComeOutFrontFirst) {
    Zelta::MeshDesc* car = Model(L"Car", {CarPart{{0, 0, 1}}, CarPart{{0, 0, 3}}, CarPart{{0, 0, 2}}});
    Zelta::MeshDesc* child = Model(L"Loose Child", {CarPart{}}, {}, 0);
    game->BuildTrain({child, car});
    const zeGame::zeTrain& train = *Train();
    ASSERT_EQ(train.m_Parts.size(), 3u);
    Zelta::zeIGroup* group = train.m_CarInstances.at(0)->GetGroup(0);
    const int order[] = {1, 2, 0};  // elements of the parts at z 3, 2, 1
    for (std::size_t p = 0; p < 3; ++p) EXPECT_EQ(train.m_Parts[p]->m_Element, group->GetElement(order[p])) << p;
    EXPECT_FLOAT_EQ(train.m_Parts[1]->spacing, 1.0f);
    EXPECT_FLOAT_EQ(train.m_Parts[2]->spacing, 1.0f);
    EXPECT_EQ(coaster->m_Settings.m_Car1Mesh, car);
    EXPECT_EQ(coaster->m_Settings.m_Car2Mesh, nullptr);
}

// A car with a child mesh: its parts join the car's records in key order, and their spacings and
// offsets come from the part, the child's offset, the car's first part and the coaster's offsets.
TEST_F(Trains, ChildMeshPartsAndOffsets) {
    struct Expected {
        float spacing, side, up;
        bool child;
    };
    struct Case {
        const char* name;
        Vec3 childOffset;
        std::vector<Expected> parts;  // of the two cars, in order
    };
    // Model part at (1, 2, 5), child part at (2, 3, 1); coaster offsets 0.5 across and 0.25 up;
    // the second car is a copy and takes "Car 1 Separation" 7.
    const Case cases[] = {
        {"child behind",
         {0.5f, 0.25f, 1.0f},
         {{0.0f, -1.0f + 0.5f, 2.0f + 0.25f, false},
          {5.0f - 2.0f, -(0.5f + 2.0f) + 0.5f, 0.25f + 3.0f + 0.25f, true},
          {2.0f - 5.0f + 7.0f, -1.0f + 0.5f, 2.0f + 0.25f, false},
          {5.0f - 2.0f, -(0.5f + 2.0f) - 1.0f + 0.5f, 0.25f + 3.0f + 2.0f + 0.25f, true}}},
        {"child in front",
         {0.5f, 0.25f, 10.0f},
         {{11.0f, -2.0f + 0.5f, 3.0f + 0.25f, true},
          {11.0f - 5.0f, -1.0f + 0.5f, 2.0f + 0.25f, false},
          {5.0f - 11.0f + 7.0f, -(0.5f + 2.0f) - 1.0f + 0.5f, 0.25f + 3.0f + 2.0f + 0.25f, true},
          {11.0f - 5.0f, -1.0f + 0.5f, 2.0f + 0.25f, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->RemoveTrains(0);
        const auto childIndex = static_cast<std::int32_t>(scene->meshDescs.size());
        Model(L"Child", {CarPart{{2, 3, 1}}}, {}, childIndex + 1, c.childOffset);
        Zelta::MeshDesc* car = Model(L"Car", {CarPart{{1, 2, 5}}}, {childIndex});
        coaster->m_Settings.m_Car2Copies = 1;
        coaster->m_Settings.m_Car1Separation = 7;
        coaster->m_Settings.m_Car3Separation = 0;
        coaster->m_Settings.m_HorizOffset = 0.5f;
        coaster->m_Settings.m_VertOffset = 0.25f;
        game->BuildTrain({car, car});
        const zeGame::zeTrain& train = *Train();
        ASSERT_EQ(train.m_Parts.size(), c.parts.size());
        ASSERT_EQ(train.m_CarInstances.size(), 4u);  // each car and its child instance
        for (std::size_t p = 0; p < c.parts.size(); ++p) {
            SCOPED_TRACE(p);
            const zeTrainPart& part = *train.m_Parts[p];
            const Expected& e = c.parts[p];
            EXPECT_NEAR(part.spacing, e.spacing, 1e-5f);
            EXPECT_NEAR(part.sideOffset, e.side, 1e-5f);
            EXPECT_NEAR(part.upOffset, e.up, 1e-5f);
            EXPECT_EQ(part.forwardOffset, 0.0f);
            Zelta::zeIInstance* instance = train.m_CarInstances[(p / 2) * 2 + (e.child ? 1 : 0)];
            EXPECT_EQ(part.m_Element, instance->GetGroup(0)->GetElement(0));
            EXPECT_EQ(part.m_CarIndex, static_cast<std::int32_t>(p / 2));
        }
    }
}

// Roles and animated parts by kind; a wheel turns at 0.2 over its largest box edge.
TEST_F(Trains, AnimatedPartsByKind) {
    coaster->m_Settings.m_SafetyRotation = -1.25f;
    Zelta::MeshDesc* car =
        Model(L"Car", {CarPart{{0, 0, 9}, 1}, CarPart{{0, 0, 8}, 4, {2, 4, 1}}, CarPart{{0, 0, 7}, 7, {1, 1, 1}},
                       CarPart{{0, 0, 6}, 8}, CarPart{{0, 0, 5}, 9}, CarPart{{0, 0, 4}, 0}});
    game->BuildTrain({car});
    const zeGame::zeTrain& train = *Train();
    ASSERT_EQ(train.m_Parts.size(), 6u);
    const std::int32_t roles[] = {0, 1, 1, 2, 4, 0};
    for (std::size_t p = 0; p < 6; ++p) {
        EXPECT_EQ(train.m_Parts[p]->m_Role, roles[p]) << p;
        EXPECT_EQ(train.m_Parts[p]->m_GuestFigure, -1);
    }
    ASSERT_EQ(train.m_AnimatedParts.size(), 1u);
    ASSERT_EQ(train.m_Wheels.size(), 2u);
    ASSERT_EQ(train.m_SafetyBars.size(), 1u);
    EXPECT_FLOAT_EQ(train.m_AnimatedParts[0]->m_Rate, 0.1f);
    EXPECT_EQ(train.m_AnimatedParts[0]->m_TrainPart, train.m_Parts[0]);
    EXPECT_EQ(train.m_AnimatedParts[0]->m_Kind, 1);
    EXPECT_FLOAT_EQ(train.m_Wheels[0]->m_Rate, 0.05f);
    EXPECT_FLOAT_EQ(train.m_Wheels[1]->m_Rate, 0.2f);
    EXPECT_EQ(train.m_Wheels[1]->m_Kind, 7);
    EXPECT_FLOAT_EQ(train.m_SafetyBars[0]->m_Rate, 0.1f);
    EXPECT_FLOAT_EQ(train.m_SafetyBars[0]->m_LastValue, -1.25f);
    EXPECT_EQ(train.m_SafetyBars[0]->m_Physics, train.m_Parts[3]->m_Physics);
    for (const auto* list : {&train.m_AnimatedParts, &train.m_Wheels, &train.m_SafetyBars})
        for (const zeGame::zeAnimatedPart* part : *list) EXPECT_EQ(part->m_Value, 0.0f);
}

// One counter names every box and follow node, then the follow spline; the boxes are kinematic,
// in category 1, colliding with 2, told of collisions, sized by their elements; the spline holds
// the parts at 77.0 and stands still; the car's mesh casts no shadow.
TEST_F(Trains, BoxesNodesAndFollowSpline) {
    Zelta::MeshDesc* car = Model(L"Car", {CarPart{{0, 1, 2}, 0, {2, 3, 4}, 40}, CarPart{{0, 0, 1}}});
    const std::int32_t n = game->GetNameCounter();
    inspect->Riding() = 1;
    game->BuildTrain({car});
    EXPECT_EQ(inspect->Riding(), 0);  // the build ends the ride
    const zeGame::zeTrain& train = *Train();
    ASSERT_EQ(train.m_Parts.size(), 2u);
    for (std::size_t p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        const zeTrainPart& part = *train.m_Parts[p];
        RecordedBox* box = BoxOf(&part);
        ASSERT_NE(box, nullptr);
        const std::wstring number = std::to_wstring(n + static_cast<std::int32_t>(p));
        EXPECT_EQ(box->name, L"Car Mesh PhysicsBox" + number);
        ASSERT_NE(part.target, nullptr);
        EXPECT_EQ(part.target->GetName(), L"Car Mesh FollowSplineNode " + number);
        EXPECT_EQ(root->FindProcess(L"Car Mesh FollowSplineNode " + number),
                  dynamic_cast<Zelta::zeIProcess*>(part.target));
        EXPECT_EQ(box->linked, part.m_Element);
        EXPECT_EQ(box->dynamic, 1);
        EXPECT_EQ(box->events, game->GetWorldEvents());
        EXPECT_EQ(box->kinematic, 1);
        EXPECT_EQ(box->category, 1u);
        EXPECT_EQ(box->collide, 2u);
        EXPECT_FALSE(box->callback.IsEmpty());
        EXPECT_EQ(box->position, *part.m_Element->GetWorldPosition());
    }
    EXPECT_EQ(BoxOf(train.m_Parts[0])->size, Vec3(2, 3, 4));
    EXPECT_EQ(BoxOf(train.m_Parts[0])->mass, 40.0f);
    EXPECT_EQ(game->GetNameCounter(), n + 3);
    auto* follow = dynamic_cast<Zelta::Spline::zeFollowSpline*>(train.m_FollowSpline);
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->GetName(), L"Train 1 Follow Spline " + std::to_wstring(n + 3));
    EXPECT_EQ(follow->GetDistance(), 77.0f);
    EXPECT_EQ(follow->GetSpeed(), 0.0f);
    EXPECT_EQ(follow->GetFollowers(), (Zelta::Spline::zeFollowerList{train.m_Parts[0], train.m_Parts[1]}));
    EXPECT_EQ(follow->GetSplines().size(), coaster->m_TrackPieceList.size());
    EXPECT_EQ(dynamic_cast<traintest::CarMesh*>(car->m_Mesh)->group.shadows, 0);
}

// The car's scene item: the model's id, placed at the origin, named after the scene's item count,
// with the model's index in the scene's list, or -1 for a model the list does not hold.
TEST_F(Trains, CarSceneItems) {
    Model(L"Other", {CarPart{}});
    Zelta::MeshDesc* car = Model(L"Car", {CarPart{}});
    scene->items.push_back(new Zelta::SceneItem());
    game->BuildTrain({car});
    ASSERT_EQ(Train()->m_CarObjects.size(), 1u);
    const Zelta::SceneItem& item = *Train()->m_CarObjects[0];
    EXPECT_EQ(item.m_MeshDescId, car->m_Id);
    EXPECT_EQ(item.m_Position, Vec3(0, 0, 0));
    EXPECT_EQ(item.m_Scale, Vec3(1, 1, 1));
    EXPECT_EQ(item.m_Rotation, Vec3(0, 0, 0));
    EXPECT_EQ(item.m_Kind, 3);
    EXPECT_EQ(item.m_Name, L"Car #1");
    EXPECT_EQ(item.m_MeshDescIndex, 1);
    EXPECT_EQ(item.m_LinkGroup, 0);
    EXPECT_EQ(item.m_LinkId, -1);
    EXPECT_EQ(item.m_Bolted, 0);
    ASSERT_EQ(carProject.worlds.size(), 1u);
    EXPECT_EQ(carProject.worlds[0], game->GetWorldEvents());

    // Taken out of the scene's list (the test frees it), the model is no longer found there.
    std::erase(scene->meshDescs, car);
    std::unique_ptr<Zelta::MeshDesc> owned(car);
    game->RemoveTrains(0);
    game->BuildTrain({car});
    EXPECT_EQ(Train()->m_CarObjects.at(0)->m_MeshDescIndex, -1);
    game->RemoveTrains(0);
    coaster->m_Settings.m_Car1Mesh = nullptr;  // the model goes with this test
}

// Without a top-level model the train is empty, its spline named with the next number, and the
// coaster has no car meshes.
TEST_F(Trains, NoTopLevelModelGivesAnEmptyTrain) {
    Zelta::MeshDesc* child = Model(L"Child", {CarPart{}}, {}, 0);
    coaster->m_Settings.m_Car1Mesh = child;
    const std::int32_t n = game->GetNameCounter();
    game->BuildTrain({child});
    ASSERT_NE(Train(), nullptr);
    EXPECT_TRUE(Train()->m_Parts.empty());
    EXPECT_TRUE(Train()->m_CarObjects.empty());
    EXPECT_EQ(dynamic_cast<Zelta::Spline::zeFollowSpline*>(Train()->m_FollowSpline)->GetName(),
              L"Train 1 Follow Spline " + std::to_wstring(n + 1));
    EXPECT_EQ(coaster->m_Settings.m_Car1Mesh, nullptr);
    EXPECT_EQ(coaster->m_Settings.m_Car2Mesh, nullptr);
    EXPECT_EQ(coaster->m_Settings.m_Car3Mesh, nullptr);
}

// Removing trains releases the cars' instances, the boxes, the follow nodes and the follow spline;
// a coaster without trains only has its ride stopped.
TEST_F(Trains, RemovingReleasesEverything) {
    const std::int32_t childIndex = static_cast<std::int32_t>(scene->meshDescs.size());
    Zelta::MeshDesc* child = Model(L"Child", {CarPart{{0, 0, -1}}}, {}, childIndex + 1);
    Zelta::MeshDesc* car = Model(L"Car", {CarPart{{0, 0, 1}, 4}, CarPart{{0, 0, 2}, 8}}, {childIndex});
    coaster->m_Settings.m_Car2Copies = 2;
    game->BuildTrain({car, car});
    game->BuildTrain({car});
    ASSERT_EQ(coaster->m_TrainList.size(), 2u);
    std::vector<std::wstring> nodes;
    std::vector<std::wstring> splines;
    for (const zeGame::zeTrain* train : coaster->m_TrainList) {
        for (const zeTrainPart* part : train->m_Parts) nodes.push_back(part->target->GetName());
        splines.push_back(dynamic_cast<Zelta::Spline::zeFollowSpline*>(train->m_FollowSpline)->GetName());
    }
    EXPECT_EQ(nodes.size(), 12u);
    EXPECT_EQ(physics.boxes.size(), 12u);
    EXPECT_EQ(car->m_Mesh->GetInstanceCount(), 4);
    EXPECT_EQ(child->m_Mesh->GetInstanceCount(), 4);

    inspect->Riding() = 1;
    game->RemoveTrains(0);
    EXPECT_EQ(inspect->Riding(), 0);
    EXPECT_TRUE(coaster->m_TrainList.empty());
    EXPECT_TRUE(physics.boxes.empty());
    EXPECT_EQ(physics.strayDestroys, 0);
    EXPECT_EQ(car->m_Mesh->GetInstanceCount(), 0);
    EXPECT_EQ(child->m_Mesh->GetInstanceCount(), 0);
    root->Update();  // deferred deletions
    for (const std::wstring& name : nodes) EXPECT_EQ(root->FindProcess(name), nullptr) << name;
    for (const std::wstring& name : splines)
        EXPECT_EQ(Zelta::Spline::GetSplineManager()->FindFollowSpline(name), nullptr) << name;

    inspect->Riding() = 1;
    game->RemoveTrains(0);
    EXPECT_EQ(inspect->Riding(), 0);
    game->RemoveTrains(5);  // no such coaster
}

}  // namespace
