#pragma once
// What the mesh pane's "Parts" page shows, read from the current scene without a window: the page's
// view writes these values into its controls on every refresh. Without a selected description or a
// valid current part every section shows cleared.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct PartsPageState {
    // A description with a valid current part: the sections are filled and enabled.
    bool filled = false;

    // Selected Part: the file names, then "<Add Part>"; the current part.
    std::vector<std::wstring> parts;
    std::int32_t currentPart = -1;

    // Mass Description.
    std::wstring weight, terminalVelocity;

    // Collision Process: "Above Ground", "Check Terrain", "Check Mesh", "Check Trees", then
    // "Current Part Receives Collisions".
    std::array<bool, 4> collision{};
    bool receivesCollisions = false;

    // Bones Data: enabled for a bones mesh only. The animation sets by name, then "Unassigned"; the
    // selected position. The bones ID text, or nothing where the field keeps its text.
    bool bonesEnabled = false;
    std::vector<std::wstring> animationSets;
    std::int32_t animationSet = -1;
    std::optional<std::wstring> bonesId;

    // Physics: shape position, mass text, gravity (nothing: the box keeps its state).
    std::int32_t shape = -1;
    std::wstring mass;
    std::optional<bool> gravity;
    // The joint names (the view appends "<Add Joint>"); the current joint, -1 none.
    std::vector<std::wstring> joints;
    std::int32_t currentJoint = -1;
    // With a current joint: its type position, the "Object" text and the six component texts
    // (position x, y, z, axis x, y, z).
    bool jointControls = false;
    std::int32_t jointType = -1;
    std::wstring target;
    std::array<std::wstring, 6> components;

    // Part Type: the selected position, -1 when cleared.
    std::int32_t partType = -1;
};

PartsPageState ReadPartsPage();

// A joint component's field text ("%5.1f").
std::wstring JointComponentText(float value);
// A whole number typed into a field: its leading digits with their sign, 0 when it starts with none.
std::int64_t ReadWholeNumber(const std::wstring& text);
