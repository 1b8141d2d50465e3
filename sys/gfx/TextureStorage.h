#pragma once
// The texels of a texture or surface: per face and level a CPU copy (allocated on first use;
// managed and system-memory resources keep it, so Reset and read-back need nothing more) and
// the GL texture the device uploads changed levels into. Rendered content lives on the GPU and
// is read back when a lockable level is locked.
#include <cstdint>
#include <vector>

#include "sys/gfx/Types.h"
#include "sys/gfx/ContentVersion.h"

namespace sys::gfx {

class DeviceBase;

enum class StorageKind { Texture2D, Cube, Volume, Surface };

class TextureStorage {
public:
    struct Level {
        std::vector<std::uint8_t> bytes;
        bool dirty = false;     // the CPU copy holds what the GL texture lacks
        bool gpuNewer = false;  // the GL texture holds what the CPU copy lacks
        bool locked = false;
    };

    TextureStorage(DeviceBase* device, StorageKind kind, D3DFORMAT format, std::uint32_t width, std::uint32_t height,
                   std::uint32_t depth, std::uint32_t levels, std::uint32_t usage, D3DPOOL pool);
    ~TextureStorage();
    TextureStorage(const TextureStorage&) = delete;
    TextureStorage& operator=(const TextureStorage&) = delete;

    // The full chain down to 1x1(x1).
    static std::uint32_t FullChain(std::uint32_t width, std::uint32_t height, std::uint32_t depth);

    std::uint32_t Faces() const { return kind == StorageKind::Cube ? 6u : 1u; }
    std::uint32_t LevelWidth(std::uint32_t level) const { return Shrink(width, level); }
    std::uint32_t LevelHeight(std::uint32_t level) const { return Shrink(height, level); }
    std::uint32_t LevelDepth(std::uint32_t level) const { return Shrink(depth, level); }
    std::uint32_t RowPitch(std::uint32_t level) const { return FormatPitch(format, LevelWidth(level)); }
    std::uint32_t Rows(std::uint32_t level) const { return FormatRows(format, LevelHeight(level)); }
    std::uint32_t SliceBytes(std::uint32_t level) const { return RowPitch(level) * Rows(level); }
    std::uint32_t LevelBytes(std::uint32_t level) const { return SliceBytes(level) * LevelDepth(level); }
    bool Valid(std::uint32_t face, std::uint32_t level) const { return face < Faces() && level < levels; }
    Level& At(std::uint32_t face, std::uint32_t level) { return levels_[face * levels + level]; }
    // The CPU copy, allocated (zeroed) on first use.
    std::vector<std::uint8_t>& Bytes(std::uint32_t face, std::uint32_t level);
    bool IsRenderTarget() const { return (usage & D3DUSAGE_RENDERTARGET) != 0; }
    bool IsDepthStencil() const { return (usage & D3DUSAGE_DEPTHSTENCIL) != 0; }
    // Marks every level as changed on the GPU (after drawing into it, a copy or a fill).
    void MarkGpuWritten(std::uint32_t face, std::uint32_t level);
    // A new content version: any write, from the CPU or the GPU, makes one.
    void Written() { version = NextContentVersion(); }

    HRESULT LockRect(std::uint32_t face, std::uint32_t level, LockedRect* locked, const Rect* rect,
                     std::uint32_t flags);
    HRESULT LockBox(std::uint32_t level, LockedBox* locked, const Box* box, std::uint32_t flags);
    HRESULT Unlock(std::uint32_t face, std::uint32_t level);

    DeviceBase* device;
    const StorageKind kind;
    const D3DFORMAT format;
    const std::uint32_t width, height, depth, levels, usage;
    const D3DPOOL pool;
    D3DMULTISAMPLE_TYPE multiSample = D3DMULTISAMPLE_NONE;
    bool lockable = false;
    unsigned glName = 0;          // texture
    unsigned glTarget = 0;        // GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP, GL_TEXTURE_3D
    unsigned glRenderbuffer = 0;  // multisampled targets
    bool anyDirty = false;
    bool internal = false;  // the implicit swap chain's: not the caller's to release before Reset
    std::uint64_t version = NextContentVersion();

private:
    static std::uint32_t Shrink(std::uint32_t size, std::uint32_t level) {
        const std::uint32_t s = level < 32 ? size >> level : 0;
        return s ? s : 1;
    }
    HRESULT Prepare(std::uint32_t face, std::uint32_t level, std::uint32_t flags);

    std::vector<Level> levels_;
};

}  // namespace sys::gfx
