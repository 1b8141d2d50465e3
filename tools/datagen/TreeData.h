#pragma once
// The sample vegetation: tree-definition files of a tree (trunk, side branches and twigs with
// leaves), a small plant and a hedge grown like it, a bark texture and a leaf texture whose 2 x 2
// cells are the atlas cells the leaves' variants pick.
#include <filesystem>

#include "TrackLookData.h"

// Writes every file into `data`; false when one could not be written.
bool WriteTreeData(const std::filesystem::path& data, const DataWriters& writers);
