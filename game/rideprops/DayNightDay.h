#pragma once
// The day dark ride: birds and ducks circling, monkeys, elephants, turtles and butterflies at
// their places. Its part meshes are, in order: "DNDTrack", "DNDDonkey", "DNDLion", "DNDGiraffe",
// "DNDWeeds", "DNDGrass", "DNDTree", "DNDDome", "DNDSmallHut", "DNDBalloon", "DND" (these stand
// still), "DNDBirdLwing", "DNDBirdBody", "DNDBirdRwing", "DNDButterfly", "DNDButterflyLWing",
// "DNDButterflyRWing", "DNDDuck1", "DNDDuck2", "DNDElephantREar", "DNDElephantLEar",
// "DNDElephantHead", "DNDElephantBody", "DNDMonkeyBody", "DNDTurtle".
#include "game/rideprops/DarkRide.h"

class zeGame::zeDayNightDay : public zeGame::zeDarkRide {
public:
    using zeDarkRide::zeDarkRide;

    static constexpr std::size_t kBirdLeftWing = 11, kBirdBody = 12, kBirdRightWing = 13, kButterfly = 14,
                                 kButterflyLeftWing = 15, kButterflyRightWing = 16, kDuck1 = 17, kDuck2 = 18,
                                 kElephantRightEar = 19, kElephantLeftEar = 20, kElephantHead = 21, kElephantBody = 22,
                                 kMonkey = 23, kTurtle = 24;

protected:
    void Pose() override;
};
