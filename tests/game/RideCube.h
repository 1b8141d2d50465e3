#pragma once
// The one mesh every part of a code-built ride scene is made from: a cube of side 2 about the
// origin, saved as "Models/Cube.stm" under a start folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/mesh/static/StaticMeshFile.h"

namespace ridetest {

inline void SaveCube(const std::filesystem::path& folder) {
    Zelta::Mesh::zeStaticMeshFile cube;
    for (int i = 0; i < 8; ++i) {
        Zelta::Mesh::zeMeshVertex v;
        v.position = {(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f};
        cube.vertices.push_back(v);
    }
    cube.indices = {0, 1, 2, 1, 3, 2, 4, 6, 5, 5, 6, 7, 0, 4, 1, 1, 4, 5,
                    2, 3, 6, 3, 7, 6, 0, 2, 4, 2, 6, 4, 1, 5, 3, 3, 5, 7};
    std::filesystem::create_directories(folder / "Models");
    ASSERT_TRUE(cube.Save(folder / "Models" / "Cube.stm"));
}

}  // namespace ridetest
