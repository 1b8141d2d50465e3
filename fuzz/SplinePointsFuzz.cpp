// The spline-point file parser and the readers of the stored records beside it (spline steps,
// scene lights, train items, coaster settings): no read outside the input and no allocation
// beyond what the input can hold.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/project/CoasterSettings.h"
#include "engine/project/SceneLight.h"
#include "engine/spline/SplinePointsFile.h"
#include "engine/spline/SplineStep.h"
#include "engine/project/TrainFileItem.h"
#include "sys/os/BinaryReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    std::vector<Zelta::Spline::zeSplinePointsSet> sets;
    Zelta::Spline::ParseSplinePoints(std::span<const std::uint8_t>(data, size), sets);

    sys::os::BinaryReader reader(data, size);
    Zelta::Spline::zeSplineStep step;
    while (Zelta::Spline::ReadSplineStep(reader, step)) {
    }
    sys::os::BinaryReader records(data, size);
    Zelta::zeSceneLight light;
    Zelta::zeTrainFileItem item;
    Zelta::zeCoasterSettings settings;
    while (light.Read(records) && item.Read(records) && settings.Read(records)) {
    }
    return 0;
}
