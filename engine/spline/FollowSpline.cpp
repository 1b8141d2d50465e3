/*
 * Carries a distance forward along a chain of splines and hangs a row of followers on the curve
 * behind it. Update sends its event, then MoveFollowers advances the lead by speed and frame
 * factor and walks from the stored spline, node and step to the pair of steps around it. Later
 * followers go on with the same walk from the place of the one before, and only the lead's place
 * is stored. The stored distance counts from the start of the current node's segment, not of the
 * chain. ChainHasSegments gates the walk.
 */
#include "engine/spline/FollowSpline.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"
#include "engine/core/Node.h"
#include "engine/core/Zelta.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineManager.h"
#include "engine/spline/SplineNode.h"

namespace Zelta::Spline {

namespace sm = sys::math;

namespace {

// The chain as the manager shares it with the follow splines that hold the same one.
std::shared_ptr<const zeSplineList> ShareChain(const zeSplineList& splines) {
    if (zeSplineManager* manager = zeSplineManager::PeekInstance()) return manager->ShareChain(splines);
    return std::make_shared<const zeSplineList>(splines);
}

}  // namespace

std::size_t ChainStartStillWhole(const zeSplineList& chain, std::size_t whole, std::uint64_t since) {
    std::vector<const zeISpline*> losing;
    if (!SplinesLosingNodesSince(since, losing)) return 0;
    whole = std::min(whole, chain.size());
    // Each spline found cuts the start back to its first place in the chain; one outside the start
    // leaves it as it is. With chain A B C D, 4 whole, and C then B losing nodes, the result goes
    // 4, 2, 1.
    for (const zeISpline* spline : losing)
        whole = static_cast<std::size_t>(
            std::find(chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(whole), spline) - chain.begin());
    return whole;
}

zeFollowSpline::zeFollowSpline(const zeIParameters* descriptor) {
    const auto* record = dynamic_cast<const zeDescFollowSpline*>(descriptor);
    if (!record) {
        ShowEngineError(L"FollowSpline constructor error");
        MarkConstructionFailed();
        return;
    }
    m_Name = record->m_Name;
    m_Chain = ShareChain(record->m_Splines);
    m_Followers = record->m_Followers;
    m_SplineIndex = record->m_StartSplineIndex;
    m_LastSplineIndex = record->m_StartSplineIndex;
    m_Distance = record->m_Distance;
    m_Speed = record->m_Speed;
}

zeFollowSpline::~zeFollowSpline() { Dispatch(ZE_EVENT_SHUTDOWN); }

int zeFollowSpline::Update(std::uint32_t) {
    Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    MoveFollowers();
    return 1;
}

int zeFollowSpline::SetSplines(const zeSplineList& splines) {
    // A chain that grows at its end keeps what was found of its start.
    const zeSplineList& old = *m_Chain;
    // The smallest of the three keeps the comparison inside both lists. Old A B C, all whole,
    // against new A B D E compares three and stops at D, so 2 stay whole.
    const std::size_t kept = std::min({m_WholeSplines, old.size(), splines.size()});
    m_WholeSplines = static_cast<std::size_t>(
        std::mismatch(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(kept), splines.begin()).first -
        old.begin());
    // Replaced only after the comparison, because old refers to the list m_Chain holds.
    m_Chain = ShareChain(splines);
    // Forces the next check even though no node was made or destroyed.
    m_ChainChecked = false;
    return 1;
}
int zeFollowSpline::SetSpeed(float speed) {
    m_Speed = speed;
    return 1;
}
int zeFollowSpline::SetSplineIndex(std::int32_t index) {
    m_SplineIndex = index;
    return 1;
}
int zeFollowSpline::SetDistance(float distance) {
    // A value outside the current segment is carried into its neighbours by the next walk.
    m_Distance = distance;
    return 1;
}
int zeFollowSpline::SetStepIndex(std::int32_t index) {
    m_StepIndex = index;
    return 1;
}

int zeFollowSpline::SetFollowers(const zeFollowerList& followers) {
    for (zeFollowSplineInstance* follower : m_Followers) {
        // A follower handed back in the new list stays alive.
        if (std::find(followers.begin(), followers.end(), follower) == followers.end()) delete follower;
    }
    m_Followers = followers;
    return 1;
}

// Every spline of the chain needs two nodes; the walk checks the steps of each node it enters.
bool zeFollowSpline::ChainHasSegments() {
    const std::uint64_t generation = SplineNodeGeneration();
    if (m_ChainChecked && generation == m_CheckedGeneration) return m_ChainHasSegments;
    // Only a destroyed node can take a spline below two nodes.
    const zeSplineList& splines = *m_Chain;
    const std::uint64_t removals = SplineNodeRemovals();
    if (removals != m_WholeRemovals) {
        // Cut back before anything is added, so that the count does not keep a spline that has
        // since lost a node.
        m_WholeSplines = ChainStartStillWhole(splines, m_WholeSplines, m_WholeRemovals);
        m_WholeRemovals = removals;
    }
    zeSplineManager* manager = zeSplineManager::PeekInstance();
    if (manager && m_WholeSplines < splines.size())
        m_WholeSplines = std::max(m_WholeSplines, manager->WholeChainStart(splines, removals));
    while (m_WholeSplines < splines.size()) {
        zeISpline* spline = splines[m_WholeSplines];
        if (!spline || spline->GetNodeCount() < 2) break;
        ++m_WholeSplines;
    }
    m_ChainHasSegments = m_WholeSplines == splines.size();
    if (m_ChainHasSegments && manager) manager->NoteWholeChain(splines, removals);
    m_CheckedGeneration = generation;
    m_ChainChecked = true;
    return m_ChainHasSegments;
}

void zeFollowSpline::MoveFollowers() {
    const zeSplineList& splines = *m_Chain;
    const std::int32_t splineCount = static_cast<std::int32_t>(splines.size());
    // Also catches an empty chain, since no index is below a count of 0.
    if (m_SplineIndex < 0 || m_SplineIndex >= splineCount) return;
    const double factor = ::Zelta::Zelta::GetInstance()->GetFrameFactor();
    // At frame factor 1 a speed of 30 adds 30 * 1.4667 / 30, about 1.4667 units, per update. The
    // distance advances even with no followers or a chain without segments; only the walk is
    // skipped then.
    m_Distance = static_cast<float>(static_cast<double>(m_Distance) +
                                    factor * (static_cast<double>(m_Speed) * kSpeedFactor / 30.0));
    m_AtEnd = 0;
    if (m_Followers.empty() || !ChainHasSegments()) return;

    std::int32_t s = m_SplineIndex, n = m_NodeIndex, k = m_StepIndex;
    float d = m_Distance;
    // The node under (s, n), looked up again only when the walk leaves it.
    zeISplineNode* current = nullptr;
    std::int32_t stepCount = 0;
    auto enter = [&]() {
        current = splines[static_cast<size_t>(s)]->GetNode(n);
        stepCount = current ? current->GetStepCount() : 0;
        // At least two steps, because the walk and the interpolation read step k + 1 as well as
        // step k.
        return current && stepCount >= 2;
    };
    auto node = [&]() { return current; };
    auto step = [&](std::int32_t index) { return current->GetStep(index); };
    // Indices set from outside may point past the current spline: start that spline afresh.
    if (n < 0 || n + 1 >= splines[static_cast<size_t>(s)]->GetNodeCount()) n = 0;
    if (!enter()) return;
    if (k < 0 || k + 1 >= stepCount) k = 0;

    for (size_t f = 0; f < m_Followers.size(); ++f) {
        zeFollowSplineInstance* follower = m_Followers[f];
        // d still holds the previous follower's place, so spacings add up along the row.
        if (f > 0 && follower) d -= follower->spacing;

        // A chain whose segments have no length would be walked round for ever: a second lap
        // that passes no length ends the update.
        bool lapped = false;
        float passed = 0.0f;
        auto wrapped = [&]() {
            if (f == 0) m_AtEnd = 1;
            const bool endless = lapped && passed == 0.0f;
            lapped = true;
            passed = 0.0f;
            return endless;
        };
        // Forward walk, which stops once step k + 1 lies beyond d. With steps at 0, 5 and 10 and d
        // = 12, k reaches the last step, the segment's length of 10 comes off, and the walk goes
        // on in the next node at d = 2.
        while (step(k)->distance <= d) {
            if (step(k + 1)->distance > d) break;
            ++k;
            if (k >= stepCount - 1) {
                d -= node()->GetSegmentLength();
                passed += std::fabs(node()->GetSegmentLength());
                k = 0;
                ++n;
                if (n >= splines[static_cast<size_t>(s)]->GetNodeCount() - 1) {
                    n = 0;
                    ++s;
                    if (s >= splineCount) {
                        s = 0;
                        if (wrapped()) return;
                    }
                }
                if (!enter()) return;
            }
        }
        // Backward walk, needed for followers behind the lead and for negative speeds. From d = -3
        // it enters the previous segment, say with steps at 0, 5 and 10, at k = 1 and d = 7.
        while (step(k)->distance > d) {
            --k;
            if (k < 0) {
                --n;
                if (n < 0) {
                    --s;
                    if (s < 0) {
                        s = splineCount - 1;
                        if (wrapped()) return;
                    }
                    // The last node starts no segment, so the last segment is held by the one
                    // before it.
                    n = splines[static_cast<size_t>(s)]->GetNodeCount() - 2;
                }
                if (!enter()) return;
                k = stepCount - 2;
                d += node()->GetSegmentLength();
                passed += std::fabs(node()->GetSegmentLength());
            }
        }

        if (f == 0) {
            m_Distance = d;
            m_SplineIndex = s;
            m_NodeIndex = n;
            m_StepIndex = k;
        } else {
            m_LastSplineIndex = s;
        }
        // Tested after the walk, so a follower without a target still takes up its spacing.
        if (!follower || !follower->target) continue;

        const zeSplineStep& a = *step(k);
        const zeSplineStep& b = *step(k + 1);
        const float span = b.distance - a.distance;
        const float t = span != 0.0f ? (d - a.distance) / span : 0.0f;
        Vec3 position, forward, up, side;
        sm::Vec3Lerp(&position, a.position, b.position, t);
        sm::Vec3Lerp(&forward, a.forward, b.forward, t);
        sm::Vec3Lerp(&up, a.up, b.up, t);
        sm::Vec3Cross(&side, forward, up);
        // Normalised because sideOffset is a distance along it; the interpolated forward and up
        // are used at whatever length they come out.
        sm::Vec3Normalize(&side, side);
        const Vec3 placed =
            position + forward * follower->forwardOffset + up * follower->upOffset + side * follower->sideOffset;
        follower->target->SetPosition(placed.x, placed.y, placed.z);
        follower->target->SetDirection(forward.x, forward.y, forward.z);
        follower->target->SetUp(up.x, up.y, up.z);
    }
}

}  // namespace Zelta::Spline
