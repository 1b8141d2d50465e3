// The night dark ride's animals.
#include "game/rideprops/DayNightNight.h"

using Zelta::Vec3;

// Poses the night ride from the shared phases. Turtles and monkeys go through the common pose
// methods, while foxes and mice use one set of nods. Only their heads nod, the middle one of each
// three against its neighbours.
void zeGame::zeDayNightNight::Pose() {
    PoseTurtles(kTurtle);
    PoseMonkeys(kMonkey);
    const float b = m_Phases[kSwingB];
    const float nods[3] = {b, -b, b};
    const Vec3 foxes[3] = {{-53.232f, 14.215f, 16.774f}, {-44.396f, 14.215f, 22.242f}, {-36.373f, 12.649f, 15.93f}};
    const Vec3 mice[3] = {{26.768f, 14.215f, 16.774f}, {35.604f, 14.215f, 22.242f}, {43.627f, 14.215f, 15.93f}};
    for (int i = 0; i < 3; ++i) {
        Stand(kFoxBody, i, foxes[i], {0.0f, 0.0f, 0.0f});
        Stand(kFoxHead, i, foxes[i], {0.0f, nods[i], 0.0f});
        Stand(kMouseBody, i, mice[i], {0.0f, 0.0f, 0.0f});
        Stand(kMouseHead, i, mice[i], {0.0f, nods[i], 0.0f});
    }
}
