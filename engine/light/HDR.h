#pragma once
// The HDR post-processing object: renders the scene into floating-point targets between
// BeginScene and EndScene and composes it, with bloom and star streaks, into the back buffer.
// It subscribes nothing itself: its owner or the application drives it.
#include <cstdint>
#include <string>

#include "engine/core/EventManager.h"
#include "engine/core/Process.h"

namespace Zelta::Light {

class zeIHDR {
public:
    virtual ~zeIHDR() = default;
    virtual int Update() = 0;
    virtual int BeginScene() = 0;
    virtual int EndScene() = 0;
    virtual int Reset() = 0;
    virtual void SetMeasureLuminance(std::uint8_t measure) = 0;
    virtual float GetMiddleGray() const = 0;
    virtual void SetMiddleGray(float middleGray) = 0;
    virtual int ReleaseSurfaces() = 0;
    virtual int CreateSurfaces() = 0;
    virtual int LoadEffect() = 0;
};

class zeHDR : public zeIHDR, public zeProcess, public zeEventManager {
public:
    zeHDR();
    ~zeHDR() override;

    const std::wstring& GetName() const override { return m_Name; }
    int Update() override;      // dispatches update with housekeeping (0x100002)
    int BeginScene() override;  // dispatches 0x20000
    int EndScene() override;    // dispatches render (0x4)
    int Reset() override;       // dispatches reset (0x40)
    int LoadEffect() override { return 1; }

    // Update on 0x2, BeginScene on 0x20000, EndScene on 0x4, Reset on 0x40, unlimited lifetime.
    int RegisterEvents(zeIEventManager* manager) override;
};

}  // namespace Zelta::Light
