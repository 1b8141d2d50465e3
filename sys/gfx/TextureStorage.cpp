/*
 * Keeps the CPU copy of a texture's levels and arbitrates between it and the GPU's. A lock goes
 * through LockRect or LockBox, which check the region, then through Prepare, which fetches newer
 * GPU pixels if needed and marks the level locked and dirty. The caller then writes straight into
 * the level's bytes until Unlock. Per-level flags carry the state between these calls.
 */
#include "sys/gfx/TextureStorage.h"

#include "sys/gfx/DeviceBase.h"

namespace sys::gfx {

TextureStorage::TextureStorage(DeviceBase* device_, StorageKind kind_, D3DFORMAT format_, std::uint32_t width_,
                               std::uint32_t height_, std::uint32_t depth_, std::uint32_t levels_count,
                               std::uint32_t usage_, D3DPOOL pool_)
    : device(device_),
      kind(kind_),
      format(format_),
      width(width_),
      height(height_),
      depth(depth_),
      levels(levels_count),
      usage(usage_),
      pool(pool_) {
    // The level count is taken as given, so a request for a full chain must be resolved before
    // construction.
    levels_.resize(static_cast<std::size_t>(Faces()) * levels);
    // Default-pool storage can be locked only when it is dynamic.
    lockable = pool != D3DPOOL_DEFAULT || (usage & D3DUSAGE_DYNAMIC);
}

TextureStorage::~TextureStorage() {
    if (device) device->ForgetTexture(*this);
}

// Halves the largest side until it reaches 1, counting the top level too: 256 by 64 gives 9, and 5
// by 3 gives 3 (5, 2, 1). Sizes of 0 give 1.
std::uint32_t TextureStorage::FullChain(std::uint32_t w, std::uint32_t h, std::uint32_t d) {
    std::uint32_t largest = w > h ? w : h;
    if (d > largest) largest = d;
    std::uint32_t n = 1;
    while (largest > 1) {
        largest >>= 1;
        ++n;
    }
    return n;
}

// Memory for a level is taken on first use and starts zeroed.
std::vector<std::uint8_t>& TextureStorage::Bytes(std::uint32_t face, std::uint32_t level) {
    Level& l = At(face, level);
    if (l.bytes.empty()) l.bytes.assign(LevelBytes(level), 0);
    return l.bytes;
}

// Only flags the level; the pixels are copied back when a later lock needs them.
void TextureStorage::MarkGpuWritten(std::uint32_t face, std::uint32_t level) {
    if (!Valid(face, level)) return;
    At(face, level).gpuNewer = true;
    Written();
}

HRESULT TextureStorage::Prepare(std::uint32_t face, std::uint32_t level, std::uint32_t flags) {
    if (!Valid(face, level) || !lockable) return D3DERR_INVALIDCALL;
    Level& l = At(face, level);
    if (l.locked) return D3DERR_INVALIDCALL;
    // Must come before ReadBack and before the callers take bytes.data(), which would otherwise
    // point at an empty vector.
    Bytes(face, level);
    // A discarding lock skips the copy, so the caller must not expect the GPU's pixels in the
    // buffer.
    if (l.gpuNewer && !(flags & D3DLOCK_DISCARD) && device) device->ReadBack(*this, face, level);
    l.gpuNewer = false;
    l.locked = true;
    // Dirty is set when the lock is taken, for the whole level even if only a part was asked for.
    // Read-only locks leave it alone.
    if (!(flags & D3DLOCK_READONLY)) {
        Written();
        l.dirty = true;
        anyDirty = true;
    }
    return S_OK;
}

HRESULT TextureStorage::LockRect(std::uint32_t face, std::uint32_t level, LockedRect* locked, const Rect* rect,
                                 std::uint32_t flags) {
    if (!locked || kind == StorageKind::Volume) return D3DERR_INVALIDCALL;
    locked->pBits = nullptr;
    locked->Pitch = 0;
    if (!Valid(face, level)) return D3DERR_INVALIDCALL;
    std::uint32_t x = 0, y = 0;
    if (rect) {
        const auto w = static_cast<std::int64_t>(LevelWidth(level)), h = static_cast<std::int64_t>(LevelHeight(level));
        if (rect->left < 0 || rect->top < 0 || rect->right <= rect->left || rect->bottom <= rect->top ||
            rect->right > w || rect->bottom > h)
            return D3DERR_INVALIDCALL;
        x = static_cast<std::uint32_t>(rect->left);
        y = static_cast<std::uint32_t>(rect->top);
        // Compressed formats are addressed in blocks of 4 by 4: left 8, top 4 becomes column 2,
        // row 1, so pBits moves one pitch plus two blocks.
        if (IsCompressedFormat(format)) {
            if (x % 4 || y % 4) return D3DERR_INVALIDCALL;
            x /= 4;
            y /= 4;
        }
    }
    const HRESULT hr = Prepare(face, level, flags);
    if (FAILED(hr)) return hr;
    // The pitch is that of the whole level even for a partial lock, so callers must step rows by
    // it and not by the rectangle's width.
    const std::uint32_t pitch = RowPitch(level);
    locked->Pitch = static_cast<std::int32_t>(pitch);
    locked->pBits = At(face, level).bytes.data() + static_cast<std::size_t>(y) * pitch + x * FormatBytes(format);
    return S_OK;
}

HRESULT TextureStorage::LockBox(std::uint32_t level, LockedBox* locked, const Box* box, std::uint32_t flags) {
    if (!locked || kind != StorageKind::Volume) return D3DERR_INVALIDCALL;
    locked->pBits = nullptr;
    locked->RowPitch = locked->SlicePitch = 0;
    if (!Valid(0, level)) return D3DERR_INVALIDCALL;
    std::uint32_t x = 0, y = 0, z = 0;
    if (box) {
        // Box edges are unsigned, so unlike LockRect no test for negative values is needed.
        if (box->Right <= box->Left || box->Bottom <= box->Top || box->Back <= box->Front ||
            box->Right > LevelWidth(level) || box->Bottom > LevelHeight(level) || box->Back > LevelDepth(level))
            return D3DERR_INVALIDCALL;
        x = box->Left;
        y = box->Top;
        z = box->Front;
        // Only x and y turn into blocks; z still counts single slices.
        if (IsCompressedFormat(format)) {
            if (x % 4 || y % 4) return D3DERR_INVALIDCALL;
            x /= 4;
            y /= 4;
        }
    }
    const HRESULT hr = Prepare(0, level, flags);
    if (FAILED(hr)) return hr;
    locked->RowPitch = static_cast<std::int32_t>(RowPitch(level));
    locked->SlicePitch = static_cast<std::int32_t>(SliceBytes(level));
    locked->pBits = At(0, level).bytes.data() + static_cast<std::size_t>(z) * SliceBytes(level) +
                    static_cast<std::size_t>(y) * RowPitch(level) + x * FormatBytes(format);
    return S_OK;
}

// Fails unless the level is locked, so a second unlock is an error. The dirty flags stay set.
HRESULT TextureStorage::Unlock(std::uint32_t face, std::uint32_t level) {
    if (!Valid(face, level) || !At(face, level).locked) return D3DERR_INVALIDCALL;
    At(face, level).locked = false;
    return S_OK;
}

}  // namespace sys::gfx
