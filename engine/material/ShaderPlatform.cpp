/*
 * Creates device programs from shader text and binds them. The constructor lets the base copy the
 * descriptor, then LoadShader picks the source and the creation calls from the path markers and
 * the resource id. Apply later binds the stored pointer, directly or through the render event, and
 * the destructor releases both pointers.
 */
#include "engine/material/ShaderPlatform.h"

#include <string>
#include <vector>

#include "engine/core/EngineError.h"
#include "engine/core/FileManager.h"
#include "engine/core/FrameDevice.h"
#include "sys/gfx/Device.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Resources.h"
#include "sys/os/Text.h"

namespace Zelta::Material {
namespace {

bool Contains(const std::wstring& path, const wchar_t* marker) { return path.find(marker) != std::wstring::npos; }

// Far above any program's text.
constexpr std::uint64_t kMaxProgramFileBytes = std::uint64_t(4) << 20;

// The text of a program file (empty for an empty file); false when it cannot be read. The
// callers say what failed.
bool ReadProgramFile(const std::wstring& path, std::string& text) {
    std::vector<std::uint8_t> bytes;
    // The size limit passed is 4 << 20 = 4194304 bytes. An empty file counts as read, so its empty
    // text goes on to the device, which decides whether it makes a program.
    const zeReadResult read = File::zeFileManager::GetInstance()->ReadWholeFile(path, kMaxProgramFileBytes, bytes);
    if (read != zeReadResult::Read && read != zeReadResult::Empty) return false;
    text.assign(bytes.begin(), bytes.end());
    return true;
}

// The text of a resource of the program's table; false when there is none.
bool ReadProgramResource(const wchar_t* type, std::int32_t id, std::string& text) {
    const sys::os::Resource* resource = sys::os::FindResource(type, id);
    if (!resource) return false;
    text.assign(resource->data.begin(), resource->data.end());
    return true;
}

void ShowIdError(const wchar_t* text) {
    sys::os::ShowMessage({text, L"ID Error", sys::os::MessageIcon::None, sys::os::MessageButtons::Ok});
}

}  // namespace

zeShaderPlatform::zeShaderPlatform(const zeIParameters* descriptor) : zeShader(descriptor) {
    // After a failed cast in the base constructor the path and id hold only defaults, so there is
    // nothing to load.
    if (!IsConstructed()) return;
    LoadShader(m_Module, m_Path, m_ResourceId);
}

// Runs before the base destructor, so the device programs are already released when the shutdown
// event goes out.
zeShaderPlatform::~zeShaderPlatform() { ReleaseDeviceShaders(); }

void zeShaderPlatform::ReleaseDeviceShaders() {
    sys::gfx::SafeRelease(m_VertexShader);
    sys::gfx::SafeRelease(m_PixelShader);
}

int zeShaderPlatform::Apply(std::uint32_t) {
    sys::gfx::IDevice* device = FrameDevice(m_NoDevice);
    if (!device) return 1;
    // Only the stage of this shader's kind is set; the other keeps its current program, so a
    // vertex and a pixel shader can be applied one after the other.
    if (IsVertexShaderPath(m_Path))
        device->SetVertexShader(m_VertexShader);
    else
        device->SetPixelShader(m_PixelShader);
    return 1;
}

int zeShaderPlatform::RegisterEvents(zeIEventManager* manager) {
    if (!manager) return 1;
    manager->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeShaderPlatform::Apply>(this), this, 0,
                           kUnlimitedLifetime, 0.0f, -1, true);
    return 1;
}

int zeShaderPlatform::LoadShader(zeModuleHandle, const std::wstring& path, std::int32_t resourceId) {
    // Only the program's own resource table exists, so the module is not consulted.
    sys::gfx::IDevice* device = FrameDevice(NoDeviceReport::EveryCall);
    if (!device) return 0;
    // Drops the programs of an earlier load, so that a reload does not leak them. It comes after
    // the device check: without a device the old programs stay in place.
    ReleaseDeviceShaders();

    const bool compiledVertex = Contains(path, L"vso") || Contains(path, L"xvu");
    const bool compiledPixel = Contains(path, L"pso") || Contains(path, L"xpu");
    if (compiledVertex || compiledPixel) {
        std::string text;
        // Id 0 is a valid resource; only a negative id selects the file. With id 7 the text comes
        // from resource 7 of "Shaders", with -1 from the path. A failure in this branch shows no
        // message here, unlike one in the assembled branch.
        const bool read =
            resourceId >= 0 ? ReadProgramResource(L"Shaders", resourceId, text) : ReadProgramFile(path, text);
        if (!read) return 0;
        // One buffer serves both creations when the path carries both markers.
        if (compiledVertex && FAILED(device->CreateVertexShader(text.c_str(), &m_VertexShader))) return 0;
        if (compiledPixel && FAILED(device->CreatePixelShader(text.c_str(), &m_PixelShader))) return 0;
    }

    // Shared by both assembled kinds. It returns 1 on success, and the callers below pass any
    // other result straight out of LoadShader.
    const auto assemble = [&](bool vertex) -> int {
        std::string text;
        const bool read =
            resourceId < 0 ? ReadProgramFile(path, text) : ReadProgramResource(L"RCDATA", resourceId, text);
        if (!read) {
            ShowIdError(vertex ? L"Vertex Shader did not load" : L"Pixel Shader did not load");
            return E_FAIL;
        }
        // The creation calls get no length, so they depend on the terminating zero that c_str
        // supplies.
        const HRESULT hr = vertex ? device->CreateVertexShader(text.c_str(), &m_VertexShader)
                                  : device->CreatePixelShader(text.c_str(), &m_PixelShader);
        if (FAILED(hr)) {
            ShowEngineError(sys::os::FormatW(L"Shader did not load: %s\n", path));
            return E_FAIL;
        }
        return 1;
    };
    if (Contains(path, L"vsh"))
        if (const int result = assemble(true); result != 1) return result;
    // Reached only if the vertex part, when there was one, succeeded.
    if (Contains(path, L"psh"))
        if (const int result = assemble(false); result != 1) return result;
    return 1;
}

}  // namespace Zelta::Material
