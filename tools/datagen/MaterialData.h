#pragma once
// The default textures a new default scene lists and its default materials use.
#include <filesystem>

#include "TrackLookData.h"

// Writes them into `data`; false when one could not be written.
bool WriteMaterialData(const std::filesystem::path& data, const DataWriters& writers);
