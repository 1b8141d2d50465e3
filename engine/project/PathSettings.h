#pragma once
// Settings of a coaster's path: ten values and the train items that run on it.
#include <cstdint>
#include <vector>

#include "engine/project/TrainFileItem.h"

namespace Zelta {

class zePathSettings {
public:
    std::int32_t value1 = 1;
    float value2 = 32.0f;
    float value3 = 4.0f;
    float value4 = 10.0f;
    std::int32_t value5 = 1;
    std::int32_t value6 = 4;
    std::int32_t value7 = 5;
    std::int32_t value8 = 6;
    std::int32_t value9 = 6;
    std::int32_t value10 = 0;
    std::vector<zeTrainFileItem> items;
};

}  // namespace Zelta
