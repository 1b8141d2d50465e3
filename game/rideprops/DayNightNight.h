#pragma once
// The night dark ride: monkeys, turtles, foxes and mice at their places. Its part meshes are, in
// order: "DNNBalloon", "DNN", "DNNDome", "DNNGrass", "DNNHutExit", "DNNOwl", "DNNTrack", "DNNTree",
// "DNNWeeds" (these stand still), "DNNTurtle", "DNNFoxBody", "DNNFoxHead", "DNNMonkeyBody",
// "DNNMouseBody", "DNNMouseHead".
#include "game/rideprops/DarkRide.h"

class zeGame::zeDayNightNight : public zeGame::zeDarkRide {
public:
    using zeDarkRide::zeDarkRide;

    static constexpr std::size_t kTurtle = 9, kFoxBody = 10, kFoxHead = 11, kMonkey = 12, kMouseBody = 13,
                                 kMouseHead = 14;

protected:
    void Pose() override;
};
