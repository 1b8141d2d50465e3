#pragma once
// The "Terrain Forming" pane without a window: the "Maps" brush's placement, construction, step,
// height bounds and extent in a grid. Every change goes to the terrain manager at once; "Fixed"
// covers the whole terrain as a "Maps" click on a fixed map does, "Dynamic" takes back the
// extent kept while fixed.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/tools/GridItems.h"

class TerrainToolEngine;

class TerrainFormingPresenter {
public:
    enum : std::int32_t {
        kScaleX = 6,
        kScaleZ = 8,
        kPlacement = 9,
        kConstruction = 10,
        kStep = 11,
        kMin = 12,
        kMax = 13,
    };
    static const std::vector<GridItemSpec>& Items();

    struct View {
        // None: the item keeps what it shows (a placement or construction without a name).
        std::optional<std::wstring> placement, construction;
        long step = 0, minimum = 0, maximum = 0, scaleX = 0, scaleZ = 0;
    };

    explicit TerrainFormingPresenter(TerrainToolEngine& engine) : m_Engine(engine) {}

    View Values() const;
    void OnNumber(std::int32_t data, long value);
    void OnText(std::int32_t data, const std::wstring& text);

private:
    TerrainToolEngine& m_Engine;
};
