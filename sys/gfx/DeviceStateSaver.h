#pragma once
// Remembers the device states a service is about to change and puts them back afterwards, as the
// sprite, line and effect objects must leave the device as they found it.
#include <cstdint>
#include <vector>

#include "sys/gfx/Device.h"

namespace sys::gfx {

class DeviceStateSaver {
public:
    explicit DeviceStateSaver(IDevice* device) : device_(device) {}
    ~DeviceStateSaver() { Restore(); }
    DeviceStateSaver(const DeviceStateSaver&) = delete;
    DeviceStateSaver& operator=(const DeviceStateSaver&) = delete;

    // Each Set* records the old value the first time a state is touched, then sets the new one.
    // The render state's result is the device's.
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, std::uint32_t value);
    void SetSamplerState(std::uint32_t sampler, D3DSAMPLERSTATETYPE type, std::uint32_t value);
    void SetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type, std::uint32_t value);
    void SetTexture(std::uint32_t sampler, IBaseTexture* texture);
    void SetVertexShader(IVertexShader* shader);
    void SetPixelShader(IPixelShader* shader);
    // Saves the declaration and FVF so that a draw with another FVF can be undone.
    void SaveInput();

    // Puts everything back (once); later Set* calls start a new record.
    void Restore();
    // Drops the record, leaving the device as it is now.
    void Forget();

private:
    struct Saved {
        int kind;  // 0 render, 1 sampler, 2 stage
        std::uint32_t slot, type, value;
    };
    bool Seen(int kind, std::uint32_t slot, std::uint32_t type) const;

    IDevice* device_;
    std::vector<Saved> states_;
    std::vector<std::pair<std::uint32_t, IBaseTexture*>> textures_;
    bool vertexShaderSaved_ = false, pixelShaderSaved_ = false, inputSaved_ = false;
    IVertexShader* vertexShader_ = nullptr;
    IPixelShader* pixelShader_ = nullptr;
    IVertexDeclaration* declaration_ = nullptr;
    std::uint32_t fvf_ = 0;
};

}  // namespace sys::gfx
