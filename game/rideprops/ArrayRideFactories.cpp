// The array rides' factories: each gathers its part meshes from the stage scene once, however many
// level files name it, and animates them every frame.
#include "game/rideprops/ArrayRideFactories.h"

#include "engine/core/Instance.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/physics/Physics.h"
#include "game/play/Objective.h"
#include "game/play/ObjectiveFactories.h"
#include "game/rideprops/Carousel.h"
#include "game/rideprops/Condor.h"
#include "game/rideprops/Dino.h"
#include "game/rideprops/FerrisWheel.h"
#include "game/rideprops/RidePropParts.h"
#include "game/rideprops/Seamonster.h"
#include "game/rideprops/Windmill.h"
#include "sys/os/Random.h"

using LevelList = zeGame::zeStageFactories::LevelList;

// Gathers one ride's parts, using the count of its first name in the level as a zero-based
// instance index into each part mesh. Returns 0 if there are no names or a part is missing. On 1,
// either `instances` holds rides that already exist and the other lists stay untouched, or
// `instances` is empty and the other lists describe a new ride.
int BuildArrayParts(std::vector<zeGame::zeObjectiveInstance*>& instances, std::vector<Zelta::zeIEntity*>& parts,
                    std::vector<Zelta::zeIInstance*>& partInstances, zeGame& game, const LevelList& level,
                    const std::vector<std::wstring>& names, std::vector<Zelta::zeIPhysics*>& bodies,
                    zeGame::zeGenericArray::CollisionList& collision) {
    if (names.empty()) return 0;
    const std::int32_t count = CountNamed(level, names.front());
    Zelta::zeIMeshManager* meshes = Zelta::Mesh::zeMeshManager::PeekInstance();
    // Every part is looked up before anything is taken over, so a ride the scene cannot hold
    // leaves the scene as it was.
    std::vector<Zelta::Mesh::zeIStaticMesh*> found;
    for (const std::wstring& name : names) {
        Zelta::Mesh::zeIStaticMesh* mesh = meshes ? meshes->FindStaticMesh(name) : nullptr;
        // The index must lie below the instance count: with two instances, 0 and 1 pass and 2 is
        // reported as missing.
        if (!mesh || count >= mesh->GetInstanceCount() || !mesh->GetInstance(count)) {
            ReportMissingRidePart(game, names.front(), name);
            return 0;
        }
        found.push_back(mesh);
    }
    // The first part's instance identifies the ride, so the first name in a part list must not be
    // shared with another kind of ride.
    Zelta::zeIInstance* key = found.front()->GetInstance(count);
    for (zeGame::zeObjectiveInstance* instance : game.GetObjectiveInstances())
        if (instance && instance->m_MainInstance == key) instances.push_back(instance);
    // Leaving here keeps a reused ride's parts from being hidden and its bodies from being
    // collected a second time.
    if (!instances.empty()) return 1;

    // parts, partInstances and collision each gain one entry per name, in the order of the names,
    // so an index means the same part in all three.
    for (std::size_t i = 0; i < names.size(); ++i) {
        Zelta::Mesh::zeIStaticMesh* mesh = found[i];
        Zelta::zeIInstance* part = mesh->GetInstance(count);
        parts.push_back(mesh);
        partInstances.push_back(part);
        auto data = std::make_unique<zeGame::zePhysicsCollisionData>();
        CollectPropBodies(part, bodies, data->m_Boxes, data->m_Cylinders, data->m_Sizes);
        part->SetVisible(0);
        CollectPropProxies(game.GetStageFactories(), names[i], mesh->GetInstanceCount(), count, bodies,
                           data->m_Proxies);
        // `bodies` is one list for the whole ride and keeps its entries from part to part, so this
        // also passes over bodies of earlier parts, which are already disabled.
        for (Zelta::zeIPhysics* body : bodies) body->SetPhysicsEnabled(0);
        collision.push_back(std::move(data));
    }
    return 1;
}

namespace {

// Both ends are included, and padding affects numbers below 10 only: DinoPole from 1 to 6 gives
// DinoPole01 to DinoPole06, while SeamonsterArm without padding gives SeamonsterArm1 to
// SeamonsterArm8.
std::vector<std::wstring> Numbered(const std::wstring& stem, int from, int to, bool twoDigits) {
    std::vector<std::wstring> names;
    for (int i = from; i <= to; ++i) names.push_back(stem + (twoDigits && i < 10 ? L"0" : L"") + std::to_wstring(i));
    return names;
}

std::vector<std::wstring> Join(std::vector<std::wstring> names, const std::vector<std::wstring>& more) {
    names.insert(names.end(), more.begin(), more.end());
    return names;
}

// The ride of `names` for the next such item of the level file: reused from an earlier file, or
// made by `make` from the gathered parts, subscribed and listed with the game's instances.
template <class Make>
zeGame::zeObjective* CreateArrayRide(std::int32_t stage, const LevelList& level, zeGame& game,
                                     const std::vector<std::wstring>& names, Make make) {
    std::vector<zeGame::zeObjectiveInstance*> instances;
    std::vector<Zelta::zeIEntity*> parts;
    std::vector<Zelta::zeIInstance*> partInstances;
    std::vector<Zelta::zeIPhysics*> bodies;
    zeGame::zeGenericArray::CollisionList collision;
    // A missing part yields no objective at all, rather than a ride with gaps.
    if (!BuildArrayParts(instances, parts, partInstances, game, level, names, bodies, collision)) return nullptr;
    if (instances.empty()) {
        zeGame::zeGenericArray* ride =
            make(std::move(parts), std::move(partInstances), std::move(bodies), std::move(collision));
        // Done for new rides only; subscribing a reused one again would animate it twice a frame.
        ride->Subscribe<&zeGame::zeGenericArray::Animate, zeGame::zeGenericArray>(game.GetWorldEvents(),
                                                                                  game.GetGliderNode() ? 1u : 0u);
        instances.push_back(ride);
        // BuildArrayParts searches this list, which is how a later level file finds the ride
        // instead of building another.
        game.GetObjectiveInstances().push_back(ride);
    }
    // Made for reused rides too: each call that succeeds gets its own objective, named after the
    // first part.
    return CreateRideObjective(names.front(), std::move(instances), stage);
}

// For rides whose constructor takes just the four gathered lists. They are moved along, so the
// ride ends up holding them.
template <class Ride>
zeGame::zeObjective* CreatePlainRide(std::int32_t stage, const LevelList& level, zeGame& game,
                                     const std::vector<std::wstring>& names) {
    return CreateArrayRide(stage, level, game, names, [](auto parts, auto instances, auto bodies, auto collision) {
        return new Ride(std::move(parts), std::move(instances), std::move(bodies), std::move(collision));
    });
}

}  // namespace

// Index 0 is the base, 1 to 6 the poles and 7 to 12 the dinos. Built on the first call and kept,
// so the returned reference stays valid; the other part lists work the same way.
const std::vector<std::wstring>& DinoParts() {
    static const std::vector<std::wstring> kParts =
        Join(Join({L"DinoBase01"}, Numbered(L"DinoPole", 1, 6, true)), Numbered(L"DinoDino", 1, 6, true));
    return kParts;
}

// 35 names: the head, two pupils, then eight each of arms (from 3), hands (from 11), ships (from
// 19) and sails (from 27). These numbers are not padded.
const std::vector<std::wstring>& SeamonsterParts() {
    static const std::vector<std::wstring> kParts =
        Join(Join(Join(Join({L"SeamonsterHead", L"SeamonsterPupil_R", L"SeamonsterPupil_L"},
                            Numbered(L"SeamonsterArm", 1, 8, false)),
                       Numbered(L"SeamonsterHand", 1, 8, false)),
                  Numbered(L"SeamonsterShip", 1, 8, false)),
             Numbered(L"SeamonsterSail", 1, 8, false));
    return kParts;
}

// Ten names, with the padded balloons FWBalloon01 to FWBalloon08 at 2 to 9.
const std::vector<std::wstring>& FerrisWheel2Parts() {
    static const std::vector<std::wstring> kParts = Join({L"FW", L"FWStar01"}, Numbered(L"FWBalloon", 1, 8, true));
    return kParts;
}

// The order matters: CreateWindmill takes the instance at index 1 as the fan.
const std::vector<std::wstring>& WindmillParts() {
    static const std::vector<std::wstring> kParts = {L"WM", L"WindmillFan01"};
    return kParts;
}

const std::vector<std::wstring>& CarouselParts() {
    static const std::vector<std::wstring> kParts = {
        L"CarouselBaseConcrete", L"Carousel",         L"CarouselHorse1",    L"CarouselHorse2", L"CarouselTurnCenter1",
        L"CarouselTurnCenter2",  L"CarouselTurnRail", L"CarouselTurnStairs"};
    return kParts;
}

// Nine names, with the unpadded CondorCar1 to CondorCar4 at 5 to 8.
const std::vector<std::wstring>& CondorParts() {
    static const std::vector<std::wstring> kParts =
        Join({L"Condor", L"CondorPipes", L"CondorTop", L"CondorPart", L"CondorSpinner"},
             Numbered(L"CondorCar", 1, 4, false));
    return kParts;
}

zeGame::zeObjective* CreateDino(std::int32_t stage, const LevelList& level, zeGame& game) {
    return CreatePlainRide<zeGame::zeDino>(stage, level, game, DinoParts());
}

zeGame::zeObjective* CreateSeamonster(std::int32_t stage, const LevelList& level, zeGame& game) {
    return CreatePlainRide<zeGame::zeSeamonster>(stage, level, game, SeamonsterParts());
}

zeGame::zeObjective* CreateFerrisWheel2(std::int32_t stage, const LevelList& level, zeGame& game) {
    return CreatePlainRide<zeGame::zeFerrisWheel>(stage, level, game, FerrisWheel2Parts());
}

zeGame::zeObjective* CreateWindmill(std::int32_t stage, const LevelList& level, zeGame& game) {
    return CreateArrayRide(stage, level, game, WindmillParts(),
                           [](auto parts, auto instances, auto bodies, auto collision) {
                               // Gives each new windmill a random angle in radians. The factor
                               // 0.999 keeps it short of a full turn: a draw of 32767 gives about
                               // 6.277, below 6.2831855, and a draw of 0 gives 0. Dividing by a
                               // double avoids integer division.
                               const float angle = static_cast<float>(sys::os::Rand() / 32767.0 * 0.999 * 6.2831855);
                               // Read before the call below moves `instances` away; inside the
                               // argument list the vector might already be empty.
                               Zelta::zeIInstance* fan = instances.size() > 1 ? instances[1] : nullptr;
                               return new zeGame::zeWindmill(std::move(parts), std::move(instances), std::move(bodies),
                                                             std::move(collision), angle, fan);
                           });
}

zeGame::zeObjective* CreateCarousel(std::int32_t stage, const LevelList& level, zeGame& game) {
    return CreatePlainRide<zeGame::zeCarousel>(stage, level, game, CarouselParts());
}

zeGame::zeObjective* CreateCondor(std::int32_t stage, const LevelList& level, zeGame& game) {
    return CreatePlainRide<zeGame::zeCondor>(stage, level, game, CondorParts());
}
