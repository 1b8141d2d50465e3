/*
 * Steers one scene node each frame: Update reads the node, Decide settles whether a new goal is
 * due, Move advances along the current path, and the result is written back to the node. Plan
 * picks a goal through Hide or Roam, PlanTo has the manager search the grid for a route, and
 * BuildPath turns that route into curve segments plus timed cell reservations that other entities
 * check. m_State ties these together: 0 follows a path, 1 waits at a reached goal, 2 means the
 * path ran out short of it, and 3 asks for a plan. Positions are in world units, while path points
 * are in cell units, so both conversions must stay exact inverses.
 */
#include "engine/ai/FollowPath.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

#include "engine/ai/AIManager.h"
#include "engine/core/Delegate.h"
#include "engine/core/EngineError.h"
#include "engine/core/Instance.h"
#include "engine/core/Node.h"
#include "engine/core/Zelta.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/static/StaticMesh.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Random.h"

namespace Zelta::AI {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831853f;
constexpr float kDiagonal = 1.414213f;

// Yields 0 to 1 with both ends possible, provided Rand stays within 0 to 32767. Callers that need
// an index must allow for exactly 1.
float Draw() { return static_cast<float>(sys::os::Rand()) / 32767.0f; }

float WrapPi(float a) {
    while (a > kPi) a -= kTwoPi;
    while (a < -kPi) a += kTwoPi;
    return a;
}

Vec2 ToCells(const Vec3& p) { return {(p.x + kGridOriginX) / kCellSize, (p.z + kGridOriginZ) / kCellSize}; }

// A zero vector yields (0, 1), so callers always get a usable direction and no division by zero,
// even when two points coincide.
Vec2 Unit(Vec2 v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y);
    return l > 0.0f ? Vec2(v.x / l, v.y / l) : Vec2(0.0f, 1.0f);
}

float Length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Floor, not a plain cast, keeps points just outside the grid outside it: -0.3 gives cell -1,
// where truncation would give cell 0.
zeCell CellOfCells(Vec2 p) {
    return {static_cast<std::int32_t>(std::floor(p.x)), static_cast<std::int32_t>(std::floor(p.y))};
}

float FrameFactor() {
    if (auto* root = ::Zelta::Zelta::PeekInstance()) return root->GetFrameFactor();
    return 1.0f;
}

// Without a root object a frame counts as a thirtieth of a second, so wait times still run.
float FrameTime() {
    if (auto* root = ::Zelta::Zelta::PeekInstance()) return root->GetFrameTime();
    return 1.0f / 30.0f;
}

zeAIManager* Manager() { return zeAIManager::PeekInstance(); }

bool ContainsNoCase(const std::wstring& text, const std::wstring& part) {
    // An empty part matches every text, so a hide entry with an empty name accepts every named
    // instance.
    if (part.empty()) return true;
    const auto it = std::search(text.begin(), text.end(), part.begin(), part.end(), [](wchar_t a, wchar_t b) {
        return std::towlower(static_cast<wint_t>(a)) == std::towlower(static_cast<wint_t>(b));
    });
    return it != text.end();
}

}  // namespace

// Both reservation tables hold one float per grid cell, indexed by CellIndex, with 0 for
// unreserved. m_State starts at 3, so the first Decide asks for a plan unless the settings are
// static.
zeFollowPath::zeFollowPath(std::wstring name, zeFollowPathSettings* settings, zeINode* node, zeINode* target)
    : m_Settings(settings), m_Node(node), m_Target(target), m_Reserved(kGridCells, 0.0f), m_Planned(kGridCells, 0.0f) {
    m_Name = std::move(name);
    if (m_Node) {
        m_Position = m_Node->GetPosition();
        m_Direction = *m_Node->GetDirection();
    }
}

namespace {

// The target may be null, but settings and node are required. A null descriptor or one of another
// type also gives null here, because dynamic_cast fails without throwing.
const zeDescFollowPath* Usable(const zeIParameters* descriptor) {
    const auto* record = dynamic_cast<const zeDescFollowPath*>(descriptor);
    return record && record->m_Settings && record->m_Node ? record : nullptr;
}

}  // namespace

// The delegated constructor runs first, so an unusable descriptor first becomes an object with
// null settings and node, which the methods tolerate, and is then marked as failed.
zeFollowPath::zeFollowPath(const zeIParameters* descriptor)
    : zeFollowPath(Usable(descriptor) ? Usable(descriptor)->m_Name : std::wstring(),
                   Usable(descriptor) ? static_cast<zeFollowPathSettings*>(Usable(descriptor)->m_Settings) : nullptr,
                   Usable(descriptor) ? Usable(descriptor)->m_Node : nullptr,
                   Usable(descriptor) ? Usable(descriptor)->m_Target : nullptr) {
    if (!Usable(descriptor)) {
        ShowEngineError(L"FollowPath constructor error");
        MarkConstructionFailed();
    }
}

zeFollowPath::~zeFollowPath() { zeEventManager::Dispatch(ZE_EVENT_SHUTDOWN); }

// Writes into the settings object itself, so every entity using that object is affected. The speed
// in use changes at the next successful plan, when PlanTo draws a new one.
int zeFollowPath::SetSpeedMax(float v) {
    if (m_Settings) m_Settings->speedMax = v;
    return 1;
}

int zeFollowPath::SetSpeedMin(float v) {
    if (m_Settings) m_Settings->speedMin = v;
    return 1;
}

// The entity is both a listener and an event manager: Update and OnRender pass the events on to
// whatever is registered with the entity itself.
int zeFollowPath::RegisterEvents(zeIEventManager* manager) {
    if (!manager) return 1;
    manager->RegisterEvent(ZE_EVENT_UPDATE, zeDelegate::Make<&zeFollowPath::OnUpdate>(this), this, 0,
                           kUnlimitedLifetime, 0.0f, -1, true);
    manager->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeFollowPath::OnRender>(this), this, 0,
                           kUnlimitedLifetime, 0.0f, -1, true);
    return 1;
}

// Waypoint times start from 0 on every path, so the clock must return to 0 with them. BuildPath
// resets the segment and progress but not the clock.
void zeFollowPath::ResetPathPosition() {
    m_Segment = 0;
    m_Progress = 0;
    m_Clock = 0;
}

// Runs before each BuildPath; leftovers from the old path would keep cells blocked for other
// entities that this one no longer crosses.
void zeFollowPath::ClearReservations() {
    std::fill(m_Reserved.begin(), m_Reserved.end(), 0.0f);
    std::fill(m_Planned.begin(), m_Planned.end(), 0.0f);
}

int zeFollowPath::Update() {
    // Comes before the enabled check, so the entity's own listeners get their update even while it
    // is disabled.
    zeEventManager::Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    if (!m_Enabled || !m_Node) return 1;
    if (m_Target) m_TargetPosition = m_Target->GetPosition();
    // Position and direction are reread every frame, so a node moved from outside continues from
    // where it now is and heads back to the current curve sample.
    m_Position = m_Node->GetPosition();
    m_Direction = *m_Node->GetDirection();
    m_Up = *m_Node->GetUp();
    zeAIManager* manager = Manager();
    // With avoidance on, a new decision waits until the manager reports the current position free.
    // Movement on an existing path goes on regardless.
    if (!m_Avoid || (manager && manager->IsPositionFree(m_Position, 0, this))) Decide();
    if (m_State == 0) Move();
    m_Node->SetPosition(m_Position.x, m_Position.y, m_Position.z);
    m_Node->SetDirection(m_Direction.x, m_Direction.y, m_Direction.z);
    m_Node->SetUp(m_Up.x, m_Up.y, m_Up.z);
    return 1;
}

int zeFollowPath::Decide() {
    if (!m_Settings) return 1;
    const zeFollowPathSettings& s = *m_Settings;
    // Once inside the braking distance the entity finishes its approach, even if the target moves.
    // m_Remaining is -1 on a path that stops short of its goal, which keeps this test false.
    if (m_State == 0 && m_Brake && m_Remaining >= 0.0f && m_Remaining < m_BrakeDistance) return 1;
    // Holds back new plans only; a path already under way is still followed by Move. A mode
    // outside 0 to 2 does not hold anything back.
    if ((s.mode == 0 || s.mode == 1 || s.mode == 2) && s.mode != m_Mode) return 1;
    // Measured on the ground from where the target stood at the last successful plan. With a
    // replanDistance of 10, a shift of (6, 8) is exactly 10 and does not trigger yet.
    const float dx = m_TargetPosition.x - m_TargetAtPlan.x, dz = m_TargetPosition.z - m_TargetAtPlan.z;
    const bool targetMoved = std::sqrt(dx * dx + dz * dz) > s.replanDistance;
    if (!s.isStatic && (targetMoved || m_State == 2 || m_State == 3)) {
        // State 3 stops movement and persists if Plan fails, so planning is retried on the next
        // frame that reaches this point.
        m_State = 3;
        return Plan();
    }
    if (m_State == 1) {
        // The timer is reset by a successful PlanTo alone, so after the wait has expired a failed
        // plan is tried again on later frames. An intermediate cover is left without waiting.
        m_WaitTimer += FrameTime();
        if (m_Intermediate || m_WaitTimer > m_WaitTime) return Plan();
    }
    return 1;
}

int zeFollowPath::Plan() {
    if (!m_Settings) return 0;
    const zeFollowPathSettings& s = *m_Settings;
    // Weights act as percentages and the remainder is the chance to roam. With weights 30 and 50,
    // a draw of 45 passes 30 but not 80 and picks the second entry; a draw of 90 picks none and
    // roams. The factor 99.99 keeps the draw below 100, so weights adding up to 100 leave no
    // roaming.
    const float r = Draw() * 99.99f;
    const std::int32_t count = std::clamp<std::int32_t>(s.hideCount, 0, static_cast<std::int32_t>(s.hide.size()));
    std::int32_t chosen = -1;
    float sum = 0;
    for (std::int32_t k = 0; k < count; ++k) {
        if (!s.hide[static_cast<std::size_t>(k)]) continue;
        sum += s.hide[static_cast<std::size_t>(k)]->weight;
        if (sum > r) {
            chosen = k;
            break;
        }
    }
    if (chosen < 0) return Roam();
    m_TurnMark = false;
    // Tries the chosen entry first and then the others in turn, wrapping round: with three entries
    // and index 2 chosen, the order is 2, 0, 1. Failure of all of them does not fall back to
    // roaming.
    for (std::int32_t t = 0; t < count; ++t) {
        const zeHideEntry* entry = s.hide[static_cast<std::size_t>((chosen + t) % count)];
        if (entry && Hide(*entry)) return 1;
    }
    if (m_TurnMark) {
        // Cover lay behind: turn to look for more.
        const float a = 0.20943952f * FrameFactor();
        // The angle is 12 degrees at a frame factor of 1, a full circle in 30 such frames. Update
        // writes the new direction to the node, so the next attempt judges cover from the turned
        // facing.
        const float c = std::cos(a), sn = std::sin(a);
        const Vec3 d = m_Direction;
        m_Direction = {d.x * c - d.z * sn, d.y, d.x * sn + d.z * c};
    }
    return 0;
}

// Collects matching instances, sorts them by distance, then tries final covers until one can be
// reached. Returns 1 only after PlanTo has built a path.
int zeFollowPath::Hide(const zeHideEntry& entry) {
    auto* meshes = Mesh::zeMeshManager::PeekInstance();
    if (!meshes) return 0;
    struct Candidate {
        zeIInstance* instance;
        Vec3 at;
        float distance;
    };
    // Fixed room: the lists never grow past their limit.
    std::array<Candidate, 50> finals{}, intermediates{};
    std::size_t finalCount = 0, intermediateCount = 0;
    // The star is matched literally, not as a wildcard. For the name "rock", an instance "Rock_03"
    // is a final cover and "rock*_03" an intermediate one.
    const std::wstring pattern = entry.name + L"*";
    bool full = false;
    for (std::int32_t m = 0; m < meshes->GetStaticMeshCount() && !full; ++m) {
        Mesh::zeIStaticMesh* mesh = meshes->GetStaticMesh(m);
        if (!mesh) continue;
        for (std::int32_t i = 0; i < mesh->GetInstanceCount(); ++i) {
            zeIInstance* instance = mesh->GetInstance(i);
            // Skipping the cover chosen last makes the entity change its hiding place from one
            // plan to the next.
            if (!instance || instance == m_LastHide || !ContainsNoCase(instance->GetName(), entry.name)) continue;
            const Vec3 at = instance->GetPosition();
            const float dx = at.x - m_Position.x, dz = at.z - m_Position.z;
            const Candidate c{instance, at, std::sqrt(dx * dx + dz * dz)};
            const bool intermediate = ContainsNoCase(instance->GetName(), pattern);
            auto& list = intermediate ? intermediates : finals;
            std::size_t& n = intermediate ? intermediateCount : finalCount;
            if (n >= list.size()) {
                // Plans repeat every few frames: say so once, without a box in the way.
                if (!m_FullListReported) {
                    sys::os::GetErrorSink().Notify(L"Warning - The hide behind mesh array list is full");
                    m_FullListReported = true;
                }
                // The break leaves only the inner loop; this flag ends the outer one too. Either
                // list filling up stops the collection for both.
                full = true;
                break;
            }
            list[n++] = c;
        }
    }
    const auto nearer = [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; };
    // Only the filled part is sorted, since the default entries behind it have distance 0 and
    // would come first.
    std::sort(finals.begin(), finals.begin() + static_cast<std::ptrdiff_t>(finalCount), nearer);
    std::sort(intermediates.begin(), intermediates.begin() + static_cast<std::ptrdiff_t>(intermediateCount), nearer);
    // Cutting after the sort keeps the nearest covers. A negative limit counts as 0, and without a
    // final cover the intermediates are not used on their own.
    finalCount = std::min<std::size_t>(finalCount, static_cast<std::size_t>(std::max(0, entry.limit)));
    if (finalCount == 0) return 0;
    // Places the goal behind the mesh as seen from the target. Target at (0, 0), mesh at (3, 4)
    // and offset 5 give a unit direction of (0.6, 0.8) and a goal of (6, 8).
    const auto hidingPoint = [&](const Vec3& mesh) {
        Vec2 away = Unit(Vec2(mesh.x - m_TargetPosition.x, mesh.z - m_TargetPosition.z));
        return Vec3(mesh.x + away.x * entry.offset, m_Position.y, mesh.z + away.y * entry.offset);
    };
    // Subtracting 0.01 keeps a draw of exactly 1 inside the list: with three covers, 2.99
    // truncates to 2. The loop below wraps round from this start.
    const std::size_t first =
        static_cast<std::size_t>(std::trunc(Draw() * (static_cast<float>(finalCount) - 0.01f))) % finalCount;
    const Vec2 facing = Unit(Vec2(m_Direction.x, m_Direction.z));
    for (std::size_t t = 0; t < finalCount; ++t) {
        const Candidate& c = finals[(first + t) % finalCount];
        Vec3 goal = hidingPoint(c.at);
        const Vec2 to = Unit(Vec2(goal.x - m_Position.x, goal.z - m_Position.z));
        // A cosine below -0.25 means the goal lies more than about 104 degrees off the facing. It
        // is skipped, and the mark makes Plan turn the entity if no cover works out.
        if (to.x * facing.x + to.y * facing.y < -0.25f) {
            m_TurnMark = true;
            continue;
        }
        // Goals are refused without a manager, which is why the intermediate loop below may use
        // Manager() without checking it.
        if (zeAIManager* manager = Manager(); !manager || !manager->IsPositionFree(goal, 1, this)) continue;
        m_Intermediate = false;
        if (entry.preferNearer)
            for (std::size_t k = 0; k < intermediateCount; ++k) {
                const Candidate& near = intermediates[k];
                // The list is sorted, so the first intermediate that is no nearer than the final
                // goal ends the search.
                if (near.distance >= std::sqrt((goal.x - m_Position.x) * (goal.x - m_Position.x) +
                                               (goal.z - m_Position.z) * (goal.z - m_Position.z)))
                    break;
                const Vec3 nearGoal = hidingPoint(near.at);
                const Vec2 toNear = Unit(Vec2(near.at.x - m_Position.x, near.at.z - m_Position.z));
                // Accepts only intermediates within 90 degrees of the direction to the final goal,
                // so a stopover does not lead backwards.
                if (toNear.x * to.x + toNear.y * to.y < 0.0f) continue;
                if (!Manager()->IsPositionFree(nearGoal, 1, this)) continue;
                goal = nearGoal;
                m_Intermediate = true;
                break;
            }
        if (PlanTo(goal)) {
            m_LastHide = c.instance;
            return 1;
        }
    }
    return 0;
}

int zeFollowPath::Roam() {
    // Needs non-null settings; Plan checks them before calling.
    const zeFollowPathSettings& s = *m_Settings;
    const float d = s.roamMin + (s.roamMax - s.roamMin) * Draw();
    const Vec2 away = Unit(Vec2(m_Position.x - m_TargetPosition.x, m_Position.z - m_TargetPosition.z));
    const float b = std::atan2(away.x, away.y);
    zeAIManager* manager = Manager();
    for (int k = 0; k < kRoamTries; ++k) {
        // Angles here have sine on x and cosine on z. b points from the target to the entity, and
        // the draw covers b + 90 to b + 270 degrees, the half circle beyond the target. With the
        // entity straight along +z, b is 0 and a draw of 0.5 puts the goal at distance d along -z.
        float a = b + kPi / 2 + Draw() * kPi;
        if (a > kTwoPi) a -= kTwoPi;
        const Vec3 goal(m_TargetPosition.x + d * std::sin(a), m_Position.y, m_TargetPosition.z + d * std::cos(a));
        if (manager && !manager->IsPositionFree(goal, 1, this)) continue;
        m_Intermediate = false;
        if (PlanTo(goal)) return 1;
    }
    return 0;
}

int zeFollowPath::PlanTo(const Vec3& goal) {
    zeAIManager* manager = Manager();
    if (!manager || !m_Settings) return 0;
    const zeFollowPathSettings& s = *m_Settings;
    // The search receives this entity, so the goal and the copied settings are in place before it
    // starts. Only the goal is restored on failure; state, waypoints and curve remain those of the
    // old path.
    const Vec3 previous = m_Goal;
    m_Goal = goal;
    m_SlowDown = s.slowDown;
    m_Brake = s.brake;
    m_Avoid = s.avoid;
    m_SlowDownDistance = s.slowDownDistance;
    m_BrakeDistance = s.brakeDistance;
    m_TurnValue = s.turnValue;
    m_LengthValue = s.lengthValue;
    m_Value1 = s.value1;
    m_Value2 = s.value2;
    if (manager->FindRoute(*this, m_Position, goal, m_Avoid) != kRouteFound) {
        m_Goal = previous;
        return 0;
    }
    m_TargetAtPlan = m_TargetPosition;
    m_State = 0;
    m_WaitTimer = 0;
    m_WaitTime = s.waitMin + (s.waitMax - s.waitMin) * Draw();
    ClearReservations();
    BuildPath();
    // SetSpeed divides by 50, so a drawn speed of 50 is stored as 1.
    SetSpeed(s.speedMin + (s.speedMax - s.speedMin) * Draw());
    return 1;
}

// Tells whether this entity may cross the cell at the given time, counted from the start of its
// new path. With avoidance off every cell passes, even one outside the grid.
bool zeFollowPath::CellsFreeForPath(const zeCell& cell, float time) const {
    const zeAIManager* manager = Manager();
    if (!manager || !m_Avoid) return true;
    static constexpr int kSides[5][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& side : kSides) {
        const std::int32_t c = cell.column + side[0], r = cell.row + side[1];
        if (!InGrid(c, r)) continue;
        const std::uint16_t key = manager->GetFootprint(c, r);
        // Keys from 1 to 1023 block, on the cell itself and its four side neighbours; 0 and keys
        // from 1024 up do not.
        if (key != 0 && key < 1024) return false;
    }
    if (!InGrid(cell.column, cell.row)) return false;
    const std::int32_t index = CellIndex(cell.column, cell.row);
    for (const auto& other : manager->GetPaths()) {
        if (other.get() == this) continue;
        const float v = other->GetPlannedReservation(index);
        if (v == 0.0f) continue;
        // Subtracting the other's clock turns its planned time into time from now. A reservation
        // at 12 with a clock of 9 is 3 ahead: arriving at 3.5 is refused, arriving at 5 is
        // allowed. A held cell is refused at any time.
        if (v == kHeld || std::fabs(time - (v - other->GetClock())) <= 1.0f) return false;
    }
    return true;
}

int zeFollowPath::BuildPath() {
    m_WaypointCount = 0;
    m_PathCount = 0;
    m_WaypointIndex = 0;
    m_EndsAtGoal = 0;
    // The counts are already zero here, so Move finds no path and sets state 2.
    if (m_RouteCount < 2) return 0;
    m_StartHeight = m_Position.y;
    Vec2 p0 = ToCells(m_Position);
    Vec2 d0 = Unit(Vec2(m_Direction.x, m_Direction.z));
    zeCell own = CellOfCells(p0);
    m_Waypoints[0] = {own, 0.0f};
    m_WaypointCount = 1;
    m_Path[0] = {p0, d0, p0, p0, 0, 0, 0};
    m_PathCount = 1;
    bool stopped = false;
    std::int32_t segments = 0;
    // The route is goal first: walk it from the cell after the start towards the goal.
    for (std::int32_t k = m_RouteCount - 2; k >= 0 && !stopped && m_PathCount < kMaxList; --k) {
        const zeCell cell = m_Route[static_cast<std::size_t>(k)];
        const Vec2 p1(static_cast<float>(cell.column) + 0.5f, static_cast<float>(cell.row) + 0.5f);
        const float length = Length(Vec2(p1.x - p0.x, p1.y - p0.y));
        Vec2 d1;
        if (k == 0) {
            d1 = Unit(Vec2(p1.x - p0.x, p1.y - p0.y));
        } else {
            // Aims the tangent at the cell up to five steps closer to the goal, which smooths the
            // corners of the grid route. Near the end the index stops at 0, the goal.
            const zeCell ahead = m_Route[static_cast<std::size_t>(std::max(0, k - 5))];
            d1 =
                Unit(Vec2(static_cast<float>(ahead.column) + 0.5f - p1.x, static_cast<float>(ahead.row) + 0.5f - p1.y));
        }
        // A zero length would divide by zero in the step sizes below.
        if (length <= 0.0f) continue;
        // The inner control points lie half the segment length along the tangents. Neighbouring
        // segments share the tangent at their common point, so the path has no kink there.
        const Vec3 c0(p0.x, 0, p0.y), c1(p0.x + d0.x * length / 2, 0, p0.y + d0.y * length / 2),
            c2(p1.x - d1.x * length / 2, 0, p1.y - d1.y * length / 2), c3(p1.x, 0, p1.y);
        // The outgoing half of the previous point can be filled only now, because it depends on
        // the length of this segment.
        zePathPoint& from = m_Path[static_cast<std::size_t>(m_PathCount - 1)];
        from.direction = d0;
        from.controlOut = Vec2(c1.x, c1.z);
        from.halfLength = length / 2;
        from.step = 0.07f / length;
        ++segments;
        // Samples seven times more coarsely than Move walks, about half a cell apart. A segment of
        // length 1 is tested at 0.49, 0.98 and 1.
        const float step = 7.0f * 0.07f / length;
        const zeCell target = {cell.column, cell.row};
        for (float t = step;; t += step) {
            const float u = t >= 0.999f ? 1.0f : t;
            Vec3 sample;
            BezierPoint(sample, c0, c1, c2, c3, u);
            const zeCell at = CellOfCells(Vec2(sample.x, sample.z));
            const zeWaypoint& last = m_Waypoints[static_cast<std::size_t>(m_WaypointCount - 1)];
            // Adds a waypoint only when the curve enters another cell. Times count cell steps, not
            // seconds: a straight, a diagonal and another straight step give 1, 2.414 and 3.414.
            if (!(at == last.cell)) {
                if (m_WaypointCount >= kMaxList) {
                    stopped = true;
                    break;
                }
                const bool diagonal = at.column != last.cell.column && at.row != last.cell.row;
                const float time = last.time + (diagonal ? kDiagonal : 1.0f);
                // The first four segments are accepted without these checks. From the fifth on, a
                // path may be cut at the length limit or before a cell that is taken.
                if (segments >= 5) {
                    if (time >= m_LengthValue) {
                        // Long enough: end at the previous segment's end when that is free.
                        const Vec2 end = m_Path[static_cast<std::size_t>(m_PathCount - 1)].position;
                        const Vec3 world(end.x * kCellSize - kGridOriginX, 0, end.y * kCellSize - kGridOriginZ);
                        if (Manager() && Manager()->IsPositionFree(world, 0, this)) {
                            stopped = true;
                            break;
                        }
                    }
                    if (!CellsFreeForPath(at, time)) {
                        stopped = true;
                        break;
                    }
                }
                m_Waypoints[static_cast<std::size_t>(m_WaypointCount++)] = {at, time};
            }
            if (at == target || u >= 1.0f) break;
        }
        // The point is appended only for a fully accepted segment, so a cut path ends at the
        // previous point and m_EndsAtGoal stays 0.
        if (stopped) break;
        m_Path[static_cast<std::size_t>(m_PathCount)] = {
            p1, d1, Vec2(c2.x, c2.z), p1, 0, 0, m_Waypoints[static_cast<std::size_t>(m_WaypointCount - 1)].time};
        ++m_PathCount;
        p0 = p1;
        d0 = d1;
        if (k == 0) m_EndsAtGoal = 1;
    }
    for (std::int32_t w = 0; w < m_WaypointCount; ++w) {
        const zeWaypoint& wp = m_Waypoints[static_cast<std::size_t>(w)];
        // Needed because cells outside the grid can become waypoints when avoidance is off or
        // during the first segments.
        if (!InGrid(wp.cell.column, wp.cell.row)) continue;
        const std::size_t index = static_cast<std::size_t>(CellIndex(wp.cell.column, wp.cell.row));
        // The last cell is held indefinitely because the entity may stay there; the others are
        // claimed only around their crossing time.
        const float value = w == m_WaypointCount - 1 ? kHeld : wp.time;
        m_Reserved[index] = value;
        m_Planned[index] = value;
    }
    if (m_EndsAtGoal && m_PathCount >= 2) {
        const Vec2 last = m_Path[static_cast<std::size_t>(m_PathCount - 1)].position;
        const Vec2 before = m_Path[static_cast<std::size_t>(m_PathCount - 2)].position;
        const Vec2 travel = Unit(Vec2(last.x - before.x, last.y - before.y));
        const Vec2 toTarget = Unit(Vec2(ToCells(m_TargetPosition).x - last.x, ToCells(m_TargetPosition).y - last.y));
        // The turn from the final travel direction to facing the target, which Move blends in
        // while braking. Arriving along +x with the target along +z gives about 1.571.
        m_EndHeadingChange = WrapPi(std::atan2(toTarget.y, toTarget.x) - std::atan2(travel.y, travel.x));
    }
    m_Segment = 0;
    m_Progress = 0;
    // Starting the sample at the current position makes the first gap in Move zero, so it goes
    // straight on to the first curve point.
    m_Sample = m_Position;
    return m_PathCount >= 2 ? 1 : 0;
}

int zeFollowPath::Move() {
    if (m_PathCount < 2) {
        m_State = 2;
        return 1;
    }
    const zeWaypoint& lastWaypoint = m_Waypoints[static_cast<std::size_t>(m_WaypointCount - 1)];
    if (m_EndsAtGoal) {
        const float dx = CellCentreX(lastWaypoint.cell.column) - m_Position.x;
        const float dz = CellCentreZ(lastWaypoint.cell.row) - m_Position.z;
        m_Remaining = std::sqrt(dx * dx + dz * dz);
    } else {
        m_Remaining = -1.0f;
    }
    // Near the goal the speed falls in proportion: 5 units left of a slow-down distance of 20
    // gives 0.25. Otherwise it climbs by 0.025 per call, 40 calls from rest to full speed.
    // Intermediate covers are approached without slowing.
    if (m_EndsAtGoal && m_SlowDown && !m_Intermediate && m_Remaining < m_SlowDownDistance && m_SlowDownDistance > 0)
        m_SpeedFactor = m_Remaining / m_SlowDownDistance;
    else
        m_SpeedFactor = std::min(1.0f, m_SpeedFactor + 0.025f);
    if (m_SpeedFactor <= 0.0f) return 1;
    float travel = m_SpeedFactor * m_Speed * 1.5f * FrameFactor();
    const Vec3 before = m_Position;
    // Spends this frame's distance from sample to sample, so a long frame can pass several. With
    // 1.5 to travel and gaps of 0.6, two samples are reached and 0.3 goes towards the third.
    while (travel > 0.0f) {
        const float dx = m_Sample.x - m_Position.x, dz = m_Sample.z - m_Position.z;
        const float gap = std::sqrt(dx * dx + dz * dz);
        if (gap > travel) {
            m_Position.x += dx / gap * travel;
            m_Position.z += dz / gap * travel;
            break;
        }
        m_Position.x = m_Sample.x;
        m_Position.z = m_Sample.z;
        travel -= gap;
        const zePathPoint& from = m_Path[static_cast<std::size_t>(m_Segment)];
        // The fallback of 1 ends a segment whose step is zero; otherwise the sample would stay put
        // and the loop could not finish.
        m_Progress += from.step > 0.0f ? from.step : 1.0f;
        if (m_Progress >= 1.0f) {
            m_Progress = 0.0f;
            ++m_Segment;
            if (m_Segment >= m_PathCount - 1) {
                // A reached goal starts the wait, while a cut path asks for the next plan. The
                // speed factor is cleared only at a goal, so a path continued after a cut keeps
                // its pace.
                m_State = m_EndsAtGoal ? 1 : 2;
                if (m_EndsAtGoal) {
                    if (m_SlowDown) m_SpeedFactor = 0.0f;
                    m_Remaining = 0.0f;
                }
                break;
            }
            // Begins one step in, since progress 0 is the end point of the segment just finished.
            m_Progress = m_Path[static_cast<std::size_t>(m_Segment)].step;
        }
        const zePathPoint& a = m_Path[static_cast<std::size_t>(m_Segment)];
        const zePathPoint& b = m_Path[static_cast<std::size_t>(m_Segment + 1)];
        Vec3 s;
        BezierPoint(s, Vec3(a.position.x, 0, a.position.y), Vec3(a.controlOut.x, 0, a.controlOut.y),
                    Vec3(b.controlIn.x, 0, b.controlIn.y), Vec3(b.position.x, 0, b.position.y),
                    std::min(1.0f, m_Progress));
        // Inverse of ToCells, at the height the node had when the path was built.
        m_Sample = {s.x * kCellSize - kGridOriginX, m_StartHeight, s.z * kCellSize - kGridOriginZ};
    }
    m_Position.y = m_StartHeight;

    zeCell here;
    // The clock advances only on entering one of the next two waypoint cells; looking two ahead
    // allows for a cell passed over between calls. Other entities measure this one's reservations
    // against that clock, so it must follow the actual progress.
    if (CellOf(m_Position.x, m_Position.z, here) && m_WaypointIndex < m_WaypointCount &&
        !(here == m_Waypoints[static_cast<std::size_t>(m_WaypointIndex)].cell))
        for (std::int32_t ahead = 1; ahead <= 2 && m_WaypointIndex + ahead < m_WaypointCount; ++ahead)
            if (here == m_Waypoints[static_cast<std::size_t>(m_WaypointIndex + ahead)].cell) {
                m_WaypointIndex += ahead;
                m_Clock = m_Waypoints[static_cast<std::size_t>(m_WaypointIndex)].time;
                break;
            }

    const Vec2 moved(m_Position.x - before.x, m_Position.z - before.z);
    if (Length(moved) > 0.0f) {
        const bool braking = m_Brake && m_Remaining >= 0.0f && m_Remaining < m_BrakeDistance;
        // The node's direction seeds the heading only once; from then on m_Heading carries it
        // between calls.
        if (!m_HeadingKnown) {
            m_Heading = std::atan2(m_Direction.z, m_Direction.x);
            if (m_Heading < 0) m_Heading += kTwoPi;
            m_HeadingKnown = true;
        }
        // While braking, the heading restarts from the travel direction each call, because the end
        // turn added below is a total share and would otherwise accumulate. That share eases from
        // 0 at the braking distance through one half midway to the full turn at the goal.
        if (braking) {
            const Vec2 u = Unit(moved);
            m_Heading = std::atan2(u.y, u.x);
        } else {
            const float wanted = std::atan2(moved.y, moved.x);
            // Limits turning to 0.1 radians per call, the shorter way round: a change of 0.5 takes
            // five calls.
            const float turn = std::clamp(WrapPi(wanted - m_Heading), -0.1f, 0.1f);
            m_Heading += turn;
        }
        if (braking && m_BrakeDistance > 0)
            m_Heading += (1.0f - std::cos((1.0f - m_Remaining / m_BrakeDistance) * kPi)) * 0.5f * m_EndHeadingChange;
        while (m_Heading >= kTwoPi) m_Heading -= kTwoPi;
        while (m_Heading < 0.0f) m_Heading += kTwoPi;
        // Heading angles have cosine on x and sine on z, unlike the angles in Roam.
        m_Direction = {std::cos(m_Heading), 0.0f, std::sin(m_Heading)};
    }
    return 1;
}

}  // namespace Zelta::AI
