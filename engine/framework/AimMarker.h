#pragma once
// The on-screen picture whose colour shows what a controller's screen point aims at; the menu
// GUI's pictures implement it.
namespace Zelta {

class zeIAimMarker {
public:
    virtual ~zeIAimMarker() = default;
    // Red, green, blue, alpha, each 0.0 ... 1.0.
    virtual int SetColour(float red, float green, float blue, float alpha) = 0;
};

}  // namespace Zelta
