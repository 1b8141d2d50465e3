#pragma once
// Flies a scene node like a glider: the left stick and the triggers turn, pitch and roll it, it
// levels itself when let go, and it moves forward at its speed (miles per hour).
#include "engine/framework/Controller.h"

namespace Zelta {

class zeIControllerGlider {
public:
    virtual ~zeIControllerGlider() = default;
    virtual zeINode* GetGliderNode() const = 0;
    virtual int SetGliderNode(zeINode* node) = 0;
    virtual bool GetStraight() const = 0;
    // While set, the glider flies straight on and reads no input.
    virtual int SetStraight(bool straight) = 0;
    virtual int Update() = 0;
};

namespace Input {

class zeControllerGlider : public zeIControllerGlider, public zeController {
public:
    explicit zeControllerGlider(const zeIParameters* descriptor);

    int Update() override;
    zeINode* GetGliderNode() const override { return m_GliderNode; }
    int SetGliderNode(zeINode* node) override;
    bool GetStraight() const override { return m_Straight != 0; }
    int SetStraight(bool straight) override;
    float GetBank() const { return m_Bank; }

private:
    int FlightStep();
    int StraightFlight();

    zeINode* m_GliderNode = nullptr;
    float m_Bank = 0;
    std::uint8_t m_Straight = 0;
};

}  // namespace Input
}  // namespace Zelta
