// The single rides' factories: the Ferris ride, the day and night dark rides, the biplane, the
// space shuttle and the castle.
#include "game/rideprops/RideFactories.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Element.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/gui/GUIManager.h"
#include "engine/material/MaterialManager.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/physics/PhysicsBox.h"
#include "engine/physics/PhysicsManager.h"
#include "game/play/Objective.h"
#include "game/play/StageFactories.h"
#include "game/rideprops/Biplane.h"
#include "game/rideprops/Castle.h"
#include "game/rideprops/DayNightDay.h"
#include "game/rideprops/DayNightNight.h"
#include "game/rideprops/Ferris.h"
#include "game/rideprops/RidePropParts.h"
#include "game/rideprops/SpaceShuttle.h"

namespace {

using Instances = std::vector<Zelta::zeIInstance*>;
using Bodies = std::vector<Zelta::zeIPhysics*>;

// Builds the single rides from meshes, instances and physics boxes looked up by name. A factory
// checks its key mesh, then gathers the parts of each ride, hides them, switches their bodies off
// and makes the ride object. The ride's per-frame handler is subscribed to the world events, and
// Adopt enters the ride in the game's list, where a later call can find it by its main instance.
// Missing meshes and part instances are reported, and a factory that ends up with no ride returns
// null.
Zelta::Mesh::zeIStaticMesh* FindMesh(const std::wstring& name) {
    Zelta::zeIMeshManager* meshes = Zelta::Mesh::zeMeshManager::PeekInstance();
    return meshes ? meshes->FindStaticMesh(name) : nullptr;
}

// A missing physics manager gives null just as a box that is not found does, so callers need one
// test for both.
Zelta::zeIPhysicsBox* FindBox(const std::wstring& name) {
    Zelta::zeIPhysicsManager* physics = Zelta::GetPhysicsManager();
    return physics ? physics->FindBox(name) : nullptr;
}

// Instance `index` of mesh `name`, or null with the ride reported.
Zelta::zeIInstance* Needed(zeGame& game, const std::wstring& ride, const std::wstring& name, std::int32_t index) {
    // The count is tested before GetInstance is called, and only as an upper bound, so `index`
    // must be 0 or more. A missing instance 2 of "FerrisBaseL" is reported as "FerrisBaseL 2".
    Zelta::Mesh::zeIStaticMesh* mesh = FindMesh(name);
    Zelta::zeIInstance* instance = mesh && index < mesh->GetInstanceCount() ? mesh->GetInstance(index) : nullptr;
    if (!instance) ReportMissingRidePart(game, ride, name + L" " + std::to_wstring(index));
    return instance;
}

// The ride an earlier level file made on `key`, or null.
zeGame::zeObjectiveInstance* Reused(zeGame& game, Zelta::zeIInstance* key) {
    // Compares pointers, not names: a ride counts as the same only if it was made on this very
    // instance. A null key matches nothing, even a ride whose main instance is null.
    for (zeGame::zeObjectiveInstance* instance : game.GetObjectiveInstances())
        if (key && instance && instance->m_MainInstance == key) return instance;
    return nullptr;
}

// The ride objective owning `rides`, or null when there is none.
zeGame::zeObjective* MakeObjective(const std::wstring& name, const std::vector<zeGame::zeObjectiveInstance*>& rides,
                                   std::int32_t stage) {
    // CreateRideObjective is not called for an empty list; the null goes on to the factory's
    // caller as the sign that no ride was made.
    return rides.empty() ? nullptr : CreateRideObjective(name, rides, stage);
}

zeGame::zeObjective* ReusedObjective(zeGame& game, const std::wstring& name, Zelta::zeIInstance* key,
                                     std::int32_t stage) {
    // Makes a new objective around the ride found on `key`. Null tells the factory to go on and
    // build.
    zeGame::zeObjectiveInstance* ride = Reused(game, key);
    return ride ? MakeObjective(name, {ride}, stage) : nullptr;
}

void Adopt(zeGame& game, zeGame::zeObjectiveInstance* ride, std::vector<zeGame::zeObjectiveInstance*>& rides) {
    // The two lists serve different ends: `rides` goes into the objective now being made, while
    // the game's list is the one Reused searches on later calls.
    rides.push_back(ride);
    game.GetObjectiveInstances().push_back(ride);
}

void Hide(const Instances& instances) {
    // Changes only the current visibility, not the initial one. Null entries are passed over.
    for (Zelta::zeIInstance* instance : instances)
        if (instance) instance->SetVisible(0);
}

void Disable(const Bodies& bodies) {
    for (Zelta::zeIPhysics* body : bodies)
        if (body) body->SetPhysicsEnabled(0);
}

// The objective picture of a ride and its material.
void CreateObjectivePicture(const std::wstring& name) {
    // The picture refers to its material by this name, so both calls must use the same string, and
    // the material is made first. Either manager may be absent, in which case its half is left
    // out.
    const std::wstring material = name + L" Material";
    if (auto* materials = Zelta::Material::zeMaterialManager::PeekInstance())
        materials->CreateMaterialTexture(material, L"Common\\Textures\\500Points.tga",
                                         L"Billboard Vertex Shader Screen Space",
                                         L"Billboard Pixel Shader Screen Space", 1, 1, 0, nullptr);
    if (auto* gui = Zelta::GUI::zeGUIManager::PeekInstance()) gui->CreatePicture(name, material, 0, nullptr);
}

}  // namespace

zeGame::zeObjective* CreateFerrisRide(zeGame& game, std::int32_t stage) {
    const std::wstring ride = L"FerrisMover";
    Zelta::Mesh::zeIStaticMesh* mesh = FindMesh(L"FerrisWheel");
    // The instance count matters as well as the mesh, since instance 0 is used below as the key
    // for finding an earlier ride.
    if (!mesh || mesh->GetInstanceCount() == 0) {
        ReportMissingRidePart(game, ride, L"FerrisWheel");
        return nullptr;
    }
    if (zeGame::zeObjective* reused = ReusedObjective(game, ride, mesh->GetInstance(0), stage)) return reused;

    std::vector<zeGame::zeObjectiveInstance*> rides;
    // One ride for each wheel instance; wheel j belongs with instance j of both part meshes.
    for (std::int32_t j = 0; j < mesh->GetInstanceCount(); ++j) {
        Zelta::zeIInstance* wheel = mesh->GetInstance(j);
        Zelta::zeIInstance* wheelPart = Needed(game, ride, L"FerrisWheelL", j);
        Zelta::zeIInstance* basePart = Needed(game, ride, L"FerrisBaseL", j);
        // An incomplete wheel is skipped without stopping the others. Nothing has been hidden or
        // switched off for it yet, and Needed has already reported the missing part.
        if (!wheel || !wheelPart || !basePart) continue;
        // Element 0 is the hub, which has no gondola.
        Bodies gondolas;
        Zelta::zeIGroup* group = wheel->GetGroup(0);
        for (int m = 1; group && m < group->GetElementCount(); ++m) {
            // Boxes are found by the wheel's own name plus the element number, so element 3 looks
            // for a name ending in " PhysicsBox 0 3". A box that is not found adds no entry, so
            // the list has no nulls but may be shorter than the rim.
            if (Zelta::zeIPhysicsBox* box = FindBox(wheel->GetName() + L" PhysicsBox 0 " + std::to_wstring(m)))
                gondolas.push_back(box);
            else
                game.GetStageFactories().ReportOnce(L"Physics not found");
        }
        // The ride starts out hidden with its bodies off, and Animate does nothing until the main
        // instance is shown. This has to come before the constructor call, which moves the gondola
        // list away.
        wheel->SetVisible(0);
        Disable(gondolas);
        Hide({wheelPart, basePart});
        // Wheel bodies, targets and riders are passed empty, which Animate takes as nothing to
        // collect and nobody to carry.
        auto* ferris =
            new zeGame::zeFerris(wheel, std::move(gondolas), {}, {}, wheelPart, basePart, {}, game.GetGliderNode());
        // Update is subscribed rather than Animate, because it supplies the vehicle stored by the
        // constructor.
        ferris->Subscribe<&zeGame::zeFerris::Update, zeGame::zeFerris>(game.GetWorldEvents());
        Adopt(game, ferris, rides);
    }
    return MakeObjective(ride, rides, stage);
}

namespace {

// Builds a single ride of type Ride from all instances of the named meshes. `partNames` must be in
// the order of Ride's part constants, since the ride receives the meshes as a plain list and knows
// them by index.
template <class Ride>
zeGame::zeObjective* CreateDarkRide(zeGame& game, std::int32_t stage, const std::wstring& objectiveName,
                                    const std::vector<std::wstring>& partNames) {
    std::vector<Zelta::Mesh::zeIStaticMesh*> meshes;
    for (const std::wstring& name : partNames) {
        Zelta::Mesh::zeIStaticMesh* mesh = FindMesh(name);
        // One missing mesh gives up the whole ride, as leaving it out would shift every later
        // index. No instance has been changed at this point.
        if (!mesh) {
            ReportMissingRidePart(game, objectiveName, name);
            return nullptr;
        }
        meshes.push_back(mesh);
    }
    // The first instance of the first part is the main instance and so the key for reuse: DNDTrack
    // for the day ride, DNNBalloon for the night ride.
    Zelta::zeIInstance* main = Needed(game, objectiveName, partNames.front(), 0);
    if (!main) return nullptr;
    if (zeGame::zeObjective* reused = ReusedObjective(game, objectiveName, main, stage)) return reused;

    Bodies bodies;
    for (Zelta::Mesh::zeIStaticMesh* mesh : meshes)
        for (std::int32_t k = 0; k < mesh->GetInstanceCount(); ++k) {
            Zelta::zeIInstance* instance = mesh->GetInstance(k);
            if (!instance) continue;
            Zelta::zeIGroup* group = instance->GetGroup(0);
            // Collects the boxes of all parts into one flat list. Elements count from 0 here, as
            // there is no hub to leave out, and an element without a box is passed over without a
            // report.
            for (int i = 0; group && i < group->GetElementCount(); ++i)
                if (Zelta::zeIPhysicsBox* box = FindBox(instance->GetName() + L" PhysicsBox 0 " + std::to_wstring(i)))
                    bodies.push_back(box);
            instance->SetVisible(0);
            Disable(bodies);
        }
    // Building the vector from the range converts each mesh pointer to an entity pointer and keeps
    // the order the part constants rely on.
    auto* ride = new Ride(main, std::move(bodies), std::vector<Zelta::zeIEntity*>(meshes.begin(), meshes.end()));
    // The `template` keyword is needed because the type of `ride` depends on Ride; without it the
    // `<` would be read as a comparison.
    ride->template Subscribe<&Ride::Update, Ride>(game.GetWorldEvents());
    std::vector<zeGame::zeObjectiveInstance*> rides;
    Adopt(game, ride, rides);
    return MakeObjective(objectiveName, rides, stage);
}

}  // namespace

// The order is fixed by zeDayNightDay's constants: entries 0 to 10 stand still, "DNDBirdLwing" is
// 11 as kBirdLeftWing, and "DNDTurtle" is 24 as kTurtle. A name put in or moved here needs the
// constants changed too. The list is built on the first call, and the reference stays valid
// afterwards.
const std::vector<std::wstring>& DayRideParts() {
    static const std::vector<std::wstring> kParts = {L"DNDTrack",
                                                     L"DNDDonkey",
                                                     L"DNDLion",
                                                     L"DNDGiraffe",
                                                     L"DNDWeeds",
                                                     L"DNDGrass",
                                                     L"DNDTree",
                                                     L"DNDDome",
                                                     L"DNDSmallHut",
                                                     L"DNDBalloon",
                                                     L"DND",
                                                     L"DNDBirdLwing",
                                                     L"DNDBirdBody",
                                                     L"DNDBirdRwing",
                                                     L"DNDButterfly",
                                                     L"DNDButterflyLWing",
                                                     L"DNDButterflyRWing",
                                                     L"DNDDuck1",
                                                     L"DNDDuck2",
                                                     L"DNDElephantREar",
                                                     L"DNDElephantLEar",
                                                     L"DNDElephantHead",
                                                     L"DNDElephantBody",
                                                     L"DNDMonkeyBody",
                                                     L"DNDTurtle"};
    return kParts;
}

// Bound in the same way to zeDayNightNight's constants: entries 0 to 8 stand still, "DNNTurtle" is
// 9 as kTurtle, and "DNNMouseHead" is 14 as kMouseHead.
const std::vector<std::wstring>& NightRideParts() {
    static const std::vector<std::wstring> kParts = {L"DNNBalloon",    L"DNN",          L"DNNDome",     L"DNNGrass",
                                                     L"DNNHutExit",    L"DNNOwl",       L"DNNTrack",    L"DNNTree",
                                                     L"DNNWeeds",      L"DNNTurtle",    L"DNNFoxBody",  L"DNNFoxHead",
                                                     L"DNNMonkeyBody", L"DNNMouseBody", L"DNNMouseHead"};
    return kParts;
}

zeGame::zeObjective* CreateDayRide(std::int32_t stage, zeGame& game) {
    return CreateDarkRide<zeGame::zeDayNightDay>(game, stage, L"DayNightDay", DayRideParts());
}

zeGame::zeObjective* CreateNightRide(std::int32_t stage, zeGame& game) {
    // The picture the night ride's score shows with; made even when the ride is taken over.
    CreateObjectivePicture(L"500 Points Picture");
    return CreateDarkRide<zeGame::zeDayNightNight>(game, stage, L"DayNightNight", NightRideParts());
}

zeGame::zeObjective* CreateBiplane(zeGame& game, std::int32_t stage) {
    const std::wstring ride = L"Biplane";
    Zelta::Mesh::zeIStaticMesh* mesh = FindMesh(L"Biplane");
    if (!mesh || mesh->GetInstanceCount() == 0) {
        ReportMissingRidePart(game, ride, L"Biplane");
        return nullptr;
    }
    if (zeGame::zeObjective* reused = ReusedObjective(game, ride, mesh->GetInstance(0), stage)) return reused;
    // Made only after the reuse test, so taking over an earlier biplane does not create the
    // picture again.
    CreateObjectivePicture(L"BiplaneObjectivePicture");

    std::vector<zeGame::zeObjectiveInstance*> rides;
    for (std::int32_t j = 0; j < mesh->GetInstanceCount(); ++j) {
        // The order matters, because the constructor below takes the parts by position: the key
        // mesh's instance is 0, and the four names follow as 1 to 4.
        Instances parts{mesh->GetInstance(j)};
        for (const wchar_t* name : {L"BiplaneE", L"BiplaneTower2", L"BiplaneGround", L"BiplaneTower"})
            parts.push_back(Needed(game, ride, name, j));
        // Needed puts null in the list for a missing part, so one search covers the whole set. An
        // incomplete biplane is skipped before any of its parts is hidden.
        if (std::find(parts.begin(), parts.end(), nullptr) != parts.end()) continue;
        Hide(parts);
        auto* biplane = new zeGame::zeBiplane(parts[0], parts[1], parts[2], parts[3], parts[4], &game);
        biplane->Subscribe<&zeGame::zeBiplane::Update, zeGame::zeBiplane>(game.GetWorldEvents());
        Adopt(game, biplane, rides);
    }
    return MakeObjective(ride, rides, stage);
}

zeGame::zeObjective* CreateSpaceShuttle(zeGame& game, std::int32_t stage) {
    const std::wstring ride = L"SpaceShuttle";
    Zelta::Mesh::zeIStaticMesh* mesh = FindMesh(L"SRShuttle");
    // As for the biplane, a mesh without instances counts as missing, because the reuse test needs
    // instance 0.
    if (!mesh || mesh->GetInstanceCount() == 0) {
        ReportMissingRidePart(game, ride, L"SRShuttle");
        return nullptr;
    }
    if (zeGame::zeObjective* reused = ReusedObjective(game, ride, mesh->GetInstance(0), stage)) return reused;
    CreateObjectivePicture(L"SpaceShuttleObjectivePicture");

    std::vector<zeGame::zeObjectiveInstance*> rides;
    for (std::int32_t j = 0; j < mesh->GetInstanceCount(); ++j) {
        Instances parts{mesh->GetInstance(j)};
        // Arm, ground and support become parts 1, 2 and 3, the order in which the constructor call
        // below passes them.
        for (const wchar_t* name : {L"SRArm", L"SRGround", L"SRSupport"}) parts.push_back(Needed(game, ride, name, j));
        // Drops only this shuttle; the loop goes on with the next instance.
        if (std::find(parts.begin(), parts.end(), nullptr) != parts.end()) continue;
        Hide(parts);
        auto* shuttle = new zeGame::zeSpaceShuttle(parts[0], parts[1], parts[2], parts[3], game.GetGliderNode());
        shuttle->Subscribe<&zeGame::zeSpaceShuttle::Update, zeGame::zeSpaceShuttle>(game.GetWorldEvents());
        Adopt(game, shuttle, rides);
    }
    return MakeObjective(ride, rides, stage);
}

zeGame::zeObjective* CreateCastle(std::int32_t stage, zeGame& game) {
    const std::wstring ride = L"Castle";
    Zelta::Mesh::zeIStaticMesh* mesh = FindMesh(L"CastleGround");
    Zelta::Mesh::zeIStaticMesh* collision = FindMesh(L"CastleCollision");
    if (!mesh || !collision) {
        // Reports one name per call: with both meshes missing it is "CastleGround", and
        // "CastleCollision" comes up only when the ground was found.
        ReportMissingRidePart(game, ride, mesh ? L"CastleCollision" : L"CastleGround");
        return nullptr;
    }
    CreateObjectivePicture(L"CastleObjectivePicture");

    static const wchar_t* const kTowerMeshes[] = {L"CastleTowerA", L"CastleTowerB", L"CastleTowerSideA",
                                                  L"CastleTowerSideB", L"CastleTowerSideC"};
    static const wchar_t* const kPartMeshes[] = {
        L"CastleArch1",     L"CastleArch2",     L"CastleBridge",   L"CastleFlag", L"CastleRfSlate",
        L"CastleColor",     L"CastleGlass",     L"CastleStucco",   L"CastleTrim", L"CastleWallStone",
        L"CastleWoodBoard", L"CastleWinStain1", L"CastleWinStain2"};
    std::vector<zeGame::zeObjectiveInstance*> rides;
    for (std::int32_t j = 0; j < mesh->GetInstanceCount(); ++j) {
        Zelta::zeIInstance* ground = mesh->GetInstance(j);
        Instances towers, parts;
        // Five meshes with eight instances each give 40 entries, grouped by mesh: instance i of
        // mesh m is entry 8m + i, so instance 3 of "CastleTowerSideA" is entry 19. The body lookup
        // below depends on this grouping.
        for (const wchar_t* name : kTowerMeshes)
            for (std::int32_t i = 0; i < 8; ++i) towers.push_back(Needed(game, ride, name, i));
        // These parts go by the ground's index j, one instance of each mesh, unlike the towers,
        // which are taken by their own number.
        for (const wchar_t* name : kPartMeshes) parts.push_back(Needed(game, ride, name, j));
        // The ground, all 40 towers and all 13 parts must be there, or this castle is skipped with
        // nothing hidden. The test also lets the code below use the towers without checking for
        // null.
        if (!ground || std::find(towers.begin(), towers.end(), nullptr) != towers.end() ||
            std::find(parts.begin(), parts.end(), nullptr) != parts.end())
            continue;
        ground->SetVisible(0);
        Bodies towerBodies;
        // The first eight entries are the "CastleTowerA" instances; only these have a body looked
        // up, and only for element 0.
        for (std::int32_t i = 0; i < 8; ++i)
            if (Zelta::zeIPhysicsBox* box = FindBox(towers[i]->GetName() + L" PhysicsBox 0 0"))
                towerBodies.push_back(box);
        Hide(towers);
        Disable(towerBodies);
        Hide(parts);

        Bodies collisionBodies;
        for (std::int32_t i = 0; i < collision->GetInstanceCount(); ++i) {
            Zelta::zeIInstance* proxy = collision->GetInstance(i);
            if (!proxy) continue;
            if (Zelta::zeIPhysicsBox* box = FindBox(proxy->GetName() + L" PhysicsBox 0 0"))
                collisionBodies.push_back(box);
            proxy->SetVisible(0);
            // The proxies serve for collision alone, so the initial visibility is cleared as well;
            // otherwise the Reset below could work from a visible initial state.
            proxy->SetInitialVisible(0);
            // Moves the proxy's offset from the instance to its element: a proxy at (5, 0, 2) ends
            // with the instance at the origin and (5, 0, 2) as the element's initial position. The
            // position must be read before the instance's initial one is zeroed and Reset applies
            // it.
            const Zelta::Vec3 at = proxy->GetPosition();
            if (Zelta::zeIElement* element = PartElement(proxy)) element->SetInitialPosition(at.x, at.y, at.z);
            proxy->SetInitialPosition(0, 0, 0);
            proxy->Reset(0);
        }
        Disable(collisionBodies);

        // The lists are moved into the castle, so hiding the parts and switching off the bodies
        // had to be finished above; afterwards the local vectors can no longer be relied on.
        auto* castle = new zeGame::zeCastle(ground, std::move(collisionBodies), std::move(parts), std::move(towers),
                                            std::move(towerBodies));
        castle->Subscribe<&zeGame::zeCastle::Animate, zeGame::zeCastle>(game.GetWorldEvents());
        Adopt(game, castle, rides);
    }
    // If every ground was skipped, the list is empty and the result is null.
    return MakeObjective(ride, rides, stage);
}
