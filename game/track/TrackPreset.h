/*
 * Bundles track nodes with an integer and deletes the nodes when it is destroyed, so they must be
 * allocated with new.
 */
#pragma once
// A built-in track preset: its nodes, owned, and a value.
#include <cstdint>
#include <vector>

#include "game/core/Game.h"
#include "game/track/TrackNode.h"

class zeGame::zeTrackPreset {
public:
    zeTrackPreset() = default;
    zeTrackPreset(std::vector<zeTrackNode*> nodes, std::int32_t value) : m_Nodes(std::move(nodes)), m_Value(value) {}
    // A copy would hold the same node pointers and delete them twice.
    zeTrackPreset(const zeTrackPreset&) = delete;
    zeTrackPreset& operator=(const zeTrackPreset&) = delete;
    virtual ~zeTrackPreset() {
        for (zeTrackNode* node : m_Nodes) delete node;
    }

    std::vector<zeTrackNode*> m_Nodes;
    std::int32_t m_Value = 0;
};
