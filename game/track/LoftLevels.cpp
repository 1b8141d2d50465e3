/*
 * Each list is filled only while it is empty, so repeated calls add nothing; the levels are made
 * with new and left in the caller's lists, which hold the only pointers made here.
 */
#include "game/track/LoftLevels.h"

#include "engine/mesh/loft/LoftLODDesc.h"

void EnsureLoftLevels(std::vector<Zelta::Mesh::zeLoftLODDesc*>& track, std::vector<Zelta::Mesh::zeLoftLODDesc*>& path) {
    using Zelta::Mesh::zeLoftLODDesc;
    if (track.empty()) {
        track.push_back(new zeLoftLODDesc(L"Track LOD Desc 1", 0.0f, 1.0f, 1.0f));
        track.push_back(new zeLoftLODDesc(L"Track LOD Desc 2", 100.0f, 2.0f, 1.0f));
        track.push_back(new zeLoftLODDesc(L"Track LOD Desc 3", 200.0f, 3.0f, 1.0f));
        track.push_back(new zeLoftLODDesc(L"Track LOD Desc 4", 300.0f, 4.0f, 1.0f));
    }
    if (path.empty()) path.push_back(new zeLoftLODDesc(L"Track LOD Desc 1", 0.0f, 1.0f, 1.0f));
}
