/*
 * Appends fixed tables of support groups and configurations to the caller's lists, as new objects
 * in table order. Rows are written as pairs of primitive and length, with Repeat and Join spelling
 * out the long runs, and are then turned into item objects. Since a row's place in the table
 * decides its index in the list, rows should not be reordered or dropped without checking who uses
 * those indices.
 */
#include "game/track/SupportPlayTables.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "game/track/SupportConfig.h"
#include "game/track/SupportConfigItem.h"
#include "game/track/SupportGroup.h"

namespace {

using Item = std::pair<std::int32_t, float>;
using Items = std::vector<Item>;

// The parentheses pick the vector constructor that takes a count and a value, giving `times` equal
// items.
Items Repeat(Item item, int times) { return Items(static_cast<std::size_t>(times), item); }

// Flattens its parts into one run in the order given. The fifth configuration joins 1, 8, 1 and 8
// items into 18, with lengths adding up to 600.
Items Join(std::initializer_list<Items> parts) {
    Items out;
    for (const Items& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

}  // namespace

// Equal rows such as {0, 8, 9} are separate groups on purpose of position: merging them would
// shift the index of the groups after them.
void AppendSupportGroups(std::vector<zeGame::zeSupportGroup*>& groups) {
    const std::vector<std::int32_t> table[] = {
        {0, 8, 9}, {0, 8, 9, 14, 15, 19}, {5, 7, 11, 13}, {4, 6, 10, 12}, {0, 8, 9}, {0, 8, 9},
        {9},       {7, 11, 13},           {6, 10, 12},
    };
    for (const auto& primitives : table) groups.push_back(new zeGame::zeSupportGroup(primitives));
}

void AppendSupportConfigs(std::vector<zeGame::zeSupportConfig*>& configs) {
    // A closing item of primitive 0 with a length far above the others in the table. Some rows
    // leave it out, such as the third, so code reading a configuration cannot count on finding it.
    const Item end{0, 100000.0f};
    const Items table[] = {
        {{9, 5}, {9, 30}, {8, 70}, {8, 107}, {9, 70}, {9, 25}, end},
        {{9, 5}, {9, 23}, {9, 60}, {19, 60}, end},
        {{18, 8}, {18, 28}, {11, 30}, {10, 66}, {18, 30}, {18, 30}},
        {{19, 10}, {9, 60}, {9, 55}, {9, 23}, end},
        Join({{{19, 60}}, Repeat({19, 30}, 8), {{19, 60}}, Repeat({19, 30}, 8)}),
        {{16, 30}},
        {{10, 30}},
        {{15, 30}},
        {{8, 5}, {8, 30}, {9, 75}, {8, 50}, {8, 70}, {8, 73}, {9, 50}, {8, 75}, {8, 30}, end},
        Join({Repeat({10, 30}, 3), Repeat({11, 30}, 3)}),
        {{9, 5}, {9, 30}, {8, 100}, {8, 172}, {9, 90}, {9, 30}, end},
        {{9, 5}, {9, 23}, {19, 165}, end},
        {{15, 0},
         {15, 33},
         {11, 33},
         {9, 33},
         {10, 33},
         {15, 33},
         {15, 33},
         {15, 33},
         {11, 33},
         {9, 33},
         {10, 33},
         {15, 33},
         {15, 33}},
        {{19, 10}, {15, 50}, {9, 115}, {9, 23}, end},
        Join({{{14, 60}},
              Repeat({14, 30}, 8),
              {{14, 60}},
              Repeat({14, 30}, 8),
              {{14, 90}},
              Repeat({14, 30}, 8),
              {{14, 90}},
              Repeat({14, 30}, 8)}),
        {{18, 20}},
        Join({{{19, 10}}, Repeat({15, 30}, 6), Repeat({19, 30}, 4), {{18, 30}, end}}),
        {{15, 30}},
        Join({{{8, 5}, {8, 30}, {9, 90}, {8, 50}, {8, 53}}, Repeat({11, 30}, 4), {{9, 36}, {8, 60}, {8, 45}, end}}),
        {{8, 0}, {8, 30}, {8, 30}, {10, 99}, {10, 171}, {8, 100}, {8, 30}, {8, 30}, end},
        {{19, 30}},
        {{15, 5}, {15, 20}, {15, 162}, {15, 170}, {15, 15}, end},
        {{15, 5}, {15, 20}, {12, 164}, {15, 164}, {15, 20}, end},
        {{15, 5}, {15, 20}, {15, 162}, {15, 170}, {15, 15}, end},
        {{9, 5}, {0, 100}},
        {{19, 5}, {0, 100}},
        {{9, 10}, {0, 100}},
        Join({Repeat({19, 30}, 6), {end}}),
        Join({{{9, 5}, {9, 30}, {8, 70}, {8, 107}}, Repeat({9, 100}, 6), {end}}),
        {{9, 200}},
    };
    // Stops the build when a row is added or lost, which would change the number of
    // configurations.
    static_assert(std::size(table) == 30);
    for (const Items& items : table) {
        // Ownership passes along: the items belong to the configuration, whose destructor deletes
        // them, and the configuration is left to the holder of the list.
        std::vector<zeGame::zeSupportConfigItem*> records;
        for (const auto& [primitive, length] : items)
            records.push_back(new zeGame::zeSupportConfigItem(primitive, length));
        configs.push_back(new zeGame::zeSupportConfig(std::move(records)));
    }
}
