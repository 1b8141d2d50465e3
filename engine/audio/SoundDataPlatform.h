#pragma once
// Sound data that loads its wave file at creation.
#include "engine/audio/SoundData.h"

namespace Zelta::Audio {

class zeSoundDataPlatform final : public zeSoundData {
public:
    explicit zeSoundDataPlatform(const zeIParameters* descriptor);
    int Load() override { return LoadWave(); }
    // Reads the file through the engine's file manager; a file outside the accepted layout shows
    // its message and leaves no samples. 1 when loaded.
    int LoadWave();
};

}  // namespace Zelta::Audio
