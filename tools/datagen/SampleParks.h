#pragma once
// The Park Library's sample parks: each built by the editor's game on the off-screen device as a
// user builds one (a coaster from the Train Library, pieces from the Track palette, a station,
// supports, the circuit closed), its picture taken from the view, and saved as File › Save writes
// a park.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// One sample park: its file under "System\Parks", its caption and description, the Train Library
// item its coaster is made from (file order), where the coaster's start is laid (x, z; the ground
// gives y), and the Track palette buttons appended after the station's straight.
struct SampleParkRecipe {
    std::wstring file, name, description;
    std::size_t train = 0;
    float startX = 0.0f, startZ = 0.0f;
    std::vector<std::size_t> track;
    // Track pieces that get a support from the Support palette's first button.
    std::vector<std::size_t> supported;
    // A piece's accelerator or brake as the Node pane sets it (from the train's first entry on);
    // a negative piece counts from the circuit's end. Direction 0 forwards, 2 both ways.
    struct Block {
        int piece = 0;
        bool brake = false;
        int direction = 0, strength = 0, speedLimit = 0;
    };
    std::vector<Block> blocks;
};
const std::vector<SampleParkRecipe>& SampleParkRecipes();

// The height a sample park's ground is levelled to when no plain lies round it; with one, its
// ground is levelled just above it.
inline constexpr float kSampleParkGround = 40.0f;

// Writes the parks and their pictures ("Thumbnails\Parks\<name>.tga") with `write`, after the
// Train Library's items exist in `data`; false when a park could not be built or written.
bool WriteSampleParks(const std::filesystem::path& data,
                      bool (*write)(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes));
