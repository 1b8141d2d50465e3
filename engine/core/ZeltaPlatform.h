#pragma once
// The engine root's device part: the graphics device and the windows the host hands over, the
// frame's clear and scene calls, and the stereo eye.
#include <cstdint>

#include "engine/framework/StereoDriver.h"
#include "engine/core/Zelta.h"

namespace sys::gfx {
class IDevice;
class IWindowTarget;
class IVertexBuffer;
class IVertexDeclaration;
}  // namespace sys::gfx

namespace Zelta {

struct SceneRecord;
class zeIElement;
class zeIInstance;

// The host's windows: the view the engine draws into and the frame around it.
using zeWindowHandle = sys::gfx::IWindowTarget*;

class IZeltaPlatform {
public:
    virtual ~IZeltaPlatform() = default;
    // The device every drawing module uses; null until the host hands it over.
    virtual sys::gfx::IDevice* GetDevice() const = 0;
    virtual int SetDevice(sys::gfx::IDevice* device) = 0;
    virtual zeWindowHandle GetWindow() const = 0;
    virtual zeWindowHandle GetFrameWindow() const = 0;
    virtual int SetWindow(zeWindowHandle window) = 0;
    virtual int SetFrameWindow(zeWindowHandle window) = 0;
    // The bounding-box overlay, seen from the current camera. Without a camera, the two
    // bounding-box shaders or the cube nothing is drawn.
    // The visible elements of the lists in white and grey, then the boxes of the scene's items.
    virtual int DrawBoundingBoxes(SceneRecord* scene, int highlight, const std::vector<zeIElement*>* first,
                                  const std::vector<zeIElement*>* second) = 0;
    // The element in green, the list in red.
    virtual int DrawBoundingBox(zeIElement* element, const std::vector<zeIElement*>& list) = 0;
    // The elements of one group of the instance in green.
    virtual int DrawBox(zeIInstance* instance, int groupIndex) = 0;
};

class ZeltaPlatform : public Zelta, public IZeltaPlatform {
public:
    ZeltaPlatform() = default;

    int BeginFrame(int clearTarget) override;
    int EndFrame(int present) override;
    int CloseWindow() override;
    int InitStereo() override;
    int SetStereoEye(std::int32_t eye) override;
    std::int32_t GetStereoEye() const override { return m_StereoEye; }

    // The device is the host's: the root keeps it without a reference of its own.
    sys::gfx::IDevice* GetDevice() const override { return m_Device; }
    int SetDevice(sys::gfx::IDevice* device) override;
    zeWindowHandle GetWindow() const override { return m_Window; }
    zeWindowHandle GetFrameWindow() const override { return m_FrameWindow; }
    int SetWindow(zeWindowHandle window) override;
    int SetFrameWindow(zeWindowHandle window) override;
    int DrawBoundingBoxes(SceneRecord* scene, int highlight, const std::vector<zeIElement*>* first,
                          const std::vector<zeIElement*>* second) override;
    int DrawBoundingBox(zeIElement* element, const std::vector<zeIElement*>& list) override;
    int DrawBox(zeIInstance* instance, int groupIndex) override;

    // The root's initialisation, then the bounding-box cube on the device.
    int Initialise() override;
    std::int32_t GetBoundingBoxVertexCount() const { return m_BoundingBoxVertexCount; }

    zeStereoDriver& GetStereoDriver() { return m_StereoDriver; }
    float GetStereoEyeSeparation() const { return m_StereoEyeSeparation; }

protected:
    // Shutdown's device step: the cube goes with the root.
    void ReleaseDeviceObjects() override;

private:
    // The camera constants, the cube and the two shaders; false when one of them is missing.
    bool BeginBoxes();
    // One box: colour, world matrix (with `centre` added to its translation) and extents.
    void DrawOneBox(const Vec4& colour, const Mat4& world, const Vec3& centre, const Vec3& extents);

    sys::gfx::IDevice* m_Device = nullptr;
    zeWindowHandle m_Window = nullptr;
    zeWindowHandle m_FrameWindow = nullptr;
    zeStereoHandle m_StereoHandle = nullptr;
    std::int32_t m_StereoMessageId = 3000;
    float m_StereoEyeSeparation = 0.1f;
    std::int32_t m_StereoEye = 1;
    zeStereoDriver m_StereoDriver;
    std::int32_t m_BoundingBoxVertexCount = 0;
    sys::gfx::IVertexBuffer* m_BoundingBoxVertexBuffer = nullptr;
    sys::gfx::IVertexDeclaration* m_BoundingBoxDeclaration = nullptr;
};

}  // namespace Zelta
