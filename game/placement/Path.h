#pragma once
// A path of the path catalogue: its meshes, path pieces, offsets (angles in radians) and children.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/MathHelpers.h"
#include "game/core/Game.h"
#include "game/placement/ChildCoaster.h"
#include "game/placement/XMLMesh.h"
#include "game/placement/XMLPath.h"

class zeGame::zePath {
public:
    virtual ~zePath() = default;

    std::wstring m_Name;
    std::wstring m_Thumbnail;
    std::vector<zeXMLMesh> m_Meshes;
    std::vector<zeXMLPath> m_Paths;
    std::uint8_t m_Loaded = 0;  // its meshes' descriptions are in the current scene
    float m_NodeHeight = 0.0f;  // above the node it is attached at
    Zelta::Vec3 m_PrevNodeOffsetPosition{};
    Zelta::Vec3 m_PrevNodeOffsetAngles{};  // yaw, pitch, roll
    Zelta::Vec3 m_OffsetPosition{};
    Zelta::Vec3 m_OffsetAngles{};
    std::int32_t m_Value3 = 0;
    std::vector<zeChildCoaster> m_Children;
};
