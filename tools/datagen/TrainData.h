#pragma once
// What the Train Library's sample coasters are made of: the box models of their car parts, the
// cars' textures and the items' pictures. The items themselves are written with the library
// items (ParkData.h), which embed the pictures.
#include <filesystem>

#include "TrackLookData.h"

// A path of the data folder as the files write it ("Models\\Trains\\Seat.stm"), relative to it.
std::filesystem::path DataRelative(const std::wstring& path);

// Writes them into `data` (the writers' `tga` is needed); false when one could not be written.
bool WriteTrainModels(const std::filesystem::path& data, const DataWriters& writers);
