#pragma once
// The play program's choice of game: its mode ("-mode:" Campaign, Racing, FreeRide) and theme
// ("-theme:" Tropical, Kids), read from the program's arguments beside the framework's own.
#include <optional>
#include <string>
#include <vector>

struct PlayChoice {
    std::wstring mode = L"Campaign";
    std::wstring theme = L"Tropical";
};

// args: the program's arguments, program name first. A key may start with '-' or '/' and is read
// without regard to case; its value is given the game's spelling. Nothing for an unknown value.
std::optional<PlayChoice> ParsePlayChoice(const std::vector<std::wstring>& args);
