// The factories that turn level items into objectives around the stage scene's meshes: track
// goals, token groups, arrows, simple and physics props, the breakable wall.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Element.h"
#include "engine/core/Entity.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/gui/Font.h"
#include "engine/gui/GUIManager.h"
#include "engine/material/MaterialManager.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/physics/PhysicsBox.h"
#include "engine/physics/PhysicsCylinder.h"
#include "engine/physics/PhysicsManager.h"
#include "engine/physics/PhysicsMesh.h"
#include "game/play/Arrow.h"
#include "game/play/Breakout.h"
#include "game/play/Generic.h"
#include "game/play/Objective.h"
#include "game/play/ObjectiveFactories.h"
#include "game/play/ObjectiveHUD.h"
#include "game/play/PlayMode.h"
#include "game/play/StageFactories.h"
#include "game/play/Token.h"
#include "game/play/Track.h"
#include "game/rideprops/ArrayRideFactories.h"
#include "game/rideprops/RideFactories.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Random.h"

using Zelta::Vec3;
using LevelList = zeGame::zeStageFactories::LevelList;

namespace {

// The managers the stage scene was loaded with; a factory makes none of its own, so a game
// without a scene (or a test) leaves no half-started manager behind.
void StartManagers() {}

// Treats an absent mesh manager like an absent mesh, so callers need only one null check for both.
Zelta::Mesh::zeIStaticMesh* FindMesh(const std::wstring& name) {
    Zelta::zeIMeshManager* meshes = Zelta::Mesh::zeMeshManager::PeekInstance();
    return meshes ? meshes->FindStaticMesh(name) : nullptr;
}

// A missing mesh leaves its objective without geometry; said once per load.
Zelta::Mesh::zeIStaticMesh* FindReported(zeGame& game, const std::wstring& name) {
    Zelta::Mesh::zeIStaticMesh* mesh = FindMesh(name);
    // The null mesh is still returned after the report, and callers build their objective around
    // it.
    if (!mesh) game.GetStageFactories().ReportOnce(L"Unable to find mesh \"" + name + L"\"", true);
    return mesh;
}

// Creates the popup even when there is no GUI manager or font. Its instance is null then, which
// the popup's Update, Activate and Reset each check for.
zeGame::zeObjectiveHUD* CreatePopup(zeGame& game, std::int32_t soundIndex) {
    std::vector<zeGame::zeObjectiveHUD*>& popups = game.GetScorePopups();
    wchar_t name[200];
    // The current list size numbers the font name, so names stay distinct as long as popups are
    // only appended: the first is "Popup Points 0".
    std::swprintf(name, 200, L"Popup Points %d", static_cast<int>(popups.size()));
    Zelta::GUI::zeGUIManager* gui = Zelta::GUI::zeGUIManager::PeekInstance();
    Zelta::GUI::zeIFont* font =
        gui ? gui->CreateFont(name, L"TBD", L"Popup Points Material", L"Common/Textures/TrebuchetData.dat", 1, 1, 20, 1,
                              0, nullptr)
            : nullptr;
    // Spreads the starts so that popups do not all overlap. A random value of 0 gives -100 and
    // 32767 gives 99.8, which puts x between 540 and 739.8 on the reference screen.
    const float x = static_cast<float>(sys::os::Rand() / 32767.0 * 0.999 * 200.0 - 100.0);
    Zelta::zeIInstance* instance =
        font ? font->CreateInstance(std::wstring(name) + L" Instance", {640.0f + x, 512.0f, 0.0f}, {20.0f, 30.0f, 1.0f},
                                    {0.0f, 0.0f, 0.0f}, 0)
             : nullptr;
    auto* popup = new zeGame::zeObjectiveHUD(instance, game.GetWorldEvents(), font, soundIndex);
    // The update is registered on the popup instance's own hub, so it waits there until Activate
    // adds that instance to the world's events.
    if (Zelta::zeIEventManager* hub = instance ? instance->GetEventManager() : nullptr)
        hub->RegisterEvent(Zelta::ZE_EVENT_UPDATE, Zelta::zeDelegate::Make<&zeGame::zeObjectiveHUD::Update>(popup),
                           popup, 0, Zelta::kUnlimitedLifetime, 0.0f, -1, true);
    popups.push_back(popup);
    return popup;
}

// Links the two directions: the objective already lists the instance, and the instance now points
// back, which ScoredPoints and OnHit rely on. For a reused token group the link moves to the
// newest objective. Clearing the hidden flag here makes the next ShowInstances show the goal;
// CreatePhysicsProp and CreateBreakout skip this helper and leave the flag set.
zeGame::zeObjective* Finish(zeGame::zeObjectiveInstance* instance, zeGame::zeObjective* objective) {
    objective->m_Hidden = 0;
    instance->m_Objective = objective;
    return objective;
}

}  // namespace

// Because the list holds what was made so far, the count doubles as the zero-based number of the
// item being created: with two objectives of that name present, the new one is number 2. Null
// entries are skipped.
std::int32_t CountNamed(const LevelList& level, const std::wstring& name) {
    std::int32_t count = 0;
    for (const zeGame::zeObjective* objective : level)
        if (objective && objective->m_Name == name) ++count;
    return count;
}

void zeGame::zeStageFactories::ReportOnce(const std::wstring& text, bool notice) {
    // The text alone is the key. Once a text has been reported, a second call is silent even if it
    // asks for the other kind of report.
    if (!m_Reported.insert(text).second) return;
    if (notice)
        sys::os::GetErrorSink().Notify(text);
    else
        sys::os::ShowError(text, L"Zelta Error");
}

// Builds a new track instance on every call, with a popup that plays a sound while it moves. The
// game's list holds the instance, while the caller gets the objective.
zeGame::zeObjective* CreateTrackGoal(zeGame& game, const std::wstring& name, std::int32_t pieceCode,
                                     std::int32_t trackStyle, std::int32_t supportConfiguration) {
    StartManagers();
    auto* goal = new zeGame::zeTrack(CreatePopup(game, 0), name, pieceCode, trackStyle, supportConfiguration);
    game.GetObjectiveInstances().push_back(goal);
    auto* objective = new zeGame::zeObjective(name, {goal}, 500, 1000, 0);
    const bool unscored = pieceCode == 0 || pieceCode == 48 || pieceCode == 53;
    // Piece codes 0, 48 and 53 go uncounted only in campaign mode; in the other modes every track
    // goal counts. The && binds tighter than the ?:, so both conditions must hold for 0.
    objective->m_Counted = game.GetApplicationMode() == zeGame::kModeCampaign && unscored ? 0 : 1;
    return Finish(goal, objective);
}

// Reuses a token group that an earlier level file created, or makes a new one. The nth token item
// of a file with a given mesh looks for the nth group with that mesh and pattern, so two items of
// one file do not share a group as long as the caller adds each objective to the level list.
zeGame::zeObjective* CreateToken(const std::wstring& name, const LevelList& level, zeGame& game, std::int32_t pattern,
                                 std::int32_t type) {
    StartManagers();
    static const wchar_t* const kMeshes[] = {L"TokenGem",       L"TokenTicket",    L"TokenBalloon", L"TokenGem",
                                             L"TokenGemBronze", L"TokenGemSilver", L"TokenGemGold"};
    // The upper bound matches the last table index. Types outside 1 to 6, such as 7 or -1, use
    // entry 0, the same mesh name as type 3.
    const std::wstring meshName = type >= 1 && type <= 6 ? kMeshes[type] : kMeshes[0];
    // Counts by mesh name whatever the pattern, which works because token objectives are named
    // after their mesh below.
    const std::int32_t count = CountNamed(level, meshName);
    Zelta::Mesh::zeIStaticMesh* token = FindReported(game, meshName);
    Zelta::Mesh::zeIStaticMesh* glow = FindReported(game, meshName + L"Glow");

    zeGame::zeToken* group = nullptr;
    std::int32_t match = 0;
    for (zeGame::zeObjectiveInstance* instance : game.GetObjectiveInstances()) {
        auto* candidate = dynamic_cast<zeGame::zeToken*>(instance);
        if (!candidate || candidate->m_Pattern != pattern) continue;
        // Compares mesh pointers, so if the mesh was not found, only groups that also lack one
        // match.
        if (candidate->m_TokenEntity != token) continue;
        // The post-increment numbers the matches from 0. With a count of 1, the first match
        // compares 0 with 1 and is passed over, and the second is taken.
        if (match++ == count) {
            group = candidate;
            break;
        }
    }
    if (!group) {
        // Only a new group is subscribed and added to the game's list; a reused one went through
        // both steps when it was made. The -1 keeps its popup silent.
        group = new zeGame::zeToken(CreatePopup(game, -1), token, pattern, type, glow);
        group->Subscribe<&zeGame::zeToken::Update, zeGame::zeToken>(game.GetWorldEvents());
        game.GetObjectiveInstances().push_back(group);
    }
    auto* objective = new zeGame::zeObjective(meshName, {group}, 500, 1000, 0);
    objective->m_Counted = 1;
    // The item's own word is kept here because the objective's main name is the mesh name that
    // CountNamed looks for.
    objective->m_SecondName = name;
    return Finish(group, objective);
}

// Makes a new arrow on each call without looking for an existing one. Names other than "HelpArrow"
// and "SupportBlocker" get the destructible mesh, and the original name survives only in the
// second name.
zeGame::zeObjective* CreateArrow(const std::wstring& name, std::int32_t kind, zeGame& game, const LevelList&) {
    StartManagers();
    const std::wstring meshName = name == L"HelpArrow"        ? L"ArrowObjective"
                                  : name == L"SupportBlocker" ? L"SupportBlocker"
                                                              : L"DestructibleObjective";
    auto* arrow = new zeGame::zeArrow(FindReported(game, meshName), kind, &game);
    arrow->Subscribe<&zeGame::zeArrow::Update, zeGame::zeArrow>(game.GetWorldEvents());
    game.GetObjectiveInstances().push_back(arrow);
    auto* objective = new zeGame::zeObjective(meshName, {arrow}, 500, 1000, 0);
    objective->m_Counted = 1;
    objective->m_SecondName = name;
    return Finish(arrow, objective);
}

// A simple prop whose mesh is missing is dropped with its placement (a typo in a level file).
zeGame::zeObjective* CreateSimpleProp(zeGame& game, const std::wstring& name, std::int32_t shape,
                                      std::int32_t physics) {
    StartManagers();
    Zelta::Mesh::zeIStaticMesh* mesh = FindMesh(name);
    // Uses the plain lookup instead of FindReported so that the message can name the level file.
    // The check comes before anything is allocated or listed, so a dropped item leaves nothing
    // behind.
    if (!mesh) {
        zeGame::zeStageFactories& f = game.GetStageFactories();
        f.ReportOnce(L"Unable to find mesh \"" + name + L"\" of level file \"" + f.m_LevelFile + L"\"", true);
        return nullptr;
    }
    // The prop starts without a main instance, bodies or proxies; it gets only the mesh, the shape
    // and the physics choice. Its objective stays uncounted.
    auto* prop = new zeGame::zeGeneric(nullptr, {}, {}, {}, {}, mesh, shape, physics, {});
    prop->Subscribe<&zeGame::zeGeneric::Update, zeGame::zeGeneric>(game.GetWorldEvents());
    game.GetObjectiveInstances().push_back(prop);
    return Finish(prop, new zeGame::zeObjective(name, {prop}, 500, 1000, 0));
}

namespace {

// The body must not be null. Category 3 also means that a claimed body fails the category 1 test
// in zeObjectiveInstance::OnHit, so one prop cannot score by touching another through that method.
void Claim(Zelta::zeIPhysics* body, std::vector<Zelta::zeIPhysics*>& list) {
    body->SetCategoryBits(3);
    body->SetCollideBits(4);
    list.push_back(body);
}

// Compares exactly, without tolerance, so an element value of 0.9999 is already different from 1.
bool Equal(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

// Finds bodies by name: element 2 of an instance "A" is looked up as "A PhysicsBox 0 2" and "A
// PhysicsCylinder 0 2". Bodies and sizes are appended together, in element order with the box
// before the cylinder, so the same index fits both lists when they start empty. A null instance or
// a missing physics manager adds nothing.
void CollectPropBodies(Zelta::zeIInstance* main, std::vector<Zelta::zeIPhysics*>& bodies,
                       std::vector<Zelta::zeIPhysicsBox*>& boxes, std::vector<Zelta::zeIPhysicsCylinder*>& cylinders,
                       std::vector<Vec3>& sizes) {
    Zelta::zeIPhysicsManager* physics = Zelta::GetPhysicsManager();
    if (!main) return;
    Zelta::zeIGroup* group = main->GetGroup(0);
    const int elements = group ? group->GetElementCount() : 0;
    for (int i = 0; i < elements && physics; ++i) {
        const std::wstring index = std::to_wstring(i);
        if (Zelta::zeIPhysicsBox* box = physics->FindBox(main->GetName() + L" PhysicsBox 0 " + index)) {
            boxes.push_back(box);
            sizes.push_back(box->GetSize());
            Claim(box, bodies);
        }
        if (Zelta::zeIPhysicsCylinder* cylinder =
                physics->FindCylinder(main->GetName() + L" PhysicsCylinder 0 " + index)) {
            cylinders.push_back(cylinder);
            float radius = 0.0f, length = 0.0f;
            cylinder->GetSize(&radius, &length);
            // Cylinders share the size list with boxes: x holds the radius, y the length, and z is
            // only a filler.
            sizes.push_back({radius, length, 1.0f});
            Claim(cylinder, bodies);
        }
    }
}

// Divides the instances of each proxy mesh evenly among the copies of the prop and records the
// share of copy `count`. Each proxy is read first and then moved to a zero initial position, so a
// proxy must be collected only once.
void CollectPropProxies(zeGame::zeStageFactories& factories, const std::wstring& name, std::int32_t total,
                        std::int32_t count, std::vector<Zelta::zeIPhysics*>& bodies,
                        zeGame::zeGeneric::Proxies& proxies) {
    Zelta::zeIPhysicsManager* physics = Zelta::GetPhysicsManager();
    // Also protects the division by total below.
    if (total <= 0) return;
    struct ProxyMesh {
        Zelta::Mesh::zeIStaticMesh* mesh;
        int kind;  // 0 box, 1 cylinder, 2 mesh
    };
    std::vector<ProxyMesh> proxyMeshes;
    if (auto* m = FindMesh(name + L"BoxCollision01")) proxyMeshes.push_back({m, 0});
    if (auto* m = FindMesh(name + L"CylCollision01")) proxyMeshes.push_back({m, 1});
    // Mesh proxies are numbered from 01 without gaps, and the first missing number ends the
    // search. The extra zero is dropped from 10 on, which keeps two digits.
    for (int k = 1;; ++k) {
        auto* m = FindMesh(name + (k < 10 ? L"MeshCollision0" : L"MeshCollision") + std::to_wstring(k));
        if (!m) break;
        proxyMeshes.push_back({m, 2});
    }
    // Boxes first, then cylinders, then meshes, as the prop's reset reads them.
    for (int kind = 0; kind < 3; ++kind)
        for (const ProxyMesh& proxy : proxyMeshes) {
            if (proxy.kind != kind) continue;
            // With 6 proxy instances and 3 props, each prop owns 2, and prop 1 takes instances 2
            // and 3. The division rounds down, so fewer proxies than props gives each prop none.
            const std::int32_t per = proxy.mesh->GetInstanceCount() / total;
            for (std::int32_t j = per * count; j < per * count + per; ++j) {
                Zelta::zeIInstance* h = proxy.mesh->GetInstance(j);
                if (!h) continue;
                static const wchar_t* const kBodies[] = {L" PhysicsBox 0 0", L" PhysicsCylinder 0 0",
                                                         L" PhysicsMesh 0 0"};
                const std::wstring bodyName = h->GetName() + kBodies[kind];
                Zelta::zeIPhysics* body = !physics    ? nullptr
                                          : kind == 0 ? static_cast<Zelta::zeIPhysics*>(physics->FindBox(bodyName))
                                          : kind == 1 ? static_cast<Zelta::zeIPhysics*>(physics->FindCylinder(bodyName))
                                                      : static_cast<Zelta::zeIPhysics*>(physics->FindMesh(bodyName));
                // A missing body is stored as null so that this list keeps the same indices as the
                // positions, rotations and scales. Only existing bodies are claimed.
                proxies.bodies.push_back(body);
                if (body) Claim(body, bodies);
                (kind == 0 ? proxies.boxes : kind == 1 ? proxies.cylinders : proxies.meshes).push_back(h);
                h->SetVisible(0);
                h->SetInitialVisible(0);
                // Must be read before the initial position is zeroed and the instance reset;
                // afterwards the scene's original frame is kept only in the proxy lists.
                proxies.positions.push_back(h->GetPosition());
                Zelta::zeIGroup* g = h->GetGroup(0);
                Zelta::zeIElement* element = g && g->GetElementCount() > 0 ? g->GetElement(0) : nullptr;
                proxies.elementPositions.push_back(
                    element && element->GetInitialPosition() ? *element->GetInitialPosition() : Vec3{});
                h->SetInitialPosition(0, 0, 0);
                if (element) element->SetInitialPosition(0, 0, 0);
                // Stays at zero angles when the instance has no direction or up vector.
                Vec3 angles{};
                if (h->GetDirection() && h->GetUp()) Zelta::DirectionToAngles(*h->GetDirection(), *h->GetUp(), angles);
                proxies.rotations.push_back(angles);
                // Only the element's position is recorded, so a box element with a rotation of its
                // own is reported. Collection goes on regardless.
                if (kind == 0 && element && element->GetInitialRotation() &&
                    !Equal(*element->GetInitialRotation(), {0, 0, 0}))
                    factories.ReportOnce(L"Euler error");
                proxies.scales.push_back(h->GetScale() ? *h->GetScale() : Vec3{1, 1, 1});
                if (kind == 0 && element && element->GetInitialScale() &&
                    !Equal(*element->GetInitialScale(), {1, 1, 1}))
                    factories.ReportOnce(L"Sclae error");
                // Comes last, once the frame is stored and the zero initial positions are set.
                h->Reset(0);
            }
        }
}

// Wraps an instance that the scene already contains instead of creating one. The third item of a
// name in a file has count 2 and takes mesh instance 2. An item beyond the last instance is
// dropped with the same message as a missing mesh.
zeGame::zeObjective* CreatePhysicsProp(const std::wstring& name, std::int32_t stage, zeGame& game,
                                       const LevelList& level) {
    StartManagers();
    zeGame::zeStageFactories& factories = game.GetStageFactories();
    const std::int32_t count = CountNamed(level, name);
    Zelta::Mesh::zeIStaticMesh* mesh = FindMesh(name);
    Zelta::zeIInstance* main = mesh && count < mesh->GetInstanceCount() ? mesh->GetInstance(count) : nullptr;
    if (!main) {
        factories.ReportOnce(L"Unable to find mesh \"" + name + L"\" of level file \"" + factories.m_LevelFile + L"\"",
                             true);
        return nullptr;
    }
    // An instance that already has a prop gets a further objective with its own stage number, and
    // the prop then points to the newest one. Returning here also avoids a second collection,
    // which would read proxy frames that the first one zeroed.
    for (zeGame::zeObjectiveInstance* instance : game.GetObjectiveInstances())
        if (instance && instance->m_MainInstance == main) {
            auto* objective = new zeGame::zeObjective(name, {instance}, 500, 1000, stage);
            instance->m_Objective = objective;
            return objective;
        }

    std::vector<Zelta::zeIPhysics*> bodies;
    std::vector<Zelta::zeIPhysicsBox*> boxes;
    std::vector<Zelta::zeIPhysicsCylinder*> cylinders;
    std::vector<Vec3> sizes;
    CollectPropBodies(main, bodies, boxes, cylinders, sizes);
    main->SetVisible(0);
    zeGame::zeGeneric::Proxies proxies;
    CollectPropProxies(factories, name, mesh->GetInstanceCount(), count, bodies, proxies);
    // The list now holds scene bodies and proxy bodies, none of them null. They stay disabled
    // until Show turns them on.
    for (Zelta::zeIPhysics* body : bodies) body->SetPhysicsEnabled(0);

    auto* prop = new zeGame::zeGeneric(main, bodies, std::move(boxes), std::move(cylinders), std::move(sizes), mesh, -1,
                                       -1, std::move(proxies));
    game.GetObjectiveInstances().push_back(prop);
    // The stage number ends up in the objective's further value. The objective starts hidden and
    // uncounted.
    auto* objective = new zeGame::zeObjective(name, {prop}, 500, 1000, stage);
    prop->m_Objective = objective;
    return objective;
}

// The number of stage groups loaded so far serves as the index of the stage being loaded. The wall
// is worth 2000 points where the other factories here give 500, and its objective starts hidden.
zeGame::zeObjective* CreateBreakout(zeGame& game) {
    StartManagers();
    auto* wall = new zeGame::zeBreakout(FindReported(game, L"Wall"),
                                        static_cast<std::int32_t>(game.GetObjectiveGroups().size()));
    wall->Subscribe<&zeGame::zeBreakout::Update, zeGame::zeBreakout>(game.GetWorldEvents(),
                                                                      game.GetGliderNode() ? 1u : 0u);
    game.GetObjectiveInstances().push_back(wall);
    auto* objective = new zeGame::zeObjective(L"Breakout", {wall}, 2000, 1000, 0);
    objective->m_Counted = 1;
    wall->m_Objective = objective;
    return objective;
}

// Instances that are not arrows are ignored. The placement has to be assigned first because
// CreateInstance receives only the tree.
void PlaceArrowInstance(zeGame::zeObjectiveInstance& instance, const zeGame::zePlacement& placement,
                        Zelta::SPT::zeIQuadTree* world) {
    auto* arrow = dynamic_cast<zeGame::zeArrow*>(&instance);
    if (!arrow) return;
    arrow->m_Placement = placement;
    arrow->CreateInstance(world);
}

// The leading :: is needed because the members carry the same names as the free functions and
// would hide them here.
zeGame::zeStageFactories::zeStageFactories()
    : CreateTrackGoal(::CreateTrackGoal),
      CreateToken(::CreateToken),
      CreateArrow(::CreateArrow),
      CreateSimpleProp(::CreateSimpleProp),
      CreatePhysicsProp(::CreatePhysicsProp),
      CreateBreakout(::CreateBreakout),
      CreateFerrisRide(::CreateFerrisRide),
      CreateSpaceShuttle(::CreateSpaceShuttle),
      CreateBiplane(::CreateBiplane),
      CreateDayRide(::CreateDayRide),
      CreateNightRide(::CreateNightRide),
      CreateCastle(::CreateCastle),
      CreateDino(::CreateDino),
      CreateFerrisWheel2(::CreateFerrisWheel2),
      CreateCondor(::CreateCondor),
      CreateCarousel(::CreateCarousel),
      CreateWindmill(::CreateWindmill),
      CreateSeamonster(::CreateSeamonster),
      PlaceArrow(PlaceArrowInstance) {}
