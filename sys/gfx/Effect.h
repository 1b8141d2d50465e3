#pragma once
// An effect on the device, made from an EffectDescription (see EffectParser.h for the file
// format): techniques chosen by name, passes that bind our GLSL programs and set render and
// sampler states, and named parameters uploaded to their constant registers and samplers.
//
//   effect->SetTechnique("DownScale");
//   std::uint32_t passes = 0;
//   effect->Begin(&passes, 0);
//   for (std::uint32_t p = 0; p < passes; ++p) { effect->BeginPass(p); draw; effect->EndPass(); }
//   effect->End();  // puts back the states the passes changed (unless D3DXFX_DONOTSAVESTATE)
//
// Parameters changed inside a pass reach the device at CommitChanges or the next BeginPass.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sys/gfx/Device.h"
#include "sys/gfx/EffectDescription.h"
#include "sys/math/Math.h"

namespace sys::gfx {

class DeviceStateSaver;

enum : std::uint32_t { D3DXFX_DONOTSAVESTATE = 0x1 };

class Effect {
public:
    // The GLSL text of a program name for a stage; empty when there is no such program.
    using ProgramSource = std::function<std::string(const std::string& name, bool pixel)>;

    // Programs read from text files beside the effect file: a name is a path relative to its
    // folder, written with backslashes and found case-insensitively where the exact name is missing.
    static ProgramSource ProgramsBeside(const std::filesystem::path& effectFile);

    // Compiles every program the passes name. Fails (D3DERR_INVALIDCALL, `error` says which) on a
    // program the source does not know or that does not compile.
    static HRESULT Create(IDevice* device, const EffectDescription& description, const ProgramSource& programs,
                          std::unique_ptr<Effect>& out, std::wstring* error = nullptr);
    // Parses and creates; messages name the file and line.
    static HRESULT CreateFromText(IDevice* device, std::string_view text, const ProgramSource& programs,
                                  std::unique_ptr<Effect>& out, std::wstring* error = nullptr);
    static HRESULT CreateFromFile(IDevice* device, const std::filesystem::path& path, const ProgramSource& programs,
                                  std::unique_ptr<Effect>& out, std::wstring* error = nullptr);
    ~Effect();
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    const EffectDescription& Description() const { return description_; }

    HRESULT SetTechnique(std::string_view name);
    const std::string& GetCurrentTechnique() const;
    HRESULT Begin(std::uint32_t* passes, std::uint32_t flags);
    HRESULT BeginPass(std::uint32_t pass);
    HRESULT CommitChanges();
    HRESULT EndPass();
    HRESULT End();

    HRESULT SetFloat(std::string_view name, float value);
    HRESULT SetFloatArray(std::string_view name, const float* values, std::uint32_t count);
    HRESULT SetVector(std::string_view name, const math::Vec4& value);
    HRESULT SetVectorArray(std::string_view name, const math::Vec4* values, std::uint32_t count);
    HRESULT SetMatrix(std::string_view name, const math::Mat4& value);
    HRESULT SetMatrixArray(std::string_view name, const math::Mat4* values, std::uint32_t count);
    HRESULT SetMatrixTranspose(std::string_view name, const math::Mat4& value);
    HRESULT SetInt(std::string_view name, int value);
    HRESULT SetBool(std::string_view name, bool value);
    HRESULT SetTexture(std::string_view name, IBaseTexture* texture);
    HRESULT GetFloatArray(std::string_view name, float* values, std::uint32_t count) const;

    HRESULT OnLostDevice();
    HRESULT OnResetDevice();

private:
    struct Value {
        std::vector<float> numbers;  // rows * columns per element, as declared
        IBaseTexture* texture = nullptr;
        bool dirty = true;
    };
    explicit Effect(IDevice* device);
    int Find(std::string_view name, bool texture) const;
    HRESULT Store(std::string_view name, const float* values, std::uint32_t count);
    HRESULT Upload(bool onlyDirty);

    IDevice* device_;
    EffectDescription description_;
    std::vector<Value> values_;
    std::map<std::string, IVertexShader*> vertexShaders_;
    std::map<std::string, IPixelShader*> pixelShaders_;
    int technique_ = 0;
    bool begun_ = false, inPass_ = false, lost_ = false;
    std::unique_ptr<DeviceStateSaver> saver_;
};

}  // namespace sys::gfx
