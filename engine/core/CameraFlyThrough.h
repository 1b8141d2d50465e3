#pragma once
// A camera that flies itself every frame from pad 0: the right stick turns it, the left trigger
// flies forward, the right trigger back (and wins when both are held).
#include <cstdint>

#include "engine/core/Camera.h"

namespace Zelta {

class zeICameraFlyThrough {
public:
    virtual ~zeICameraFlyThrough() = default;
    virtual int SetActive(std::uint8_t active) = 0;
    virtual std::uint8_t IsActive() = 0;
};

namespace Camera {

class zeCameraFlyThrough : public zeICameraFlyThrough, public zeCamera {
public:
    // From a zeDescCamera, as a camera; it subscribes its step to the camera manager.
    explicit zeCameraFlyThrough(const zeIParameters* descriptor);

    int SetActive(std::uint8_t active) override;
    std::uint8_t IsActive() override { return m_Active; }
    // Rebuilds orientation, view and projection and makes sure the step is subscribed, once.
    int Reset() override;
    using zeCamera::Reset;

private:
    void Step();
    // Whether the step is already registered on the manager's hub (active or waiting).
    bool StepSubscribed(zeIEventManager* manager) const;

    std::uint8_t m_Active = 1;
};

}  // namespace Camera
}  // namespace Zelta
