/*
 * Supplies the fixed table of rows for the scenery builder's property grid. Two helpers each fill
 * in one GridItemSpec, one for numbers with a range and a typing filter, the other for option
 * lists, and Items() gathers their results into one table. The table holds captions, data ids,
 * limits and choices but no current values, so callers can share it.
 */
#include "editor/tools/SceneryBuilderGrid.h"

#include <iterator>

using namespace builder_grid;

namespace {

const wchar_t* const kObjectTypes[] = {L"Default", L"Train"};
const wchar_t* const kPartTypes[] = {L"Frame",        L"Seat",        L"Axel",        L"Wheel Top",
                                     L"Wheel Bottom", L"Wheel Outer", L"Wheel Inner", L"Safety Bar/Harness",
                                     L"Guest Sit",    L"Guest Stand"};

// Leaves `kind` and `options` at the defaults of GridItemSpec; only Options() sets them. `low` and
// `high` go in unchecked, so pass them in that order.
GridItemSpec Number(const wchar_t* category, const wchar_t* name, const wchar_t* description, std::int32_t data,
                    std::int32_t low, std::int32_t high) {
    GridItemSpec item;
    item.category = category;
    item.name = name;
    item.description = description;
    item.data = data;
    item.minimum = low;
    item.maximum = high;
    item.validChars = L"0123456789.";
    return item;
}

// Takes the list by value and moves it into the item, so a temporary from ListOf or a braced list
// is not copied again here.
GridItemSpec Options(const wchar_t* category, const wchar_t* name, const wchar_t* description, std::int32_t data,
                     std::vector<std::wstring> options) {
    GridItemSpec item;
    item.category = category;
    item.name = name;
    item.description = description;
    item.data = data;
    item.kind = GridItemKind::Options;
    item.options = std::move(options);
    return item;
}

// N is deduced from the array, so a text added to a table above needs no count changed. It accepts
// real arrays only, not pointers.
template <std::size_t N>
std::vector<std::wstring> ListOf(const wchar_t* const (&texts)[N]) {
    return std::vector<std::wstring>(std::begin(texts), std::end(texts));
}

}  // namespace

const std::vector<GridItemSpec>& SceneryBuilderGrid::Items() {
    // Built on the first call and kept until the program ends, so references and pointers to its
    // items stay valid.
    static const std::vector<GridItemSpec> items{
        Number(L"Position", L"Position X", L"Set Position X", kPositionX, -100000, 100000),
        Number(L"Position", L"Position Y", L"Set Position Y", kPositionY, -100000, 100000),
        Number(L"Position", L"Position Z", L"Set Position Z", kPositionZ, -100000, 100000),
        Number(L"Orientation", L"Heading", L"Set Heading", kHeading, 0, 360),
        Number(L"Orientation", L"Pitch", L"Set Pitch", kPitch, 0, 360),
        Number(L"Orientation", L"Roll", L"Set Roll", kRoll, 0, 360),
        Number(L"Scale", L"Scale X", L"Set Scale X", kScaleX, 0, 10000),
        Number(L"Scale", L"Scale Y", L"Set Scale Y", kScaleY, 0, 10000),
        Number(L"Scale", L"Scale Z", L"Set Scale Z", kScaleZ, 0, 10000),
        Number(L"Texture", L"Scale U", L"Tile U", kScaleU, 0, 10000),
        Number(L"Texture", L"Scale V", L"Tile V", kScaleV, 0, 10000),
        Options(L"Physics", L"Type", L"Specifies the physics type", kPhysicsType, {L"None", L"Box", L"Sphere"}),
        Options(L"Physics", L"Group", L"Specifies the physics group", kPhysicsGroup,
                {L"Individual", L"By Part", L"By Mesh"}),
        Options(L"Properties", L"Object Type", L"Specifies the object type", kObjectType, ListOf(kObjectTypes)),
        Options(L"Properties", L"Part Type", L"Specifies the part type", kPartType, ListOf(kPartTypes)),
    };
    return items;
}
