#pragma once
// What the real-time track building of the play modes tells of its state changes. Nothing makes
// one yet: the scene process holds none, so its calls are skipped.
#include <cstdint>

class zeIBuildIndicator {
public:
    virtual ~zeIBuildIndicator() = default;
    virtual int SetBuilding(std::int32_t value) = 0;
    virtual int SetShown(std::int32_t value) = 0;
};
