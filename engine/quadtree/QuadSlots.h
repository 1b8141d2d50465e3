#pragma once
// What a ray walk reads of a cell's filed objects without touching them, one slot beside each
// object, its box kept as six columns of floats so that a walk passes over several at a time.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/MathHelpers.h"

namespace Zelta::SPT {

// Instances tell the tree when their box or enabled flag changes; other objects are read at
// every walk.
struct zeQuadSlot {
    enum State : std::uint8_t {
        kReadNode,  // not watched: the walk asks the object
        kTest,      // enabled, `box` as it stands
        kSkip,      // disabled, or destroyed while filed
    };
    BoundingBox box{};
    State state = kReadNode;
};

class zeQuadSlots {
public:
    std::size_t size() const { return m_States.size(); }
    bool empty() const { return m_States.empty(); }
    // A new last slot, read from the node.
    void Append();
    // Keeps the order of the rest.
    void Erase(std::size_t at);
    // A place left by an object taken out: kSkip, with a box the column scan passes over.
    void SetGap(std::size_t at);
    // Keeps the slots at `kept` (ascending), in that order, and drops the rest.
    void Keep(const std::vector<std::size_t>& kept);
    void Set(std::size_t at, const zeQuadSlot& slot);
    void SetState(std::size_t at, zeQuadSlot::State state);
    zeQuadSlot::State GetState(std::size_t at) const { return m_States[at]; }
    // Meaningful for a kTest slot only.
    BoundingBox GetBox(std::size_t at) const;
    zeQuadSlot Get(std::size_t at) const { return {GetBox(at), GetState(at)}; }
    // The first slot from `from` on that is not kTest or whose box is not wholly beyond one side
    // of `reach` (a NaN box never is); size() when there is none.
    std::size_t NextMayMeet(std::size_t from, const BoundingBox& reach) const;

private:
    enum Column { kMinX, kMinY, kMinZ, kMaxX, kMaxY, kMaxZ, kColumns };
    void StoreBox(std::size_t at, const BoundingBox& box);
    // A slot that is not kTest holds NaN throughout, so that the column scan stops at it
    // without reading the states.
    std::vector<float> m_Columns[kColumns];
    std::vector<zeQuadSlot::State> m_States;
};

}  // namespace Zelta::SPT
