#pragma once
// The sound whose elements ask the channel mixer for channels.
#include "engine/audio/Sound.h"

namespace Zelta::Audio {

class zeSoundPlatform final : public zeSound {
public:
    explicit zeSoundPlatform(const zeIParameters* descriptor) : zeSound(descriptor) {}
    // Decides for every element of file k of the updated instances whether it asks for a channel.
    int UpdateGroup(std::int32_t k) override;
};

}  // namespace Zelta::Audio
