#pragma once
// The spline namespace's manager: creates, finds and deletes splines, spline sets and
// follow-spline processes by name, holds the Bezier basis and turns spline-point files into
// spline sets. Nodes belong to their spline, not to the manager.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/Process.h"
#include "engine/core/Singleton.h"
#include "engine/core/Statistics.h"
#include "engine/spline/FollowSpline.h"

namespace Zelta::Spline {

class zeISpline;
class zeISplineSet;

class zeISplineManager {
public:
    virtual ~zeISplineManager() = default;
    virtual const std::wstring& GetName() const = 0;
    virtual int Init() = 0;
    virtual int Update(std::uint32_t unused) = 0;
    virtual int Render(std::uint32_t unused) = 0;
    virtual int LoadWorld(const std::wstring& unused) = 0;
    virtual int Reset(std::uint32_t unused) = 0;
    // Deletes the manager; the next access builds a fresh one.
    virtual int Shutdown() = 0;

    virtual std::int32_t GetSplineCount() = 0;
    virtual zeISpline* FindSpline(const std::wstring& name) = 0;
    virtual zeISpline* CreateSpline(const std::wstring& name, const Vec3* position, const Vec3* orientation,
                                    int deferred, zeIEventManager* eventManager) = 0;
    virtual int DeleteSpline(zeISpline* spline, int deferred) = 0;
    // 0 (and nothing created) for a missing or malformed file.
    virtual int CreateSplineSetFromPoints(const std::wstring& baseName, const std::wstring& path) = 0;
    virtual std::int32_t GetSplineSetCount() = 0;
    virtual zeISplineSet* FindSplineSet(const std::wstring& name) = 0;
    // Null for an index outside the sets.
    virtual zeISplineSet* GetSplineSet(std::int32_t index) = 0;
    virtual zeISplineSet* CreateSplineSet(const std::wstring& name, int deferred, zeIEventManager* eventManager) = 0;
    virtual int DeleteSplineSet(zeISplineSet* set, int deferred) = 0;
    virtual zeIFollowSpline* FindFollowSpline(const std::wstring& name) = 0;
    virtual zeIFollowSpline* CreateFollowSpline(const std::wstring& name, const zeSplineList& splines,
                                                const zeFollowerList& followers, std::int32_t startSplineIndex,
                                                float distance, float speed, int deferred,
                                                zeIEventManager* eventManager) = 0;
    virtual int DeleteFollowSpline(zeIFollowSpline* followSpline, int deferred) = 0;
};

class zeSplineManager : public zeISplineManager,
                        public zeProcess,
                        public zeEventManager,
                        public zeSingleton2<zeSplineManager> {
public:
    // The manager's statistics page: a heading, no figures.
    class zeSplineStatistics : public zeIStatistics {
    public:
        int Reset() override { return 1; }
        int Render() override;
    };

    ~zeSplineManager() override;

    const std::wstring& GetName() const override { return m_Name; }
    int Init() override;
    int Update(std::uint32_t unused) override;
    int Render(std::uint32_t unused) override;
    int LoadWorld(const std::wstring& unused) override;
    int Reset(std::uint32_t unused) override;
    int Shutdown() override;

    std::int32_t GetSplineCount() override { return static_cast<std::int32_t>(m_Splines.size()); }
    zeISpline* FindSpline(const std::wstring& name) override;
    zeISpline* CreateSpline(const std::wstring& name, const Vec3* position, const Vec3* orientation, int deferred,
                            zeIEventManager* eventManager) override;
    int DeleteSpline(zeISpline* spline, int deferred) override;
    int CreateSplineSetFromPoints(const std::wstring& baseName, const std::wstring& path) override;
    std::int32_t GetSplineSetCount() override { return static_cast<std::int32_t>(m_SplineSets.size()); }
    zeISplineSet* FindSplineSet(const std::wstring& name) override;
    zeISplineSet* GetSplineSet(std::int32_t index) override;
    zeISplineSet* CreateSplineSet(const std::wstring& name, int deferred, zeIEventManager* eventManager) override;
    int DeleteSplineSet(zeISplineSet* set, int deferred) override;
    zeIFollowSpline* FindFollowSpline(const std::wstring& name) override;
    zeIFollowSpline* CreateFollowSpline(const std::wstring& name, const zeSplineList& splines,
                                        const zeFollowerList& followers, std::int32_t startSplineIndex, float distance,
                                        float speed, int deferred, zeIEventManager* eventManager) override;
    int DeleteFollowSpline(zeIFollowSpline* followSpline, int deferred) override;

    const Mat4& GetBezierBasis() const { return m_BezierBasis; }
    // Step-walk distribution uses every tenth point it finds, counted across all splines and
    // runs.
    std::int32_t& StepPointCounter() { return m_StepPointCounter; }
    // The same for the points found across the cross-sections.
    std::int32_t& CrossSectionPointCounter() { return m_CrossSectionPointCounter; }
    // Numbers the lights and emitters that distribution attaches, in one sequence.
    std::int32_t& AttachmentCounter() { return m_AttachmentCounter; }
    // The chain a follow spline last found whole, so that followers made on the same track (a
    // coaster's supports) need not read every spline's nodes again: how many splines `chain`
    // starts with of it, while no node was destroyed since (`removals`).
    std::size_t WholeChainStart(const zeSplineList& chain, std::uint64_t removals);
    void NoteWholeChain(const zeSplineList& chain, std::uint64_t removals);
    // The stored chain equal to `chain`: the one handed out last when it is equal, else a new one.
    std::shared_ptr<const zeSplineList> ShareChain(const zeSplineList& chain);
    int RegisterEvents(zeIEventManager*) override { return 1; }
    // The manager's Reset stands for its hub's Clear.
    int Clear() override { return Reset(0); }

protected:
    zeSplineManager();

private:
    friend class zeSingleton2<zeSplineManager>;

    void DeleteObjectsOfWorld(const std::wstring& worldName, int deferred);

    zeProcessList m_Splines;
    zeProcessList m_SplineSets;
    Mat4 m_BezierBasis = kBezierBasis;
    zeProcessList m_FollowSplines;
    std::int32_t m_StepPointCounter = 0;
    std::int32_t m_CrossSectionPointCounter = 0;
    std::int32_t m_AttachmentCounter = 0;
    zeSplineList m_WholeChain;
    std::uint64_t m_WholeChainRemovals = 0;
    std::shared_ptr<const zeSplineList> m_SharedChain;
};

inline zeISplineManager* GetSplineManager() { return zeSplineManager::GetInstance(); }

}  // namespace Zelta::Spline
