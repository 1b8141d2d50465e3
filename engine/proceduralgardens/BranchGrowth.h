#pragma once
// Grows one concrete tree from a tree definition: walks the definition's levels, draws every
// random choice from the numbered random streams, and builds the skeleton (a start and an end node
// per branch, each branch's curve sampled with a twist-free moving frame) and the leaf placements.
// The three levels of detail of one tree replay one recording of the streams, so they grow alike.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/proceduralgardens/BranchNode.h"
#include "engine/proceduralgardens/ProceduralGardensManager.h"

namespace Zelta {
class zeBranchDescNode;
class zeTreeDesc;
}  // namespace Zelta

namespace Zelta::ProceduralGardens {

// Growth past these limits fails the tree rather than exhausting memory or the 16-bit indices.
inline constexpr std::size_t kMaxBranchNodes = 16384;
inline constexpr std::size_t kMaxLeafPlacements = 65536;
inline constexpr std::int32_t kMaxBranchSegments = 64;
inline constexpr std::int32_t kMaxBranchSides = 32;
// Whorls along one parent; a spacing of 0 or less ends the level after its first whorl.
inline constexpr std::int32_t kMaxWhorls = 1024;

using zeRandomStreams = std::array<zeRandomStream, kRandomStreamCount>;

class zeBranchGrowth {
public:
    // `level` 1, 2 or 3; `plainLeaves` for the perimeter tree's first level. Fresh draws are
    // appended to `recording`, which the levels of one tree share.
    zeBranchGrowth(std::int32_t level, bool plainLeaves, zeRandomStreams& recording);

    // Replaces the skeleton by the tree's; false (and the skeleton empty) without a root or when a
    // limit is reached.
    bool Grow(const zeTreeDesc& tree);

    // The next value of a stream: the recording first, then fresh draws of rand() that are recorded.
    std::int32_t DrawRandom(int stream);
    // Places and samples the pair that starts at `first` (mode 2) or every pair in order.
    int PlaceNodes(std::int32_t first, int mode);
    // Sets the handle points of the node and the next and samples the branch of a start node; 0
    // when the sample count is not segments + 1.
    int SampleBranch(std::int32_t node);

    std::vector<zeBranchNode>& GetNodes() { return m_Nodes; }
    const std::vector<zeBranchNode>& GetNodes() const { return m_Nodes; }
    const std::vector<zeLeafPlacement>& GetLeafPlacements() const { return m_Leaves; }
    std::vector<zeLeafPlacement>& GetLeafPlacements() { return m_Leaves; }
    std::int32_t GetLevel() const { return m_Level; }

private:
    struct Whorl {
        float phase = 0.0f, phaseStep = 0.0f;
        float lengthStep = 0.0f, angleStep = 0.0f, phaseOffset = 0.0f;  // accumulated per whorl
        std::int32_t counter = 0;
    };

    void GrowLevel(const zeBranchDescNode& definition, int state, std::int32_t parent, int depth);
    void GrowBranch(const zeBranchDescNode& level, int state, std::int32_t parent, std::int32_t branch,
                    std::int32_t count, float distance, int depth, Whorl& whorl);
    void GrowLeaves(const zeBranchDescNode& level, std::int32_t start);
    void PlacePair(std::int32_t start);
    float Range(int stream, float min, float max) { return MapRandom(DrawRandom(stream), min, max); }
    std::int32_t Count(int stream, std::int32_t min, std::int32_t max);

    std::int32_t m_Level;
    bool m_PlainLeaves;
    zeRandomStreams& m_Recording;
    // Per stream: how much of the recording this growth replays (its length when the growth
    // started) and how much of that it has replayed.
    std::array<std::size_t, kRandomStreamCount> m_QueueEnd{}, m_Replayed{};
    std::vector<zeBranchNode> m_Nodes;
    std::vector<zeLeafPlacement> m_Leaves;
    bool m_Failed = false;
    // Run over the whole tree.
    std::int32_t m_Alternate = 0, m_Skip = 0, m_Variant = 0;
};

}  // namespace Zelta::ProceduralGardens
