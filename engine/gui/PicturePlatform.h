#pragma once
// The device part of a picture: one indexed draw of the current batch after loading its
// placement constants.
#include "engine/gui/Picture.h"
#include "sys/os/ErrorSink.h"

namespace sys::gfx {
class IDevice;
}

namespace Zelta::GUI {

class zePicturePlatform final : public zePicture {
public:
    explicit zePicturePlatform(const zeIParameters* descriptor);
    int Draw(Mesh::zeIBillboardMeshData* data, zeIInstance* instance) override;
    void BeginDraws() override;
    int Restore() { return 1; }

private:
    sys::os::RepeatGuard m_NoDevice;
    sys::gfx::IDevice* m_Device = nullptr;  // the root's, for the pass under way
};

}  // namespace Zelta::GUI
