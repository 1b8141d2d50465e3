// Stands in for the support-kind choice until stage placement brings it.
#include "engine/spline/SplineStep.h"
#include "game/Game.h"

std::int32_t zeGame::ChooseSupportKind(const Zelta::Spline::zeSplineStep&, const Zelta::Spline::zeSplineStep&) {
    return 0;
}
