#pragma once
// One registration on an event manager: which bits call which handler, for which process, for
// how long. Only its manager creates and deletes it.
#include <cstdint>
#include <memory>

#include "engine/core/Delegate.h"
#include "engine/core/EventBits.h"

namespace Zelta {

class zeIEventManager;
class zeIProcess;
class zeProcess;
class zePendingEntries;

class zeIEventEntry {
public:
    virtual ~zeIEventEntry() = default;
    virtual zeIEventManager* GetEventManager() const = 0;
    // Forgets the owning process.
    virtual int Detach() = 0;
    virtual int SetMask(zeEventMask mask) = 0;
    virtual int SetStartTime(float seconds) = 0;
};

class alignas(64) zeEventEntry final : public zeIEventEntry {
public:
    // `tracker`: the process as a zeProcess (when it is one), which chains the entry for its
    // life and detaches it when it goes first; `life`: its token, expired once the process is
    // destroyed.
    zeEventEntry(zeEventMask mask, const zeDelegate& delegate, zeIProcess* process, zeProcess* tracker,
                 std::weak_ptr<const void> life, zeIEventManager* manager, std::uint32_t userValue, float lifetime,
                 float startTime, std::int32_t position, bool owned)
        : m_Mask(mask),
          m_UserValue(userValue),
          m_Delegate(delegate),
          m_Process(process),
          m_Manager(manager),
          m_Lifetime(lifetime),
          m_StartTime(startTime),
          m_Tracker(tracker),
          m_Position(position),
          m_Owned(owned),
          m_Life(std::move(life)) {}

    // Leaves its tracking process's chain.
    ~zeEventEntry() override;

    zeIEventManager* GetEventManager() const override { return m_Manager; }
    int Detach() override {
        m_Process = nullptr;
        return 1;
    }
    // Its process is being destroyed.
    void ForgetTracker() { m_Tracker = nullptr; }
    // Tells the manager, which skips passes no active registration can answer.
    int SetMask(zeEventMask mask) override;
    int SetStartTime(float seconds) override {
        m_StartTime = seconds;
        return 1;
    }

    zeEventMask GetMask() const { return m_Mask; }
    const zeDelegate& GetDelegate() const { return m_Delegate; }
    zeIProcess* GetProcess() const { return m_Process; }
    zeProcess* GetTracker() const { return m_Tracker; }
    // Attached, or detached by a process that still exists: its handler may run. Without a
    // process that can vouch for itself, a detached entry may not.
    bool IsCallable() const { return m_Process || !m_Life.expired(); }
    float GetLifetime() const { return m_Lifetime; }
    float GetStartTime() const { return m_StartTime; }
    std::uint32_t GetUserValue() const { return m_UserValue; }
    std::int32_t GetPosition() const { return m_Position; }
    bool IsOwned() const { return m_Owned; }
    // Lifetime run out at `now`; an unlimited entry never expires.
    bool IsExpired(float now) const { return m_Lifetime != kUnlimitedLifetime && m_Lifetime <= now - m_StartTime; }

private:
    // The manager keeps the counts; the tracking process chains its entries through them for
    // their whole life, so that queueing, activating and retiring touch nothing but the entry.
    friend class zeEventManager;
    friend class zeProcess;
    friend class zePendingEntries;

    // What a dispatch reads comes first: one cache line per entry on the per-frame path.
    zeEventMask m_Mask;
    std::uint32_t m_UserValue;
    zeDelegate m_Delegate;
    zeIProcess* m_Process;
    zeIEventManager* m_Manager;
    float m_Lifetime;
    float m_StartTime;
    std::int32_t m_ActiveCount = 0;   // places held in the manager's active list
    std::int32_t m_PendingCount = 0;  // queued activations
    // Read when an entry joins or leaves the active list.
    zeProcess* m_Tracker;
    std::int32_t m_Listed = 0;  // places listed with the tracking process
    std::int32_t m_Position;
    bool m_Owned;
    std::weak_ptr<const void> m_Life;
    zeEventEntry* m_ChainPrev = nullptr;
    zeEventEntry* m_ChainNext = nullptr;
};

}  // namespace Zelta
