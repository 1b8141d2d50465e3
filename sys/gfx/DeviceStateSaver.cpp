/*
 * Records device state before changing it, so that the old values can be written back later. A
 * setter saves a value only on the first change, so the record keeps what the device held before
 * the saver touched it. Restore writes the record to the device and empties it, while Forget only
 * empties it; both release the references the record holds.
 */
#include "sys/gfx/DeviceStateSaver.h"

namespace sys::gfx {

bool DeviceStateSaver::Seen(int kind, std::uint32_t slot, std::uint32_t type) const {
    for (const Saved& s : states_)
        if (s.kind == kind && s.slot == slot && s.type == type) return true;
    return false;
}

HRESULT DeviceStateSaver::SetRenderState(D3DRENDERSTATETYPE state, std::uint32_t value) {
    // Changing a state from 1 to 2 and then to 3 records only the 1. If the old value can't be
    // read, nothing is recorded but the new value is still set.
    if (!Seen(0, 0, state)) {
        std::uint32_t old = 0;
        if (SUCCEEDED(device_->GetRenderState(state, &old))) states_.push_back({0, 0, state, old});
    }
    return device_->SetRenderState(state, value);
}

void DeviceStateSaver::SetSamplerState(std::uint32_t sampler, D3DSAMPLERSTATETYPE type, std::uint32_t value) {
    // Sampler and type form the key together, so the same type on samplers 0 and 1 gives two
    // records.
    if (!Seen(1, sampler, type)) {
        std::uint32_t old = 0;
        if (SUCCEEDED(device_->GetSamplerState(sampler, type, &old))) states_.push_back({1, sampler, type, old});
    }
    device_->SetSamplerState(sampler, type, value);
}

void DeviceStateSaver::SetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type, std::uint32_t value) {
    if (!Seen(2, stage, type)) {
        std::uint32_t old = 0;
        if (SUCCEEDED(device_->GetTextureStageState(stage, type, &old))) states_.push_back({2, stage, type, old});
    }
    device_->SetTextureStageState(stage, type, value);
}

void DeviceStateSaver::SetTexture(std::uint32_t sampler, IBaseTexture* texture) {
    bool seen = false;
    for (const auto& t : textures_) seen |= t.first == sampler;
    if (!seen) {
        IBaseTexture* old = nullptr;
        device_->GetTexture(sampler, &old);  // holds a reference until restored
        // A null old texture is recorded too, so that Restore empties the sampler again.
        textures_.emplace_back(sampler, old);
    }
    device_->SetTexture(sampler, texture);
}

void DeviceStateSaver::SetVertexShader(IVertexShader* shader) {
    // A flag is needed because null is a valid earlier shader and can't mean "not saved yet".
    if (!vertexShaderSaved_) {
        device_->GetVertexShader(&vertexShader_);
        vertexShaderSaved_ = true;
    }
    device_->SetVertexShader(shader);
}

void DeviceStateSaver::SetPixelShader(IPixelShader* shader) {
    if (!pixelShaderSaved_) {
        device_->GetPixelShader(&pixelShader_);
        pixelShaderSaved_ = true;
    }
    device_->SetPixelShader(shader);
}

void DeviceStateSaver::SaveInput() {
    if (inputSaved_) return;
    device_->GetVertexDeclaration(&declaration_);
    device_->GetFVF(&fvf_);
    inputSaved_ = true;
}

void DeviceStateSaver::Forget() {
    states_.clear();
    for (auto& t : textures_) SafeRelease(t.second);
    textures_.clear();
    SafeRelease(vertexShader_);
    SafeRelease(pixelShader_);
    SafeRelease(declaration_);
    vertexShaderSaved_ = pixelShaderSaved_ = inputSaved_ = false;
}

void DeviceStateSaver::Restore() {
    for (auto it = states_.rbegin(); it != states_.rend(); ++it) {
        // The state type was stored as a plain integer, so kind decides which enum it is cast back
        // to and which call takes it.
        if (it->kind == 0)
            device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(it->type), it->value);
        else if (it->kind == 1)
            device_->SetSamplerState(it->slot, static_cast<D3DSAMPLERSTATETYPE>(it->type), it->value);
        else
            device_->SetTextureStageState(it->slot, static_cast<D3DTEXTURESTAGESTATETYPE>(it->type), it->value);
    }
    // With the record emptied, a further Restore, such as the destructor's, doesn't write these
    // states again.
    states_.clear();
    for (auto& [sampler, texture] : textures_) {
        device_->SetTexture(sampler, texture);
        // The device keeps its own reference to a bound texture, so the one taken by GetTexture
        // can go.
        SafeRelease(texture);
    }
    textures_.clear();
    if (vertexShaderSaved_) device_->SetVertexShader(vertexShader_);
    if (pixelShaderSaved_) device_->SetPixelShader(pixelShader_);
    SafeRelease(vertexShader_);
    SafeRelease(pixelShader_);
    vertexShaderSaved_ = pixelShaderSaved_ = false;
    if (inputSaved_) {
        // A declaration made from an FVF comes back through the code, so GetFVF keeps reporting it.
        if (fvf_)
            device_->SetFVF(fvf_);
        else if (declaration_)
            device_->SetVertexDeclaration(declaration_);
        SafeRelease(declaration_);
        inputSaved_ = false;
    }
}

}  // namespace sys::gfx
