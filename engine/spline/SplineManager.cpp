/*
 * Keeps splines, spline sets and spline followers in three registries and goes through the engine
 * root to create, find and delete them. Each create method fills a description record and hands it
 * over with a type name, and Init must have registered a creator under that name first. The event
 * methods pass update, render, load, reset and shutdown on to the registered receivers, and the
 * last three then delete objects. Two cached chains spare callers from checking or copying the
 * same spline list again, and a points file can be turned into whole spline sets through the same
 * create methods.
 */
#include "engine/spline/SplineManager.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Creator.h"
#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"
#include "engine/core/FileManager.h"
#include "engine/core/ProcessRegistry.h"
#include "engine/core/StatisticsManager.h"
#include "engine/core/Zelta.h"
#include "engine/spline/DescSpline.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineNode.h"
#include "engine/spline/SplinePointsFile.h"
#include "engine/spline/SplineSet.h"

namespace Zelta::Spline {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
// Steps per segment of the splines built from spline-point files.
constexpr std::int32_t kPointFileSteps = 10;
// Far above any track layout; keeps a corrupt length field from asking for gigabytes.
constexpr std::uint64_t kMaxPointFileBytes = 64 * 1024 * 1024;

IZelta* Root() { return ::Zelta::Zelta::GetInstance(); }

// Angle from the y axis towards x, in radians. An incoming handle points back against the travel,
// so it is turned by half a circle and brought to 0 or above. For travel along +y the incoming
// handle lies towards -y: atan2 gives pi, and the result is 0, the same as for an outgoing handle
// along +y.
float Heading(const Vec3& d, bool incoming) {
    float heading = std::atan2(d.x, d.y);
    if (incoming) {
        heading -= kPi;
        if (heading < 0.0f) heading += kTwoPi;
    }
    return heading;
}

}  // namespace

int zeSplineManager::zeSplineStatistics::Render() {
    zeSplineManager::GetInstance();
    return DrawStatisticsHeader(L"Spline Statistics");
}

zeSplineManager::zeSplineManager() { m_Name = L"SplineManager"; }

zeSplineManager::~zeSplineManager() { DeleteObjectsOfWorld(L"", 0); }

int zeSplineManager::Init() {
    IZelta* root = Root();
    Statistics::zeStatisticsManager::GetInstance()->AddStatistics(new zeSplineStatistics());
    root->RegisterCreator(L"zeSplineNode", std::make_unique<zeProcessCreator<zeSplineNode>>());
    root->RegisterCreator(L"zeSpline", std::make_unique<zeProcessCreator<zeSpline>>());
    root->RegisterCreator(L"zeSplineSet", std::make_unique<zeProcessCreator<zeSplineSet>>());
    root->RegisterCreator(L"zeFollowSpline", std::make_unique<zeProcessCreator<zeFollowSpline>>());
    return 1;
}

int zeSplineManager::Update(std::uint32_t) {
    Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    return 1;
}

int zeSplineManager::Render(std::uint32_t) {
    Dispatch(ZE_EVENT_RENDER);
    return 1;
}

// The objects hear of the load before their deletion is queued. The name comes from the root, not
// from the argument, which is unused.
int zeSplineManager::LoadWorld(const std::wstring&) {
    Dispatch(ZE_EVENT_LOAD_WORLD);
    DeleteObjectsOfWorld(Root()->GetWorldName(), 1);
    return 1;
}

// The order matters: objects must receive the reset while they exist, and the event lists are
// cleared only once the objects are gone.
int zeSplineManager::Reset(std::uint32_t) {
    Dispatch(ZE_EVENT_RESET);
    DeleteObjectsOfWorld(L"", 0);
    ClearEventManager();
    ReleaseEventEntries();
    return 1;
}

int zeSplineManager::Shutdown() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    // Deletions queued by a world unload, and creations still waiting, name this manager's
    // registries, which go with it.
    if (::Zelta::Zelta* root = ::Zelta::Zelta::PeekInstance()) {
        root->ProcessDeleteQueue();
        for (const zeProcessList* registry : {&m_Splines, &m_SplineSets, &m_FollowSplines})
            root->DropQueuedCreations(registry);
    }
    DeleteObjectsOfWorld(L"", 0);
    // The manager frees itself, so no member may be touched after this and callers must drop their
    // pointer.
    delete this;
    return 1;
}

void zeSplineManager::DeleteObjectsOfWorld(const std::wstring& worldName, int deferred) {
    for (zeProcessList* registry : {&m_Splines, &m_SplineSets, &m_FollowSplines})
        DestroyProcesses(*registry, worldName, deferred ? 1 : 0);
}

// Returns how many leading entries of the chain agree with the one last noted as whole. A changed
// removal count first cuts the noted chain to the part that still holds, so that entries affected
// by a removal are not matched. With A, B, C, D noted, the chain A, B, X gives 2.
std::size_t zeSplineManager::WholeChainStart(const zeSplineList& chain, std::uint64_t removals) {
    if (removals != m_WholeChainRemovals) {
        m_WholeChain.resize(ChainStartStillWhole(m_WholeChain, m_WholeChain.size(), m_WholeChainRemovals));
        m_WholeChainRemovals = removals;
    }
    const std::size_t n = std::min(chain.size(), m_WholeChain.size());
    return static_cast<std::size_t>(
        std::mismatch(chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(n), m_WholeChain.begin()).first -
        chain.begin());
}

// Nothing is stored if the chain is already a start of the noted one. A longer or diverging chain,
// or any chain noted under a new removal count, replaces it.
void zeSplineManager::NoteWholeChain(const zeSplineList& chain, std::uint64_t removals) {
    // The longer chain is kept: a support's shorter one is a start of its coaster's.
    if (removals == m_WholeChainRemovals && WholeChainStart(chain, removals) == chain.size()) return;
    m_WholeChain = chain;
    m_WholeChainRemovals = removals;
}

// Callers with equal chains in succession get the same copy. A different chain makes a new list
// instead of changing the old one, so earlier holders keep theirs intact. The address test spares
// the comparison when the shared list itself is passed in.
std::shared_ptr<const zeSplineList> zeSplineManager::ShareChain(const zeSplineList& chain) {
    if (!m_SharedChain || (&chain != m_SharedChain.get() && *m_SharedChain != chain))
        m_SharedChain = std::make_shared<const zeSplineList>(chain);
    return m_SharedChain;
}

// The cast passes null through and also turns a process of another type into null.
zeISpline* zeSplineManager::FindSpline(const std::wstring& name) {
    return dynamic_cast<zeISpline*>(Root()->FindProcess(name, &m_Splines));
}

// A null position or orientation leaves the record's default in place. The record is moved into
// CreateProcess and must not be used afterwards.
zeISpline* zeSplineManager::CreateSpline(const std::wstring& name, const Vec3* position, const Vec3* orientation,
                                         int deferred, zeIEventManager* eventManager) {
    auto record = std::make_unique<zeDescSpline>();
    record->m_Name = name;
    if (position) record->m_Position = *position;
    if (orientation) record->m_Orientation = *orientation;
    return dynamic_cast<zeISpline*>(
        Root()->CreateProcess(L"zeSpline", std::move(record), deferred, eventManager, &m_Splines));
}

// The root deletes processes, so the spline interface is first cast across to its process side.
int zeSplineManager::DeleteSpline(zeISpline* spline, int deferred) {
    return Root()->DeleteProcess(dynamic_cast<zeIProcess*>(spline), deferred, &m_Splines);
}

zeISplineSet* zeSplineManager::FindSplineSet(const std::wstring& name) {
    return dynamic_cast<zeISplineSet*>(Root()->FindProcess(name, &m_SplineSets));
}

zeISplineSet* zeSplineManager::GetSplineSet(std::int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= m_SplineSets.size()) return nullptr;
    return dynamic_cast<zeISplineSet*>(m_SplineSets[static_cast<size_t>(index)]);
}

zeISplineSet* zeSplineManager::CreateSplineSet(const std::wstring& name, int deferred, zeIEventManager* eventManager) {
    auto record = std::make_unique<zeDescSplineSet>();
    record->m_Name = name;
    return dynamic_cast<zeISplineSet*>(
        Root()->CreateProcess(L"zeSplineSet", std::move(record), deferred, eventManager, &m_SplineSets));
}

int zeSplineManager::DeleteSplineSet(zeISplineSet* set, int deferred) {
    return Root()->DeleteProcess(dynamic_cast<zeIProcess*>(set), deferred, &m_SplineSets);
}

zeIFollowSpline* zeSplineManager::FindFollowSpline(const std::wstring& name) {
    return dynamic_cast<zeIFollowSpline*>(Root()->FindProcess(name, &m_FollowSplines));
}

zeIFollowSpline* zeSplineManager::CreateFollowSpline(const std::wstring& name, const zeSplineList& splines,
                                                     const zeFollowerList& followers, std::int32_t startSplineIndex,
                                                     float distance, float speed, int deferred,
                                                     zeIEventManager* eventManager) {
    auto record = std::make_unique<zeDescFollowSpline>();
    record->m_Name = name;
    record->m_Splines = splines;
    record->m_Followers = followers;
    record->m_StartSplineIndex = startSplineIndex;
    record->m_Distance = distance;
    record->m_Speed = speed;
    return dynamic_cast<zeIFollowSpline*>(
        Root()->CreateProcess(L"zeFollowSpline", std::move(record), deferred, eventManager, &m_FollowSplines));
}

int zeSplineManager::DeleteFollowSpline(zeIFollowSpline* followSpline, int deferred) {
    return Root()->DeleteProcess(dynamic_cast<zeIProcess*>(followSpline), deferred, &m_FollowSplines);
}

// The whole file is read and parsed before anything is created, so a failure returns 0 and leaves
// no partial sets. After that the result is 1, even if single splines could not be created.
int zeSplineManager::CreateSplineSetFromPoints(const std::wstring& baseName, const std::wstring& path) {
    const std::wstring failed = L"Unable to read spline points file " + path;
    std::vector<std::uint8_t> data;
    if (File::zeFileManager::GetInstance()->ReadWholeFile(path, kMaxPointFileBytes, data, {.failed = failed}) !=
        zeReadResult::Read)
        return 0;
    std::vector<zeSplinePointsSet> sets;
    if (!ParseSplinePoints(data, sets)) {
        ShowEngineError(failed);
        return 0;
    }
    for (size_t s = 0; s < sets.size(); ++s) {
        // Sets and splines are numbered from 1, nodes from 0. With the base name Track, the third
        // spline of the second set is called Track Spline 2 3.
        const std::wstring setNumber = std::to_wstring(s + 1);
        zeISplineSet* set = CreateSplineSet(baseName + L" Spline Set " + setNumber, 0, nullptr);
        for (size_t j = 0; j < sets[s].splines.size(); ++j) {
            const zeSplinePointsSpline& source = sets[s].splines[j];
            const Vec3 zero{0, 0, 0};
            zeISpline* spline = CreateSpline(baseName + L" Spline " + setNumber + L" " + std::to_wstring(j + 1), &zero,
                                             &zero, 0, nullptr);
            if (!spline) continue;
            // Without a set the splines are still created and built; they just belong to no group.
            if (set) set->AddGroup(spline, source.value);
            for (size_t v = 0; v < source.points.size(); ++v) {
                const zeSplinePoint& point = source.points[v];
                // Node lengths are one and a half times the distance from the point to its handle,
                // so a handle 4 away gives 6.
                const float inLength = 1.5f * sys::math::Vec3Length(point.incoming - point.position);
                const float outLength = 1.5f * sys::math::Vec3Length(point.outgoing - point.position);
                Vec3 d;
                // The first point has no segment before it, so its outgoing handle gives the
                // direction. Later points use the incoming handle, and v > 0 tells Heading to
                // reverse it.
                sys::math::Vec3Normalize(&d,
                                         v == 0 ? point.outgoing - point.position : point.incoming - point.position);
                // Only the heading is set, taken from x and y; a height difference between point
                // and handle does not tilt the node.
                const Vec3 ypr{Heading(d, v > 0), 0.0f, 0.0f};
                spline->CreateNode(std::to_wstring(v), &point.position, &ypr, kPointFileSteps, inLength, outLength,
                                   0.0f, 0.0f, 0, 0, nullptr);
            }
            // Called once per spline, after its last node has been added.
            spline->Build();
        }
    }
    return 1;
}

}  // namespace Zelta::Spline
