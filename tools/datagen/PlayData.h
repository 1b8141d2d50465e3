#pragma once
// The play mode's sample data: the Tropical and Kids stages, the Racing stages, the pads of the
// Racing extra stage and the six game sounds. Header-only tables, so that tests read the same texts
// the data generator writes.
#include <cstddef>
#include <filesystem>
#include <string_view>

namespace playdata {

struct TextFile {
    const char* path;  // below the data folder
    std::string_view text;
};

// Level files: header (stage value, no-final-piece flag, track count), track records (name,
// keyword, style, position, rotation in degrees, scale), the prop count and prop records (name,
// shape, physics, position, rotation, scale). Tropical ends there; Kids goes on with the token
// count and records (name, keyword, position, rotation, scale), the named prop count and records
// (name, position, rotation, scale) and the trailer (time limit in seconds, three target scores:
// the first unlocks the next stage). Stage 1's first goal, the one its guidance leads to, is its
// station entrance, ahead of the openings' open end within link range of a glider flying on
// unsteered; its other goals lie out of that range. The Kids stages' tokens and gems lie on that
// unsteered flight (x 60, 192 up from z 450 on), so a player who only links collects them; their
// time limit is 0 (no time bonus: the score is the points), and the link's 500 points alone fall
// short of stage 1's first target, so only a ride that collected its tokens opens stage 2. Stage
// 1 is a fair: its rides stand either side of the flight, short of and beyond its goal, and a
// row of balloons on the flight ("FerrusInit", "WindmillInit" ...) sets each turning; the dark
// rides, which start by themselves, stand beside the take-off. A stage's first token of a kind
// and pattern shares its group with the other stages' first such token, and the group answers to
// the last stage's name: so no later stage has a balloon, and the rides stand in stage 1 alone.
inline constexpr TextFile kLevelFiles[] = {
    {"Tropical/MI/Stage0.lvl",
     "0 0 1\n"
     "Start Straight Steel 0 50 100 0 0 0 1 1 1\n"
     "1\n"
     "Crate Box Static 30 50 100 0 0 0 1 1 1\n"},
    {"Tropical/MI/Stage1.lvl",
     "1 0 3\n"
     "Goal1 StationEntrance Steel 60 221 900 0 0 0 1 1 1\n"
     "Goal2 TurnRight90 Steel 0 50 500 0 90 0 1 1 1\n"
     "Goal3 Straight Steel 0 50 300 0 0 0 1 1 1\n"
     "2\n"
     "Pyramid1 Pyramid Dynamic -40 50 400 0 45 0 2 2 2\n"
     "Barrel1 Barrel Static 40 50 400 0 0 0 1 1 1\n"},
    {"Tropical/MI/Stage2.lvl",
     "2 1 2\n"
     "Climb Climb50 SteelLift 0 50 300 0 0 0 1 1 1\n"
     "Loop Loop SteelTube 0 100 500 0 0 0 1 1 1\n"
     "1\n"
     "Crate2 Box Dynamic 20 50 350 0 30 0 1 1 1\n"},
    {"Kids/MI/Stage0.lvl",
     "0 0 1\n"
     "Start Straight Steel 0 50 100 0 0 0 1 1 1\n"
     "0\n"
     "0\n"
     "0\n"
     "0 0 0 0\n"},
    {"Kids/MI/Stage1.lvl",
     "1 0 1\n"
     "Goal1 StationEntrance Steel 60 221 900 0 0 0 1 1 1\n"
     "1\n"
     "Barrel1 Barrel Static 120 190 520 0 0 0 1 1 1\n"
     "13\n"
     "Row1 StraightForward 60 192 460 0 0 0 1 1 1\n"
     "FerrusInit BrakeSingle 60 192 555 0 0 0 1 1 1\n"
     "BiplaneInit BrakeSingle 60 192 565 0 0 0 1 1 1\n"
     "DinoInit BrakeSingle 60 192 575 0 0 0 1 1 1\n"
     "CarouselInit BrakeSingle 60 192 585 0 0 0 1 1 1\n"
     "Ticket1 AcceleratorSingle 60 192 600 0 0 0 1 1 1\n"
     "SpaceShuttleInit BrakeSingle 60 192 612 0 0 0 1 1 1\n"
     "FWInit BrakeSingle 60 192 621 0 0 0 1 1 1\n"
     "WindmillInit BrakeSingle 60 192 630 0 0 0 1 1 1\n"
     "CondorInit BrakeSingle 60 192 642 0 0 0 1 1 1\n"
     "SeamonsterInit BrakeSingle 60 192 651 0 0 0 1 1 1\n"
     "Gem1 Gem 60 192 660 0 0 0 1 1 1\n"
     "Marker1 Arrow 100 200 720 0 0 0 1 1 1\n"
     "11\n"
     "WM -20 140 800 0 180 0 2 2 2\n"
     "FerrisWheel -120 48 560 0 0 0 1 1 1\n"
     "Biplane 300 59 620 0 0 0 1 1 1\n"
     "SpaceShuttle 220 137 780 0 0 0 1 1 1\n"
     "Dino -140 72 650 0 0 0 1 1 1\n"
     "Seamonster 250 170 900 0 0 0 1 1 1\n"
     "FerrisWheel2 -150 140 900 0 0 0 2 2 2\n"
     "Carousel 150 100 740 0 0 0 1 1 1\n"
     "Condor -110 189 1000 0 0 0 1 1 1\n"
     "DayNightDay -230 38 470 0 0 0 1 1 1\n"
     "DayNightNight 330 38 470 0 0 0 1 1 1\n"
     "0 1500 2000 2500\n"},
    {"Kids/MI/Stage2.lvl",
     "2 0 1\n"
     "Goal1 StationEntrance Steel 60 221 900 0 0 0 1 1 1\n"
     "0\n"
     "3\n"
     "Stunt1 GemGold 60 192 520 0 0 0 1 1 1\n"
     "Block1 Destructible 30 200 650 0 0 0 1 1 1\n"
     "Ticket2 AcceleratorSingle 60 192 700 0 0 0 1 1 1\n"
     "0\n"
     "0 1000 1500 2000\n"},
    {"Tropical/MI/Racing/Stage0.lvl",
     "0 0 2\n"
     "RaceGoal1 Straight Steel 0 50 300 0 0 0 1 1 1\n"
     "RaceGoal2 Helix Steel 0 50 600 0 0 0 1 1 1\n"
     "0\n"},
    // The first race. A race reaches its results only where the train comes back to the station,
    // which only a level stage's station entrance leads it to (the extra stage has none). Each
    // goal's entrance lies straight ahead of where the glider leaves the one before, within link
    // reach: the openings' end (60, 212, 548) heading +z, the right turn's end heading +x, the left
    // turn's end heading +z. The finish climbs 22 from the glider, as the Campaign's does, so the
    // train stops in the station. A Tropical stage has no time limit and its ride stops 60 s after
    // the start: the race ends in 47.
    {"Tropical/MI/Racing/Stage1.lvl",
     "1 0 3\n"
     "Turn1 TurnRight90 Steel 60 212 680 0 0 0 1 1 1\n"
     "Turn2 TurnLeft90 Steel 250 212 730 90 0 0 1 1 1\n"
     "Finish StationEntrance Steel 300 241 870 0 0 0 1 1 1\n"
     "0\n"},
};

// The pads of the Racing extra stage: position, rotation in degrees, scale; one per line. A course
// along the glider's flight from the openings, its goals alternately right and left of it within
// link reach, above its climb and clear of its take-off.
inline constexpr TextFile kPlacementFile = {"Tropical/MI/PadAllSegments.mi",
                                            "180 230 600 0 0 0 1 1 1\n"
                                            "-60 230 720 0 0 0 1 1 1\n"
                                            "180 230 840 0 0 0 1 1 1\n"
                                            "-60 230 960 0 0 0 1 1 1\n"
                                            "180 230 1080 0 0 0 1 1 1\n"
                                            "-60 230 1200 0 0 0 1 1 1\n"
                                            "180 230 1320 0 0 0 1 1 1\n"
                                            "-60 230 1440 0 0 0 1 1 1\n"
                                            "180 230 1560 0 0 0 1 1 1\n"
                                            "-60 230 1680 0 0 0 1 1 1\n"
                                            "180 230 1800 0 0 0 1 1 1\n"
                                            "-60 230 1920 0 0 0 1 1 1\n"
                                            "180 230 2040 0 0 0 1 1 1\n"
                                            "-60 230 2160 0 0 0 1 1 1\n"
                                            "180 230 2280 0 0 0 1 1 1\n"
                                            "-60 230 2400 0 0 0 1 1 1\n"};
inline constexpr std::size_t kPlacementCount = 16;

// The game sounds in the order the game loads them, each a short tone of its own pitch.
inline constexpr struct {
    const char* path;
    double frequency;
} kGameSounds[] = {
    {"Common/Audio/03_instructions.wav", 440.0},
    {"Common/Audio/levelup.wav", 660.0},
    {"Common/Audio/Explosion/explosion_small.wav", 110.0},
    {"Common/Audio/Explosion/SMLEXPL1.wav", 90.0},
    {"Common/Audio/02_ram_appearL.wav", 330.0},
    {"Common/Audio/Camera16071.wav", 990.0},
};

}  // namespace playdata

#include <cstdint>
#include <vector>

// Writes the files above under `data` with `write`; false when one could not be written.
bool WritePlayData(const std::filesystem::path& data,
                   bool (*write)(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes));
