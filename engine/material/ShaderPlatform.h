#pragma once
// A shader's device program. Both forms read GLSL of ours: the compiled form from the "Shaders"
// resource or the whole file, the assembled form from the file or the raw-data ("RCDATA")
// resource.
#include <cstdint>
#include <string>

#include "engine/material/Shader.h"
#include "sys/os/ErrorSink.h"

namespace sys::gfx {
class IVertexShader;
class IPixelShader;
}  // namespace sys::gfx

namespace Zelta::Material {

class zeShaderPlatform : public zeShader {
public:
    // Loads at once; a shader that failed to load still exists and binds none.
    explicit zeShaderPlatform(const zeIParameters* descriptor);
    ~zeShaderPlatform() override;

    // Sets the program of the shader's kind (none when it did not load).
    int Apply(std::uint32_t unused) override;
    // Subscribes Apply for the render event.
    int RegisterEvents(zeIEventManager* manager) override;

    // 1 on success (also for a path with no marker, which loads nothing); 0 when a compiled
    // program cannot be read or created; E_FAIL when an assembled one cannot.
    int LoadShader(zeModuleHandle module, const std::wstring& path, std::int32_t resourceId);

    sys::gfx::IVertexShader* GetVertexShader() const { return m_VertexShader; }
    sys::gfx::IPixelShader* GetPixelShader() const { return m_PixelShader; }

private:
    void ReleaseDeviceShaders();

    sys::gfx::IVertexShader* m_VertexShader = nullptr;
    sys::gfx::IPixelShader* m_PixelShader = nullptr;
    sys::os::RepeatGuard m_NoDevice;
};

}  // namespace Zelta::Material
