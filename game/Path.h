#pragma once
// A path of the path catalogue: its meshes, path pieces, offsets (angles in radians) and children.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/MathHelpers.h"
#include "game/ChildCoaster.h"
#include "game/Game.h"
#include "game/XMLMesh.h"
#include "game/XMLPath.h"

class zeGame::zePath {
public:
    virtual ~zePath() = default;

    std::wstring m_Name;
    std::wstring m_Thumbnail;
    std::vector<zeXMLMesh> m_Meshes;
    std::vector<zeXMLPath> m_Paths;
    std::int32_t m_Value1 = 0;
    std::int32_t m_Value2 = 0;
    Zelta::Vec3 m_PrevNodeOffsetPosition{};
    Zelta::Vec3 m_PrevNodeOffsetAngles{};  // yaw, pitch, roll
    Zelta::Vec3 m_OffsetPosition{};
    Zelta::Vec3 m_OffsetAngles{};
    std::int32_t m_Value3 = 0;
    std::vector<zeChildCoaster> m_Children;
};
