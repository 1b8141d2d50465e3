// Building a coaster's train from car models: one scene item per car, its parts ordered front to
// back, each part with a box, a follow node and its place on the train's follow spline.
#include <algorithm>
#include <string>

#include "engine/core/Element.h"
#include "engine/core/Entity.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/mesh/static/StaticGroup.h"
#include "engine/physics/PhysicsBox.h"
#include "engine/physics/PhysicsManager.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/Project.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/spline/FollowSpline.h"
#include "engine/spline/SplineManager.h"
#include "game/core/Game.h"
#include "game/ride/AnimatedPart.h"
#include "game/ride/Train.h"
#include "game/ride/TrainPart.h"
#include "game/ride/TrainPiece.h"
#include "game/track/Coaster.h"
#include "game/track/TrackPiece.h"

using Zelta::Vec3;

namespace {

// CollectParts is given -1 for the model's own parts and the child's position in m_ChildList for
// the others.
bool IsChild(const zeGame::zeTrainPiece& piece) { return piece.m_ChildIndex >= 0; }

// A child mesh sits at its offset from the car model; the model's own parts at none.
Vec3 MeshOffset(const zeGame::zeTrainPiece& piece) {
    return IsChild(piece) && piece.m_MeshDesc ? piece.m_MeshDesc->m_Placement912[0] : Vec3{0, 0, 0};
}

// How far along the car a part sits: what orders a car's parts and spaces them.
float PartKey(const zeGame::zeTrainPiece& piece) { return piece.m_MeshPart->m_Offset.z + MeshOffset(piece).z; }

// Kinds 1 to 3 count as plain here although BuildCar animates them: kind 5 gives kWheel, kind 2
// gives kPlain.
std::int32_t RoleOf(std::int32_t kind) {
    if (kind >= 4 && kind <= 7) return zeGame::zeTrainPart::kWheel;
    if (kind == 8) return zeGame::zeTrainPart::kSafetyBar;
    if (kind == 9 || kind == 10) return zeGame::zeTrainPart::kGuestSeat;
    return zeGame::zeTrainPart::kPlain;
}

Zelta::SceneRecord* CurrentScene() {
    if (!Zelta::g_SceneTable) return nullptr;
    Zelta::SceneRecord** slot = Zelta::g_SceneTable->CurrentSlot();
    return slot ? *slot : nullptr;
}

// Null when the instance has no group or the group is shorter than j, which lets CollectParts skip
// the part.
Zelta::zeIElement* FirstGroupElement(Zelta::zeIInstance* instance, std::size_t j) {
    if (!instance || instance->GetGroupCount() < 1) return nullptr;
    Zelta::zeIGroup* group = instance->GetGroup(0);
    if (!group || static_cast<int>(j) >= group->GetElementCount()) return nullptr;
    return group->GetElement(static_cast<int>(j));
}

// Each part of `desc` whose element the instance has, in part order.
void CollectParts(std::vector<zeGame::zeTrainPiece>& car, Zelta::MeshDesc* desc, Zelta::zeIInstance* instance,
                  std::int32_t childIndex) {
    // Part j is paired with element j of the instance's first group, so both must be in the same
    // order. A missing element drops its own part without shifting those after it. `desc` must not
    // be null.
    for (std::size_t j = 0; j < desc->m_PartList.size(); ++j) {
        Zelta::zeIElement* element = FirstGroupElement(instance, j);
        if (element && desc->m_PartList[j]) car.emplace_back(desc, desc->m_PartList[j].get(), element, childIndex);
    }
}

}  // namespace

// Turns the models into scene items, each item's instance into a sorted list of pieces, the pieces
// into train parts, and the parts into followers of one spline held by the new train. Without a
// current coaster nothing is built. The train is appended, and the ride code takes the first of
// the list, so an older train has to be removed beforehand for the new one to be ridden.
int zeGame::BuildTrain(const std::vector<Zelta::MeshDesc*>& models) {
    if (m_CurrentCoaster < 0 || m_CurrentCoaster >= static_cast<std::int32_t>(m_CoasterList.size()) ||
        !m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)])
        return 1;
    zeCoaster& coaster = *m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)];
    std::vector<Zelta::MeshDesc*> tops;
    // Child models have a parent index; they come in through their parent's m_ChildList further
    // down.
    for (Zelta::MeshDesc* model : models)
        if (model && model->m_ParentIndex == -1) tops.push_back(model);

    Zelta::zeCoasterSettings& settings = coaster.m_Settings;
    // Slots without a model are cleared, so no mesh of an earlier train stays behind. A fourth
    // model still gets a car below but has no slot here.
    settings.m_Car1Mesh = tops.size() > 0 ? tops[0] : nullptr;
    settings.m_Car2Mesh = tops.size() > 1 ? tops[1] : nullptr;
    settings.m_Car3Mesh = tops.size() > 2 ? tops[2] : nullptr;

    Zelta::SceneRecord* scene = CurrentScene();
    std::vector<std::vector<zeTrainPiece>> cars;
    std::vector<Zelta::zeIInstance*> carInstances;
    std::vector<Zelta::SceneItem*> carObjects;
    for (std::size_t i = 0; i < tops.size(); ++i) {
        Zelta::MeshDesc* model = tops[i];
        // The second model alone is repeated: three models with m_Car2Copies at 4 make 1 + 4 + 1 =
        // 6 cars, and 0 copies leave the second model out.
        const std::int32_t copies = i == 1 ? settings.m_Car2Copies : 1;
        for (std::int32_t copy = 0; copy < copies; ++copy) {
            auto* item = new Zelta::SceneItem();
            item->m_MeshDescId = model->m_Id;
            item->m_Position = Vec3(0, 0, 0);
            item->m_Scale = Vec3(1, 1, 1);
            item->m_Rotation = Vec3(0, 0, 0);
            item->m_Kind = Zelta::SceneItem::kPlaced;
            item->m_Name = model->m_Name + L" #" + std::to_wstring(scene ? scene->items.size() : 0);
            // A model outside the scene's list must not pass for its first description.
            item->m_MeshDescIndex = -1;
            if (scene) {
                const auto it = std::find(scene->meshDescs.begin(), scene->meshDescs.end(), model);
                if (it != scene->meshDescs.end())
                    item->m_MeshDescIndex = static_cast<std::int32_t>(it - scene->meshDescs.begin());
            }
            item->m_LinkGroup = 0;
            item->m_LinkId = -1;
            item->m_Bolted = 0;
            Zelta::zeIInstance* instance =
                m_Project ? m_Project->PopulateThemeScenery(m_WorldEvents, model, item, scene, m_SceneRoot,
                                                            item->m_Objects.get(), nullptr, 0, 0, nullptr, nullptr, 0)
                          : nullptr;
            // Recorded before the check on the instance, so an item whose model could not be
            // placed is still listed with the train.
            carObjects.push_back(item);
            if (!instance) continue;

            std::vector<zeTrainPiece> car;
            CollectParts(car, model, instance, -1);
            // Child k of the model belongs to child instance k, so a skipped child must not move
            // the count on for the others.
            for (std::size_t k = 0; k < model->m_ChildList.size(); ++k) {
                const std::int32_t index = model->m_ChildList[k];
                if (!scene || index < 0 || index >= static_cast<std::int32_t>(scene->meshDescs.size())) continue;
                Zelta::MeshDesc* child = scene->meshDescs[static_cast<std::size_t>(index)];
                if (child && static_cast<int>(k) < instance->GetChildInstanceCount())
                    CollectParts(car, child, instance->GetChildInstance(static_cast<int>(k)),
                                 static_cast<std::int32_t>(k));
            }
            // Largest key first, which is front to back: keys 1.2, -0.5 and 3.0 become 3.0, 1.2
            // and -0.5. The stable sort keeps the model's own parts ahead of a child's at the same
            // key.
            std::stable_sort(car.begin(), car.end(),
                             [](const zeTrainPiece& a, const zeTrainPiece& b) { return PartKey(a) > PartKey(b); });
            // StartRide leaves just the listed instances visible, so the children are added along
            // with the car.
            carInstances.push_back(instance);
            for (int k = 0; k < instance->GetChildInstanceCount(); ++k)
                if (Zelta::zeIInstance* child = instance->GetChildInstance(k)) carInstances.push_back(child);
            // A car without pieces is dropped, so the car index passed to BuildCar counts the cars
            // that have some.
            if (!car.empty()) cars.push_back(std::move(car));
        }
    }

    std::vector<zeTrainPart*> parts;
    std::vector<zeAnimatedPart*> animated, wheels, safetyBars;
    float distance = 0.0f;
    for (std::size_t c = 0; c < cars.size(); ++c) {
        const zeTrainPiece* previous = c == 0 ? nullptr : &cars[0].back();
        BuildCar(parts, cars[c], animated, wheels, safetyBars, previous, static_cast<std::int32_t>(c), distance);
    }

    // The track the coaster already has: a train built onto a finished track rides it at once.
    Zelta::Spline::zeSplineList splines;
    for (zeTrackPiece* piece : coaster.m_TrackPieceList)
        if (piece && piece->m_SegmentSpline) splines.push_back(piece->m_SegmentSpline);
    ++m_NameCounter;
    // Copies the part pointers in train order. This has to come before `parts` is moved into the
    // train below, which would leave an empty list of followers.
    Zelta::Spline::zeFollowerList followers(parts.begin(), parts.end());
    Zelta::Spline::zeIFollowSpline* follow = nullptr;
    // Starts on piece 0 at 77, the values FindTrainStart falls back to. Without a manager `follow`
    // stays null; the train is still added, but RideableTrain turns it down.
    if (auto* manager = Zelta::Spline::GetSplineManager())
        follow = manager->CreateFollowSpline(L"Train 1 Follow Spline " + std::to_wstring(m_NameCounter), splines,
                                             followers, 0, 77.0f, 0.0f, 0, nullptr);

    // The train now owns the parts and animated parts. Its m_Instances and m_Sounds start empty.
    coaster.m_TrainList.push_back(new zeTrain(std::move(parts), std::move(animated), std::move(wheels),
                                              std::move(safetyBars), follow, {}, {}, std::move(carInstances),
                                              std::move(carObjects)));
    // Hides the cars' elements and switches their bodies off until a ride starts. It works through
    // the coasters' lists, so the train must have been added first.
    StopRide(1);
    return 1;
}

// Makes one train part per piece, with a body and a node, and appends it to `parts`, so the cars
// must be passed in train order. Lists of animated parts, wheels and safety bars are filled on the
// way.
int zeGame::BuildCar(std::vector<zeTrainPart*>& parts, const std::vector<zeTrainPiece>& car,
                     std::vector<zeAnimatedPart*>& animated, std::vector<zeAnimatedPart*>& wheels,
                     std::vector<zeAnimatedPart*>& safetyBars, const zeTrainPiece* previous, std::int32_t carIndex,
                     float& distance) {
    if (m_CurrentCoaster < 0 || m_CurrentCoaster >= static_cast<std::int32_t>(m_CoasterList.size()) ||
        !m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)])
        return 1;
    const Zelta::zeCoasterSettings& settings = m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)]->m_Settings;
    Zelta::IZelta* root = Zelta::GetZelta();
    Zelta::zeIPhysicsManager* physics = Zelta::GetPhysicsManager();
    // The car's first part of the model itself: child meshes are placed relative to it.
    const zeTrainPiece* first = nullptr;
    // Stays null when the car has child pieces alone; the correction that uses it is then skipped.
    for (const zeTrainPiece& piece : car)
        if (!IsChild(piece)) {
            first = &piece;
            break;
        }

    for (std::size_t r = 0; r < car.size(); ++r) {
        const zeTrainPiece& piece = car[r];
        Zelta::MeshDesc* desc = piece.m_MeshDesc;
        const Zelta::MeshPart& part = *piece.m_MeshPart;
        Zelta::zeIElement* element = piece.m_Element;
        Zelta::zeIEntity* entity = desc->m_Mesh;
        const std::wstring base = entity ? entity->GetName() : desc->m_Name;
        if (auto* mesh = dynamic_cast<Zelta::Mesh::zeIMesh*>(entity); mesh && mesh->GetMeshGroupCount() > 0)
            if (auto* group = dynamic_cast<Zelta::Mesh::zeIStaticGroup*>(mesh->GetMeshGroup(0))) group->SetShadows(0);

        // One number serves both the body's and the node's name, and the counter moves on for each
        // piece, so two pieces of the same mesh do not share a name.
        const std::int32_t n = m_NameCounter++;
        const Zelta::BoundingBox& box = *element->GetBoundingBox();
        // The box is in the element's own units, so both scales go into the size: a box from -1 to
        // 1 in x with a combined scale of 2 gives a body 4 wide.
        const Vec3 scale = Zelta::Vec3Modulate(*element->GetPivotScale(), *element->GetScale());
        const Vec3 size = Zelta::Vec3Modulate(box.max, scale) - Zelta::Vec3Modulate(box.min, scale);
        Zelta::zeIPhysicsBox* body =
            physics ? physics->CreateBox(base + L" PhysicsBox" + std::to_wstring(n), size,
                                         static_cast<float>(part.m_Mass), 1, element, 0, m_WorldEvents)
                    : nullptr;
        if (body) {
            const Vec3 position = *element->GetWorldPosition();
            body->SetPosition(position.x, position.y, position.z);
            body->SetRotation(*element->GetRotationScaleMatrix());
        }
        Zelta::zeINode* node = root ? root->CreateNode(base + L" FollowSplineNode " + std::to_wstring(n)) : nullptr;

        // The spacing is the gap to the piece ahead: after a piece with key 3.0, one with key 1.2
        // sits 1.8 behind. The very first piece has none ahead, so a child there uses its own key
        // and a part of the model adds nothing.
        float spacing = distance;
        if (previous)
            spacing += PartKey(*previous) - PartKey(piece);
        else if (IsChild(piece))
            spacing += PartKey(piece);
        distance = 0.0f;
        // The gap between cars is added once, at a car's first piece. With three copies of the
        // second model, car 1 takes m_Car1Separation, cars 2 and 3 take m_Car2Separation, and car
        // 4, the third model, takes m_Car3Separation.
        if (r == 0) {
            if (carIndex == 1)
                spacing += settings.m_Car1Separation;
            else if (carIndex >= 2 && carIndex <= settings.m_Car2Copies)
                spacing += settings.m_Car2Separation;
            else
                spacing += settings.m_Car3Separation;
        }

        const Vec3 offset = MeshOffset(piece);
        // The side offset is the model's x with its sign turned; the height keeps its sign. A part
        // at x 0.5 on a child mesh at 0.2 gives -0.7, and a horizontal setting of 0.1 then makes
        // it -0.6.
        float x = previous ? -(offset.x + part.m_Offset.x) : -part.m_Offset.x;
        float y = previous ? offset.y + part.m_Offset.y : part.m_Offset.y;
        // Beyond the first car, a child piece is also moved by the offset of the car's first own
        // part, with x turned in the same way.
        if (carIndex != 0 && IsChild(piece) && first) {
            const Vec3 firstOffset = previous ? MeshOffset(*first) : Vec3{0, 0, 0};
            x -= first->m_MeshPart->m_Offset.x + firstOffset.x;
            y += first->m_MeshPart->m_Offset.y + firstOffset.y;
        }
        x += settings.m_HorizOffset;
        y += settings.m_VertOffset;

        auto* trainPart = new zeTrainPart();
        trainPart->target = node;
        trainPart->spacing = spacing;
        trainPart->sideOffset = x;
        trainPart->upOffset = y;
        trainPart->forwardOffset = 0.0f;
        trainPart->m_MeshEntity = entity;
        trainPart->m_Element = element;
        trainPart->m_Physics = body;
        trainPart->m_Role = RoleOf(part.m_PartType);
        trainPart->m_GuestFigure = -1;
        trainPart->m_CarIndex = carIndex;
        parts.push_back(trainPart);
        // From the second piece on, gaps are measured from the piece just placed. The pointer goes
        // into `car`, which must not change during the loop.
        previous = &piece;

        const std::int32_t kind = part.m_PartType;
        const bool wheel = kind >= 4 && kind <= 7;
        const float largest = std::max({size.x, size.y, size.z});
        // Bigger wheels get a lower rate: 0.2 / 0.5 = 0.4 against 0.2 / 2.0 = 0.1. A wheel with no
        // size falls back to 0.1, which avoids a division by zero.
        const float rate = wheel && largest > 0.0f ? 0.2f / largest : 0.1f;
        // Kinds outside 1 to 8, the guest seats among them, get a train part but no animated part.
        // Only safety bars are given the rotation from the settings.
        if (kind >= 1 && kind <= 3)
            animated.push_back(new zeAnimatedPart(element, body, rate, trainPart, kind, 0.0f));
        else if (wheel)
            wheels.push_back(new zeAnimatedPart(element, body, rate, trainPart, kind, 0.0f));
        else if (kind == 8)
            safetyBars.push_back(new zeAnimatedPart(element, body, rate, trainPart, kind, settings.m_SafetyRotation));

        // The callback is bound to this game object, which must outlive the body. The bits and the
        // kinematic switch match what PlaceBodyAtNode sets again at each start.
        if (body) {
            body->SetCollisionCallback(Zelta::zeCallback<Zelta::zeIPhysics*>::Make<&zeGame::OnTrainCollision>(this));
            body->SetCategoryBits(1);
            body->SetCollideBits(2);
            body->SetKinematic(1);
        }
    }
    return 1;
}
