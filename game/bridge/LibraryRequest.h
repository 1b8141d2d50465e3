#pragma once
// What a click on a library palette hands the game: the item's position in the library's item
// list (build-set items arrive with 10000 added; -1 - n asks for item n to be loaded only) and
// that list. A palette of no library kind sends its kind and the position instead.
#include <cstdint>

struct zeLibraryRequest {
    std::int32_t index = 0;
    std::intptr_t items = 0;  // a std::vector<Zelta::zeTrainFile>*, or the position for other kinds
};
