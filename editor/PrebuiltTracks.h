#pragma once
// The pre-built track files the editor offers: the four the program ships in its Tracks folder
// (Track0.qmx to Track3.qmx, each with a picture beside it), listed for the Train Library's
// "Pre-built Tracks" page, and how a file chosen in File › Open is known for one.
#include <cstdint>
#include <string>
#include <vector>

struct PrebuiltTrack {
    std::int32_t number = 0;  // what the game is asked for: Tracks/Track<number>.qmx
    std::wstring caption;     // "name\nfile name"
    std::wstring picture;     // start-folder path of its picture
};

// The shipped tracks whose files are in the start folder, in number order; a missing picture
// leaves its item without one.
std::vector<PrebuiltTrack> ListPrebuiltTracks();

// A ".qmx" file, in any letter case.
bool IsPrebuiltTrackFile(const std::wstring& path);
