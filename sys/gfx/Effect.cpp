/*
 * Runs an effect description on the device: it creates the shaders, keeps a value for each
 * parameter and applies passes. CreateFromFile reads the text, CreateFromText parses it and Create
 * builds the effect. Setters only store values and mark them dirty; BeginPass uploads all of them,
 * and CommitChanges uploads the dirty ones while a pass is open. Calls run Begin, BeginPass,
 * EndPass, End, and begun_ and inPass_ reject those out of order. values_ runs parallel to the
 * description's parameters, so one index serves both.
 */
#include "sys/gfx/Effect.h"

#include <algorithm>
#include <cstring>

#include "sys/gfx/DeviceStateSaver.h"
#include "sys/gfx/EffectParser.h"
#include "sys/os/FileIO.h"
#include "sys/os/Path.h"
#include "sys/os/Text.h"

namespace sys::gfx {

namespace {

HRESULT Fail(std::wstring* error, const std::wstring& text) {
    if (error) *error = text;
    return D3DERR_INVALIDCALL;
}

// GetCurrentTechnique returns a reference, so its empty case needs a string that outlives the
// call.
const std::string kNoTechnique;

}  // namespace

Effect::Effect(IDevice* device) : device_(device) { device_->AddRef(); }

Effect::~Effect() {
    // Ending first lets the saver restore the device while the effect still holds its device
    // reference; the saver_ member itself is destroyed only after this body has run.
    if (begun_) End();
    for (Value& v : values_) SafeRelease(v.texture);
    for (auto& [name, shader] : vertexShaders_) SafeRelease(shader);
    for (auto& [name, shader] : pixelShaders_) SafeRelease(shader);
    SafeRelease(device_);
}

HRESULT Effect::Create(IDevice* device, const EffectDescription& description, const ProgramSource& programs,
                       std::unique_ptr<Effect>& out, std::wstring* error) {
    if (!device || !programs) return D3DERR_INVALIDCALL;
    std::unique_ptr<Effect> effect(new Effect(device));
    effect->description_ = description;
    for (const EffectParameter& p : description.parameters) {
        Value v;
        // Without initial values a texture parameter gets an empty list and any other type gets
        // ValueCount() zeros. One entry is pushed per parameter, in order, which keeps the indices
        // of values_ and parameters equal.
        v.numbers = p.initial.empty()
                        ? std::vector<float>(p.type == EffectParamType::Texture ? 0 : p.ValueCount(), 0.0f)
                        : p.initial;
        effect->values_.push_back(std::move(v));
    }
    for (const EffectTechnique& technique : description.techniques) {
        for (const EffectPass& pass : technique.passes) {
            for (int stage = 0; stage < 2; ++stage) {
                const bool pixel = stage == 1;
                const std::string& name = pixel ? pass.pixelShader : pass.vertexShader;
                if (name.empty()) continue;
                // Shaders are shared by name, so two passes naming the same vertex program compile
                // it once. Each stage has its own map, so one name can serve both stages.
                if (pixel ? effect->pixelShaders_.count(name) : effect->vertexShaders_.count(name)) continue;
                const std::string source = programs(name, pixel);
                if (source.empty())
                    return Fail(error, os::FormatW(L"technique %s, pass %s: unknown program \"%s\"",
                                                   os::Utf8ToWide(technique.name), os::Utf8ToWide(pass.name),
                                                   os::Utf8ToWide(name)));
                HRESULT hr;
                if (pixel) {
                    IPixelShader* shader = nullptr;
                    hr = device->CreatePixelShader(source.c_str(), &shader);
                    if (SUCCEEDED(hr)) effect->pixelShaders_[name] = shader;
                } else {
                    IVertexShader* shader = nullptr;
                    hr = device->CreateVertexShader(source.c_str(), &shader);
                    if (SUCCEEDED(hr)) effect->vertexShaders_[name] = shader;
                }
                // Returning here destroys the local effect, which releases the shaders already
                // stored in its maps.
                if (FAILED(hr))
                    return Fail(error, os::FormatW(L"the program \"%s\" does not compile", os::Utf8ToWide(name)));
            }
        }
    }
    out = std::move(effect);
    return S_OK;
}

HRESULT Effect::CreateFromText(IDevice* device, std::string_view text, const ProgramSource& programs,
                               std::unique_ptr<Effect>& out, std::wstring* error) {
    EffectDescription description;
    if (!EffectParser::Parse(text, description, error)) return D3DERR_INVALIDCALL;
    return Create(device, description, programs, out, error);
}

HRESULT Effect::CreateFromFile(IDevice* device, const std::filesystem::path& path, const ProgramSource& programs,
                               std::unique_ptr<Effect>& out, std::wstring* error) {
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!os::ReadWholeFile(path, bytes, &why, std::uint64_t(16) << 20)) {
        if (error) *error = os::Utf8ToWide(why);
        return D3DERR_NOTFOUND;
    }
    // The reason is collected locally so that the file path can be put in front of it, and it is
    // passed on only when the caller asked for an error text.
    std::wstring reason;
    const HRESULT hr = CreateFromText(
        device, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), programs, out, &reason);
    if (FAILED(hr) && error) *error = os::FormatW(L"%s: %s", os::PathToWide(path), reason);
    return hr;
}

Effect::ProgramSource Effect::ProgramsBeside(const std::filesystem::path& effectFile) {
    // The folder is captured by value, so the returned function does not depend on effectFile
    // staying alive. The stage flag is ignored, and a failed read gives an empty string, which
    // Create reports as an unknown program.
    return [folder = effectFile.parent_path()](const std::string& name, bool) -> std::string {
        std::vector<std::uint8_t> bytes;
        if (name.empty() ||
            !os::ReadWholeFile(os::ResolvePath(os::Utf8ToWide(name), folder), bytes, nullptr, std::uint64_t(1) << 20))
            return {};
        return std::string(bytes.begin(), bytes.end());
    };
}

// A parameter of the wrong kind gives -1 just like an unknown name, so numeric setters can't reach
// a texture and SetTexture can't reach numbers.
int Effect::Find(std::string_view name, bool texture) const {
    const int index = description_.FindParameter(name);
    if (index < 0) return -1;
    const bool isTexture = description_.parameters[index].type == EffectParamType::Texture;
    return isTexture == texture ? index : -1;
}

HRESULT Effect::SetTechnique(std::string_view name) {
    const int index = description_.FindTechnique(name);
    // The technique is fixed between Begin and End, because the pass count that Begin reports and
    // the indices given to BeginPass belong to it.
    if (index < 0 || begun_) return D3DERR_INVALIDCALL;
    technique_ = index;
    return S_OK;
}

const std::string& Effect::GetCurrentTechnique() const {
    return description_.techniques.empty() ? kNoTechnique : description_.techniques[technique_].name;
}

HRESULT Effect::Begin(std::uint32_t* passes, std::uint32_t flags) {
    if (begun_ || lost_ || description_.techniques.empty()) return D3DERR_INVALIDCALL;
    begun_ = true;
    // A null saver_ is how the later calls know to write straight to the device; with this flag
    // the changes made by the passes remain after End.
    if (!(flags & D3DXFX_DONOTSAVESTATE)) saver_ = std::make_unique<DeviceStateSaver>(device_);
    if (passes) *passes = static_cast<std::uint32_t>(description_.techniques[technique_].passes.size());
    return S_OK;
}

HRESULT Effect::BeginPass(std::uint32_t index) {
    const std::vector<EffectPass>& passes = description_.techniques[technique_].passes;
    if (!begun_ || inPass_ || index >= passes.size()) return D3DERR_INVALIDCALL;
    const EffectPass& pass = passes[index];
    auto setVertex = [&](IVertexShader* s) { saver_ ? saver_->SetVertexShader(s) : (void)device_->SetVertexShader(s); };
    auto setPixel = [&](IPixelShader* s) { saver_ ? saver_->SetPixelShader(s) : (void)device_->SetPixelShader(s); };
    // A pass that doesn't set a shader leaves the current one bound, while one that sets an empty
    // name binds null. at() finds any other name, since Create stored a shader for each name used
    // by a pass.
    if (pass.setsVertexShader) setVertex(pass.vertexShader.empty() ? nullptr : vertexShaders_.at(pass.vertexShader));
    if (pass.setsPixelShader) setPixel(pass.pixelShader.empty() ? nullptr : pixelShaders_.at(pass.pixelShader));
    for (const EffectStateValue& s : pass.renderStates) {
        const auto state = static_cast<D3DRENDERSTATETYPE>(s.state);
        saver_ ? saver_->SetRenderState(state, s.value) : device_->SetRenderState(state, s.value);
    }
    for (const EffectSamplerState& s : pass.samplerStates) {
        const auto type = static_cast<D3DSAMPLERSTATETYPE>(s.state.state);
        saver_ ? saver_->SetSamplerState(s.sampler, type, s.state.value)
               : (void)device_->SetSamplerState(s.sampler, type, s.state.value);
    }
    for (const EffectPass::TextureStage& t : pass.textures) {
        IBaseTexture* texture = values_[t.parameter].texture;
        saver_ ? saver_->SetTexture(t.sampler, texture) : (void)device_->SetTexture(t.sampler, texture);
    }
    inPass_ = true;
    // All values go up whether dirty or not, as the registers may have been overwritten since the
    // last pass. inPass_ is already set, so the pass stays open even if the upload fails.
    return Upload(false);
}

HRESULT Effect::CommitChanges() {
    if (!inPass_) return D3DERR_INVALIDCALL;
    return Upload(true);
}

HRESULT Effect::EndPass() {
    if (!inPass_) return D3DERR_INVALIDCALL;
    // Device states stay as the pass set them; putting them back waits for End.
    inPass_ = false;
    return S_OK;
}

HRESULT Effect::End() {
    if (!begun_) return D3DERR_INVALIDCALL;
    inPass_ = false;
    begun_ = false;
    saver_.reset();  // restores what the passes changed
    return S_OK;
}

HRESULT Effect::Upload(bool onlyDirty) {
    for (std::size_t i = 0; i < values_.size(); ++i) {
        Value& value = values_[i];
        if (onlyDirty && !value.dirty) continue;
        const EffectParameter& p = description_.parameters[i];
        for (const EffectBinding& b : p.bindings) {
            HRESULT hr = S_OK;
            // A sampler binding takes the texture itself and no constants, and it goes through the
            // saver so that End can undo it.
            if (b.stage == EffectBinding::Stage::Sampler) {
                saver_ ? saver_->SetTexture(b.index, value.texture) : (void)device_->SetTexture(b.index, value.texture);
                continue;
            }
            const bool vertex = b.stage == EffectBinding::Stage::Vertex;
            const std::uint32_t registers = p.RegisterCount();
            if (b.file == 'c') {
                // One register per row, padded to four components.
                std::vector<float> data(std::size_t(registers) * 4, 0.0f);
                // The values are packed by columns but registers are four wide: with 3 columns,
                // numbers[5] (row 1, column 2) goes to data[6], and data[7] stays 0.
                for (std::uint32_t r = 0; r < registers; ++r)
                    for (std::uint32_t c = 0; c < p.columns; ++c) data[4 * r + c] = value.numbers[r * p.columns + c];
                hr = vertex ? device_->SetVertexShaderConstantF(b.index, data.data(), registers)
                            : device_->SetPixelShaderConstantF(b.index, data.data(), registers);
            } else if (b.file == 'i') {
                std::vector<int> data(std::size_t(registers) * 4, 0);
                for (std::uint32_t r = 0; r < registers; ++r)
                    for (std::uint32_t c = 0; c < p.columns; ++c)
                        data[4 * r + c] = static_cast<int>(value.numbers[r * p.columns + c]);
                hr = vertex ? device_->SetVertexShaderConstantI(b.index, data.data(), registers)
                            : device_->SetPixelShaderConstantI(b.index, data.data(), registers);
            } else {
                std::vector<int> data(registers, 0);
                // A boolean register holds one value instead of four, so only the first column of
                // each row counts, and any non-zero number becomes 1.
                for (std::uint32_t r = 0; r < registers; ++r) data[r] = value.numbers[r * p.columns] != 0.0f;
                hr = vertex ? device_->SetVertexShaderConstantB(b.index, data.data(), registers)
                            : device_->SetPixelShaderConstantB(b.index, data.data(), registers);
            }
            // Leaving here skips the clearing of the dirty flag, so a value that was dirty is
            // tried again by the next CommitChanges.
            if (FAILED(hr)) return hr;
        }
        value.dirty = false;
    }
    return S_OK;
}

// The numeric setters all end here. Storing 2 numbers in a parameter that holds 4 changes the
// first two and keeps the others, and the device sees them at the next upload.
HRESULT Effect::Store(std::string_view name, const float* values, std::uint32_t count) {
    const int index = Find(name, false);
    if (index < 0 || !values) return D3DERR_INVALIDCALL;
    Value& v = values_[index];
    // As on the library we stand in for, a shorter array sets the first values, a longer one is cut.
    std::copy_n(values, std::min<std::size_t>(count, v.numbers.size()), v.numbers.begin());
    v.dirty = true;
    return S_OK;
}

HRESULT Effect::SetFloat(std::string_view name, float value) { return Store(name, &value, 1); }

HRESULT Effect::SetFloatArray(std::string_view name, const float* values, std::uint32_t count) {
    return Store(name, values, count);
}

HRESULT Effect::SetVector(std::string_view name, const math::Vec4& value) {
    const float v[4] = {value.x, value.y, value.z, value.w};
    const int index = Find(name, false);
    if (index < 0) return D3DERR_INVALIDCALL;
    // Cutting to the column count keeps a vector within one row. For an array of three-column
    // elements, w would otherwise land in numbers[3], the first value of the second element.
    return Store(name, v, std::min(4u, description_.parameters[index].columns));
}

HRESULT Effect::SetVectorArray(std::string_view name, const math::Vec4* values, std::uint32_t count) {
    const int index = Find(name, false);
    if (index < 0 || !values) return D3DERR_INVALIDCALL;
    const std::uint32_t columns = description_.parameters[index].columns;
    std::vector<float> packed;
    for (std::uint32_t i = 0; i < count; ++i) {
        const float v[4] = {values[i].x, values[i].y, values[i].z, values[i].w};
        // Only the used columns are packed, matching the way Upload reads them: two vectors for a
        // three-column parameter become x, y, z, x, y, z.
        packed.insert(packed.end(), v, v + columns);
    }
    return Store(name, packed.data(), static_cast<std::uint32_t>(packed.size()));
}

HRESULT Effect::SetMatrixArray(std::string_view name, const math::Mat4* values, std::uint32_t count) {
    const int index = Find(name, false);
    if (index < 0 || !values) return D3DERR_INVALIDCALL;
    const EffectParameter& p = description_.parameters[index];
    std::vector<float> packed;
    // Each matrix is cut to its upper left rows by columns, row by row, so a parameter with 3 rows
    // and 4 columns takes 12 of the 16 numbers.
    for (std::uint32_t i = 0; i < count; ++i)
        for (std::uint32_t r = 0; r < p.rows; ++r)
            for (std::uint32_t c = 0; c < p.columns; ++c) packed.push_back(values[i][r][c]);
    return Store(name, packed.data(), static_cast<std::uint32_t>(packed.size()));
}

HRESULT Effect::SetMatrix(std::string_view name, const math::Mat4& value) { return SetMatrixArray(name, &value, 1); }

HRESULT Effect::SetMatrixTranspose(std::string_view name, const math::Mat4& value) {
    math::Mat4 t;
    // The transpose comes before the cut to the parameter's size, so a parameter with 3 rows and 4
    // columns receives the first three columns of value and drops its fourth.
    math::MatrixTranspose(&t, value);
    return SetMatrix(name, t);
}

HRESULT Effect::SetInt(std::string_view name, int value) {
    // Numbers are kept as floats whatever the register type, and Upload casts them back for
    // integer registers. Whole numbers are exact up to 16777216 in magnitude; beyond that they may
    // be rounded.
    const float f = static_cast<float>(value);
    return Store(name, &f, 1);
}

HRESULT Effect::SetBool(std::string_view name, bool value) {
    const float f = value ? 1.0f : 0.0f;
    return Store(name, &f, 1);
}

HRESULT Effect::SetTexture(std::string_view name, IBaseTexture* texture) {
    const int index = Find(name, true);
    if (index < 0) return D3DERR_INVALIDCALL;
    Value& v = values_[index];
    // The new reference is taken before the old one is released, so setting the same texture again
    // can't destroy it when the effect holds the last reference.
    if (texture) texture->AddRef();
    SafeRelease(v.texture);
    v.texture = texture;
    v.dirty = true;
    return S_OK;
}

HRESULT Effect::GetFloatArray(std::string_view name, float* values, std::uint32_t count) const {
    const int index = Find(name, false);
    if (index < 0 || !values) return D3DERR_INVALIDCALL;
    const Value& v = values_[index];
    // At most the parameter's own numbers are copied; when count is larger, the rest of the
    // caller's array is left untouched.
    std::copy_n(v.numbers.begin(), std::min<std::size_t>(count, v.numbers.size()), values);
    return S_OK;
}

HRESULT Effect::OnLostDevice() {
    // Ending an open effect also drops the references held by its saver, which matters because a
    // device can't be reset while default pool resources are still held. After that, lost_ makes
    // Begin fail until OnResetDevice.
    if (begun_) End();
    lost_ = true;
    return S_OK;
}

HRESULT Effect::OnResetDevice() {
    lost_ = false;
    for (Value& v : values_) v.dirty = true;  // a reset device has lost its registers
    return S_OK;
}

}  // namespace sys::gfx
