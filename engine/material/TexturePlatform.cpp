/*
 * Loads a texture onto the device as a 2-D, cube or volume texture and binds it to a sampler when
 * a render event fires. Load releases what was held, picks the file name for the input device,
 * decodes an image from memory, a resource or a file, and creates the device texture its kind
 * calls for, with a blank texture as the fallback. Apply takes its sampler number from the
 * material manager's stage counter and then raises the counter, so textures applied one after
 * another land on consecutive stages. Locking works on the 2-D texture alone, one level at a time.
 */
#include "engine/material/TexturePlatform.h"

#include <span>
#include <utility>
#include <vector>

#include "engine/core/EngineError.h"
#include "engine/core/FrameDevice.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/ShaderRegisters.h"
#include "engine/core/Zelta.h"
#include "engine/material/MaterialManager.h"
#include "sys/gfx/Device.h"
#include "sys/gfx/Image.h"
#include "sys/gfx/TextureLoader.h"
#include "sys/os/Path.h"
#include "sys/os/Resources.h"
#include "sys/os/Text.h"

namespace Zelta::Material {
namespace {

constexpr const wchar_t* kFallbackTexture = L"Textures/blank_normal.dds";

// Keyboard-and-mouse variants of the menu art, each rule applied once in this order.
constexpr std::pair<const wchar_t*, const wchar_t*> kKeyboardVariants[] = {
    {L"Common/Textures/TrebuchetFontGem.tga", L"Common/Textures/TrebuchetFontGemK.tga"},
    {L"Common/Textures/TrebuchetFontOrange.tga", L"Common/Textures/TrebuchetFontOrangeK.tga"},
    {L"Common/Textures/TrebuchetFontRed.tga", L"Common/Textures/TrebuchetFontRedK.tga"},
    {L"Common/Textures/TrebuchetFontWhite.tga", L"Common/Textures/TrebuchetFontWhiteK.tga"},
    {L"MainMenu/Help/StuntList1.tga", L"MainMenu/Help/StuntList1K.tga"},
    {L"MainMenu/Help/StuntList2.tga", L"MainMenu/Help/StuntList2K.tga"},
    {L"GameMenu/Help/HelpAndControlsBG.tga", L"GameMenu/Help/HelpAndControlsBGK.tga"},
    {L"GameMenu/Help/HelpAndControlsBG2.tga", L"GameMenu/Help/HelpAndControlsBG2K.tga"},
    {L"GameMenu/Achievements/LevelSelectScreenK.dds", L"GameMenu/Achievements/LevelSelectScreenKS.dds"},
};

// Each texture that Load creates uses these options, the fallback included. Direct3D restores
// managed textures itself after a device reset, so they need no reload then.
sys::gfx::TextureLoadOptions DefaultOptions() {
    sys::gfx::TextureLoadOptions options;
    options.pool = sys::gfx::D3DPOOL_MANAGED;
    options.format = sys::gfx::D3DFMT_UNKNOWN;
    return options;
}

}  // namespace

// Names are compared whole, with exact case and slashes; a name that no rule matches comes back
// unchanged.
std::wstring zeTexturePlatform::DeviceVariant(const std::wstring& fileName, int deviceKind) {
    std::wstring name = fileName;
    if (deviceKind == 1) {
        if (name == L"GameMenu/Achievements/LevelSelectScreen.dds")
            name = L"GameMenu/Achievements/LevelSelectScreenS.dds";
        return name;
    }
    // Later rows see the name as already replaced. No replacement in the table equals a later
    // row's left side, so at most one row fires now; a row turning LevelSelectScreen.dds into
    // LevelSelectScreenK.dds placed above the last one would chain on to LevelSelectScreenKS.dds.
    for (const auto& [from, to] : kKeyboardVariants)
        if (name == from) name = to;
    return name;
}

zeTexturePlatform::zeTexturePlatform(const zeIParameters* descriptor) : zeTexture(descriptor) {
    if (!IsConstructed()) return;
    // Called from a constructor, this reaches the Load of this class even when a derived class
    // overrides it. Without file names an empty name is passed, and the resource or the image data
    // decides.
    Load(m_FileNames.empty() ? std::wstring() : m_FileNames.front(), m_ResourceId, m_ImageData, m_ImageDataSize);
}

zeTexturePlatform::~zeTexturePlatform() { ReleaseDeviceTextures(); }

void zeTexturePlatform::ReleaseDeviceTextures() {
    // A level still locked is unlocked while the texture is alive, so this has to come before the
    // release. Resetting the level afterwards lets LockRect work on the next texture.
    if (m_Texture && m_LockedLevel >= 0) m_Texture->UnlockRect(static_cast<std::uint32_t>(m_LockedLevel));
    m_LockedLevel = -1;
    sys::gfx::SafeRelease(m_Texture);
    sys::gfx::SafeRelease(m_VolumeTexture);
    sys::gfx::SafeRelease(m_CubeTexture);
}

int zeTexturePlatform::RegisterEvents(zeIEventManager* manager) {
    if (!manager) return 1;
    // Both events lead to the same Apply, which tells the passes apart through IsShadowMapPass and
    // not by the event.
    const zeDelegate apply = zeDelegate::Make<&zeTexturePlatform::Apply>(this);
    manager->RegisterEvent(ZE_EVENT_RENDER, apply, this, 0, kUnlimitedLifetime, 0.0f, -1, true);
    manager->RegisterEvent(ZE_EVENT_RENDER_SHADOW_MAP, apply, this, 0, kUnlimitedLifetime, 0.0f, -1, true);
    return 1;
}

int zeTexturePlatform::Load(const std::wstring& fileName, std::int32_t resourceId, const void* imageData,
                            std::uint32_t imageDataSize) {
    using namespace sys::gfx;
    // The old textures go first, even if the new load then fails. Apply and the depth query below
    // go by which pointer is set, so one left from an earlier load could be taken for the new
    // texture.
    ReleaseDeviceTextures();

    zeIMaterialManager* manager = GetMaterialManager();
    // Without a material manager the kind is 0, which selects the keyboard names.
    const std::wstring file = DeviceVariant(fileName, manager ? manager->GetInputDeviceKind() : 0);
    // Among files, a .dds of the same name wins: for "a/b.tga" the loader is given "a/b.dds" first
    // and "a/b.tga" only if that fails.
    std::wstring ddsName = file;
    ChangeFileExtension(ddsName, L".dds");

    IDevice* device = FrameDevice(NoDeviceReport::EveryCall);

    // One image serves every creation, so a cube or volume reload reads the same bytes.
    Image image;
    bool failed = false;
    // Image data takes precedence over a resource, and a resource over the file. Id 0 is a valid
    // resource; a negative id means none.
    if (imageData || resourceId >= 0) {
        std::span<const std::uint8_t> bytes;
        if (imageData) {
            // The span only views the caller's memory, which must stay valid until the decoding
            // below is done.
            bytes = {static_cast<const std::uint8_t*>(imageData), imageDataSize};
        } else {
            const sys::os::Resource* resource = sys::os::FindResource(L"Textures", resourceId);
            if (!resource) return 0;
            bytes = resource->data;
        }
        // The device is tested first, so nothing is decoded without one. The fallback needs a
        // device too, so that case ends with all sizes 0 and a return of 1.
        if (!device || FAILED(TextureLoader::LoadImageMemory(bytes, image, nullptr, file))) {
            ShowEngineError(sys::os::FormatW(L"Texture did not load from memory: %s\n", file));
            failed = true;
        }
    } else if (!device || (FAILED(TextureLoader::LoadImageFile(sys::os::ResolvePath(ddsName), image)) &&
                           FAILED(TextureLoader::LoadImageFile(sys::os::ResolvePath(file), image)))) {
        ShowEngineError(sys::os::FormatW(L"Texture did not load: %s\n", file));
        failed = true;
    }

    const TextureLoadOptions options = DefaultOptions();
    // Several 2-D images from files make a volume of one slice per name, at the first one's size.
    const bool stacked = !failed && !imageData && resourceId < 0 && m_FileNames.size() > 1 &&
                         fileName == m_FileNames.front() && image.info.kind == ImageKind::Texture2D;
    if (stacked) {
        std::vector<Image> slices(m_FileNames.size());
        // The move hands the first picture to slot 0, so the loop starts at 1; image gets its info
        // back after the volume is made, because the sizes are read from there.
        slices[0] = std::move(image);
        for (std::size_t z = 1; z < m_FileNames.size(); ++z) {
            const std::wstring name = DeviceVariant(m_FileNames[z], manager ? manager->GetInputDeviceKind() : 0);
            std::wstring sliceDds = name;
            ChangeFileExtension(sliceDds, L".dds");
            if (FAILED(TextureLoader::LoadImageFile(sys::os::ResolvePath(sliceDds), slices[z])) &&
                FAILED(TextureLoader::LoadImageFile(sys::os::ResolvePath(name), slices[z]))) {
                // The slice keeps its place (the depth is the count of names) with the first picture.
                ShowEngineError(sys::os::FormatW(L"Texture did not load: %s\n", name));
                slices[z] = slices[0];
            }
        }
        if (FAILED(TextureLoader::CreateVolumeTexture(device, std::span<const Image>(slices), options,
                                                      &m_VolumeTexture))) {
            ShowEngineError(sys::os::FormatW(L"Texture did not load: %s\n", file));
            m_Width = m_Height = m_Depth = 0;
            return E_FAIL;
        }
        // Volumes are sampled without mipmaps. Apply sends this value to the sampler, and a later
        // SetMipFilter call replaces it.
        m_MipFilter = D3DTEXF_NONE;
        image.info = slices[0].info;
    } else if (!failed) {
        switch (image.info.kind) {
            case ImageKind::Cube:
                if (FAILED(TextureLoader::CreateCubeTexture(device, image, options, &m_CubeTexture))) {
                    ShowEngineError(sys::os::FormatW(L"Texture did not load: %s\n", file));
                    failed = true;
                }
                break;
            case ImageKind::Volume: {
                TextureLoadOptions volume = options;
                // A volume image asks for as many slices as there are names, or for 1 when the
                // texture has no file names.
                volume.depth = static_cast<std::uint32_t>(m_FileNames.empty() ? 1 : m_FileNames.size());
                if (FAILED(TextureLoader::CreateVolumeTexture(device, image, volume, &m_VolumeTexture))) {
                    ShowEngineError(sys::os::FormatW(L"Texture did not load: %s\n", file));
                    m_Width = m_Height = m_Depth = 0;
                    return E_FAIL;
                }
                m_MipFilter = D3DTEXF_NONE;
                break;
            }
            case ImageKind::Texture2D:
                if (FAILED(TextureLoader::CreateTexture(device, image, options, &m_Texture))) {
                    ShowEngineError(sys::os::FormatW(L"Texture did not load: %s\n", file));
                    failed = true;
                }
                break;
        }
    }

    ImageInfo info = image.info;
    if (failed) {
        // Clears the size of an image that decoded but could not become a texture, so that the
        // size reported is the fallback's own.
        info = ImageInfo{};
        if (!device || FAILED(TextureLoader::CreateTextureFromFile(device, sys::os::ResolvePath(kFallbackTexture),
                                                                   &m_Texture, options, &info))) {
            ShowEngineError(L"Default Texture did not load\n");
            // Nothing was made: no size to report.
            m_Width = m_Height = m_Depth = 0;
            return 1;
        }
    }
    m_Width = info.width;
    m_Height = info.height;
    m_Depth = info.depth;
    // For a stacked volume, info describes a single slice, so the depth is asked of the texture
    // itself: three file names give 3.
    if (m_VolumeTexture) {
        VolumeDesc desc;
        if (SUCCEEDED(m_VolumeTexture->GetLevelDesc(0, &desc))) m_Depth = desc.Depth;
    }
    return 1;
}

int zeTexturePlatform::Apply(std::uint32_t) {
    using namespace sys::gfx;
    zeIMaterialManager* manager = GetMaterialManager();
    if (!manager) return 0;
    // The shadow-map pass binds only the texture that finds the counter at 0. That one raises it
    // to 1, and those after it return here as successes without touching the device.
    if (GetZelta()->IsShadowMapPass() == 1 && manager->GetTextureStageCounter() > 0) return 1;
    IDevice* device = FrameDevice(m_NoDevice);
    if (!device) return 0;
    const std::int32_t stage = manager->GetTextureStageCounter();
    if (stage < 0) return 0;
    const auto sampler = static_cast<std::uint32_t>(stage);

    if (m_Texture)
        device->SetTexture(sampler, m_Texture);
    else if (m_VolumeTexture)
        device->SetTexture(sampler, m_VolumeTexture);
    else if (m_CubeTexture)
        device->SetTexture(sampler, m_CubeTexture);

    // A refused filter returns before the counter is raised, so the next texture applied gets this
    // same stage.
    if (FAILED(device->SetSamplerState(sampler, D3DSAMP_MIPFILTER, m_MipFilter))) return 0;
    if (FAILED(device->SetSamplerState(sampler, D3DSAMP_MINFILTER, m_MinFilter))) return 0;
    if (FAILED(device->SetSamplerState(sampler, D3DSAMP_MAGFILTER, m_MagFilter))) return 0;
    const std::uint32_t address = m_Clamp ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP;
    device->SetSamplerState(sampler, D3DSAMP_ADDRESSU, address);
    device->SetSamplerState(sampler, D3DSAMP_ADDRESSV, address);
    // There is one colour register for all stages, so the colour of the texture on stage 0 is the
    // one the shader sees.
    if (stage == 0) device->SetVertexShaderConstantF(kRegTextureColour, m_Colour, 1);
    // Starting from 0, three textures applied in turn take stages 0, 1 and 2 and leave the counter
    // at 3.
    manager->SetTextureStageCounter(stage + 1);
    return 1;
}

int zeTexturePlatform::LockRect(void** bits, std::int32_t* pitch, std::uint32_t level) {
    // The outputs are cleared before any test, so a failed call leaves a null pointer and a pitch
    // of 0. Either output may be null.
    if (bits) *bits = nullptr;
    if (pitch) *pitch = 0;
    // Only one level can be locked at a time: after locking level 2, a second call returns 0 until
    // UnlockRect has run. Cube and volume textures are refused as well.
    if (!m_Texture || m_LockedLevel >= 0) return 0;
    sys::gfx::LockedRect locked;
    if (FAILED(m_Texture->LockRect(level, &locked, nullptr, 0))) return 0;
    m_LockedLevel = static_cast<std::int32_t>(level);
    if (bits) *bits = locked.pBits;
    if (pitch) *pitch = locked.Pitch;
    return 1;
}

int zeTexturePlatform::UnlockRect() {
    if (!m_Texture || m_LockedLevel < 0) return 0;
    const HRESULT hr = m_Texture->UnlockRect(static_cast<std::uint32_t>(m_LockedLevel));
    // The level is forgotten even if the device reports an error, so a later LockRect is not
    // blocked.
    m_LockedLevel = -1;
    return SUCCEEDED(hr) ? 1 : 0;
}

}  // namespace Zelta::Material
