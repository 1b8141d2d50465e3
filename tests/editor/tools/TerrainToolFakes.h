/*
 * Replaces the engine behind the presenters with plain members that a test fills beforehand and
 * inspects afterwards. Switches, scaling and flags go into one text list, while brushes handed
 * over, texture reloads and image reads have lists of their own, so order is not kept between
 * lists. The queries answer from the members and leave no entry in the text list.
 */
#pragma once
// A recording TerrainToolEngine for the water and terrain panes' presenter tests: every call in
// order as text, brush records of its own, a terrain whose presence the test decides, engine
// textures by name and image files by path.
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "editor/tools/TerrainToolEngine.h"
#include "sys/os/Text.h"

class RecordingTerrainTools final : public TerrainToolEngine {
public:
    void SetWaterEffects(bool on) override { calls.push_back(std::string("water effects ") + (on ? "1" : "0")); }
    void SetReflectMeshes(bool on) override { calls.push_back(std::string("reflect meshes ") + (on ? "1" : "0")); }
    void SetRefractMeshes(bool on) override { calls.push_back(std::string("refract meshes ") + (on ? "1" : "0")); }
    Zelta::TerrainSettingsRecord& Brush() override { return brush; }
    Zelta::TerrainSettingsRecord& SavedDynamic() override { return saved; }
    // Keeps a copy in "handed" and leaves "brush" alone, so Brush() goes on returning the record
    // the test set up.
    void SetBrush(const Zelta::TerrainSettingsRecord& record) override {
        calls.push_back("set brush");
        handed.push_back(record);
    }
    std::optional<TerrainExtent> Terrain() override { return terrain; }
    // Writes the height as the mesh scale it stands for: a ground of 1 and a height of 510 give
    // "scale 1 2". The call is recorded even without a terrain, when the result is false.
    bool ScaleTerrain(float ground, float height) override {
        char text[64];
        std::snprintf(text, sizeof text, "scale %g %g", ground, height / 255.0f);
        calls.push_back(text);
        return terrain.has_value();
    }
    void SetTerrainEditFlag(std::int32_t flag) override { calls.push_back("edit flag " + std::to_string(flag)); }
    void MarkQuadTree() override { calls.push_back("quad tree flag"); }
    std::int32_t BuilderMode() override { return builderMode; }
    bool HasTexture(const std::wstring& name) override { return textures.count(name) > 0; }
    // An unknown old name fails and leaves no entry. On success the path takes the old name's
    // place, so a second reload has to pass that path as the old name.
    bool ReloadTexture(const std::wstring& oldName, const std::wstring& path) override {
        if (!textures.count(oldName)) return false;
        reloads.push_back({oldName, path});
        textures.erase(oldName);
        textures.insert(path);
        return true;
    }
    // Slots 4 to 15 get a name, such as "Textures\Fresh\layer4.tga" for slot 4; others get an
    // empty string.
    std::wstring FreshLayerTexture(std::int32_t slot) override {
        return slot >= 4 && slot < 16 ? L"Textures\\Fresh\\layer" + std::to_wstring(slot) + L".tga" : std::wstring();
    }
    std::optional<sys::gfx::Image> ReadImage(const std::wstring& path) override {
        // Logged before the lookup, so failed reads are listed too.
        reads.push_back(path);
        const auto found = files.find(path);
        if (found == files.end()) return std::nullopt;
        // Just the size is filled in; the picture carries no pixels.
        sys::gfx::Image image;
        image.info.width = found->second;
        image.info.height = found->second;
        return image;
    }

    std::vector<std::string> calls;
    std::vector<Zelta::TerrainSettingsRecord> handed;
    // Both are handed out by reference, so what a presenter writes can be read here.
    Zelta::TerrainSettingsRecord brush, saved;
    std::optional<TerrainExtent> terrain;
    std::int32_t builderMode = 0;
    std::set<std::wstring> textures;
    std::vector<std::pair<std::wstring, std::wstring>> reloads;
    // Image files that decode, by path; the value is the picture's width (and height).
    std::map<std::wstring, std::uint32_t> files;
    std::vector<std::wstring> reads;
};
