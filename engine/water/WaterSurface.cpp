/*
 * Draws the water as a flat grid that travels with the camera, its reflection, refraction and
 * Fresnel layers displaced by an animated bump map. Init loads the bump frames, builds the grid
 * and looks up the programs and the Fresnel texture in the material manager. UpdateFrame then
 * derives the bump matrices, the bump frame and the world matrix from the settings and the camera,
 * and Draw uploads them, so it has to come after UpdateFrame in a frame. The animation clock is
 * shared by all surfaces, while the rest of the state belongs to the CWater object.
 */
#include "engine/water/WaterSurface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/EngineError.h"
#include "engine/core/FileManager.h"
#include "engine/core/ShaderRegisters.h"
#include "engine/material/MaterialManager.h"
#include "engine/material/ShaderPlatform.h"
#include "engine/material/TexturePlatform.h"
#include "engine/project/WaterDescriptionRecord.h"
#include "sys/gfx/Device.h"

namespace Zelta::Water {
namespace {
using namespace sys::gfx;

constexpr float kPi = 3.14159265358979f;
// The grid reaches this far in units of the camera's height: a quarter of the far distance.
constexpr float kGridReach = 258.56f;
// Bump files are small; a longer one is read only as far as its three levels.
constexpr std::uint64_t kMaxBumpFileBytes = std::uint64_t(1) << 20;

// One clock for every CWater: each UpdateFrame call adds to it and wraps it by that call's
// settings.
float s_BumpClock = 0.0f;

// The pointer is taken by reference so that the caller's own copy becomes null, which makes a
// repeated release harmless.
template <class T>
void ReleaseAndNull(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

// Device states are 32-bit integers even where they hold a float, so the bit pattern is passed on:
// 1.0f goes in as 0x3F800000, where a plain cast would give 1.
std::uint32_t Bits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

Mat4 Product(const Mat4& a, const Mat4& b) {
    Mat4 out;
    sys::math::MatrixMultiply(&out, a, b);
    return out;
}

Mat4 Scaling(float x, float y, float z) {
    Mat4 out;
    sys::math::MatrixScaling(&out, x, y, z);
    return out;
}

// One layer's 2 x 2 bump matrix (elements 11, 12, 21, 22) on a stage and in its pixel register.
void SetBumpStage(IDevice* device, std::uint32_t stage, std::uint32_t reg, const Mat4& m, float sign) {
    // The sign turns the whole matrix round; SetDrawStates passes -1 for the refraction, so that
    // layer is displaced the opposite way.
    const float values[4] = {sign * m.m[0][0], sign * m.m[0][1], sign * m.m[1][0], sign * m.m[1][1]};
    const D3DTEXTURESTAGESTATETYPE states[4] = {D3DTSS_BUMPENVMAT00, D3DTSS_BUMPENVMAT01, D3DTSS_BUMPENVMAT10,
                                                D3DTSS_BUMPENVMAT11};
    for (int i = 0; i < 4; ++i) device->SetTextureStageState(stage, states[i], Bits(values[i]));
    device->SetPixelShaderConstantF(reg, values, 1);
}

void SetAddress(IDevice* device, std::uint32_t stage, std::uint32_t mode) {
    device->SetSamplerState(stage, D3DSAMP_ADDRESSU, mode);
    device->SetSamplerState(stage, D3DSAMP_ADDRESSV, mode);
}

void SetLinear(IDevice* device, std::uint32_t stage) {
    device->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
}

// NaN is replaced first because clamp would let it through and lround has no defined result for
// it. 127.5 gives 128 and 300 gives 255.
std::uint32_t Channel(float value) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(std::isnan(value) ? 0.0f : value, 0.0f, 255.0f)));
}

}  // namespace

float GetBumpClock() { return s_BumpClock; }
void SetBumpClock(float seconds) { s_BumpClock = seconds; }

// Lays out the grid for an eye one unit above the origin looking along +z. Rows are evenly spaced
// in angle, not in distance, so they lie close together below the eye and spread out towards the
// horizon. The field of view must be positive: with a step of zero the row loop would never end.
zeWaterGrid BuildWaterGrid(float fieldOfView, float aspect) {
    zeWaterGrid grid;
    const float step = fieldOfView / 25.0f;
    const float slope = std::tan(fieldOfView / 2.0f) * aspect;
    const auto addRow = [&](float z) {
        // The half-width grows with the distance from the eye, at height 1, to the row's centre.
        // Across the row x starts at -p for j = 0, is 0 at j = 14 and reaches p at j = 28.
        const float p = slope * std::sqrt(1.0f + z * z);
        for (int j = 0; j < kGridColumns; ++j)
            grid.vertices.push_back(Vec3{p / 14.0f * static_cast<float>(j) - p, 0.0f, z});
        ++grid.rows;
    };
    float last = 0.0f;
    // Starting at -3 puts three rows behind the point under the eye, which is the row of k = 0.
    for (int k = -3;; ++k) {
        const float theta = step * static_cast<float>(k);
        // The margin of a third of a step keeps the angle short of pi / 2, where the tangent runs
        // off to infinity. For a field of view of pi / 4 the step is pi / 100, so k ends at 49 and
        // the last row lies at about 31.8.
        if (!(theta < kPi / 2.0f - step / 3.0f)) break;
        last = std::tan(theta);
        addRow(last);
    }
    // Closes the gap between the last angular row and the full reach; in the example above it adds
    // a row at 258.56.
    if (last < kGridReach) addRow(kGridReach);
    for (int r = 0; r + 1 < grid.rows; ++r)
        for (int j = 0; j < kGridColumns - 1; ++j) {
            // Indices are 16 bits wide, so the grid may hold at most 65536 vertices before they
            // wrap. With C columns, the first cell gives the triangles (0, C, C + 1) and (0, C +
            // 1, 1).
            const auto v = static_cast<std::uint16_t>(kGridColumns * r + j);
            const std::uint16_t below = v + kGridColumns;
            grid.indices.insert(grid.indices.end(),
                                {v, below, static_cast<std::uint16_t>(below + 1), v,
                                 static_cast<std::uint16_t>(below + 1), static_cast<std::uint16_t>(v + 1)});
        }
    return grid;
}

// This factor enters only the reflection layer's matrix in UpdateFrame.
CWater::CWater() { m_TextureScale = Scaling(0.5f, 1.0f, 1.0f); }

CWater::~CWater() { Release(); }

// Frees what this class created on the device. The Fresnel texture and the two programs come from
// the material manager and are not released here.
void CWater::Release() {
    ReleaseAndNull(m_Declaration);
    ReleaseAndNull(m_VertexBuffer);
    ReleaseAndNull(m_IndexBuffer);
    for (ITexture*& texture : m_BumpTextures) ReleaseAndNull(texture);
}

// Loading goes in order and stops at the first missing file, so a count of n stands for frames 0
// to n - 1.
int CWater::GetLoadedBumpFrames() const {
    return static_cast<int>(
        std::count_if(m_BumpTextures.begin(), m_BumpTextures.end(), [](const ITexture* t) { return t != nullptr; }));
}

// A missing Fresnel texture or program is not an error here: Init still returns 0 and CanDraw
// keeps the surface from being drawn. A device failure returns its HRESULT at once, and whatever
// was already stored in the members is left to Release.
int CWater::Init(IDevice* device, float aspect) {
    zeIMaterialManager* materials = GetMaterialManager();
    if (auto* fresnel = dynamic_cast<Material::zeTexturePlatform*>(materials->FindTexture(L"Fresnel")))
        m_Fresnel = fresnel->GetTexture2D();
    if (const int result = LoadBumpFrames(device); result < 0) return result;
    if (const int result = BuildGrid(device, aspect); result < 0) return result;
    const VertexElement elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        kDeclEnd,
    };
    if (const HRESULT hr = device->CreateVertexDeclaration(elements, &m_Declaration); FAILED(hr)) return hr;
    if (auto* shader = dynamic_cast<Material::zeShaderPlatform*>(materials->FindShader(L"Water Vertex Shader")))
        m_VertexShader = shader->GetVertexShader();
    if (auto* shader = dynamic_cast<Material::zeShaderPlatform*>(materials->FindShader(L"Water Pixel Shader")))
        m_PixelShader = shader->GetPixelShader();
    return 0;
}

// The levels are views into the file's bytes, not copies, so the buffer has to outlive them. They
// lie one after another, largest first, at two bytes per texel; a side of 64, for instance, would
// give 8192, 2048 and 512 bytes. On false all the levels are empty.
bool ReadBumpFile(std::span<const std::uint8_t> file, zeBumpLevels& levels) {
    levels = {};
    if (file.size() < kBumpFileBytes) return false;
    std::size_t offset = 0;
    for (std::uint32_t level = 0; level < kBumpLevels; ++level) {
        const std::size_t bytes = static_cast<std::size_t>(kBumpSize >> level) * (kBumpSize >> level) * 2;
        levels[level] = file.subspan(offset, bytes);
        offset += bytes;
    }
    return true;
}

int CWater::LoadBumpFrames(IDevice* device) {
    File::zeFileManager* files = File::zeFileManager::GetInstance();
    for (int n = 0; n < kBumpFrameCount; ++n) {
        std::vector<std::uint8_t> bytes;
        const std::wstring path = L"Textures\\BumpData\\" + std::to_wstring(n) + L".bum";
        // A short file would leave texels unread: it counts as missing, like one that is absent.
        zeBumpLevels levels;
        if (files->ReadWholeFile(path, kMaxBumpFileBytes, bytes) != zeReadResult::Read ||
            !ReadBumpFile(bytes, levels)) {
            ShowEngineError(L"Bump File Not Found");
            // The frames loaded so far are kept, and 0 lets Init carry on with the grid and the
            // programs.
            return 0;
        }
        ITexture* texture = nullptr;
        if (const HRESULT hr =
                device->CreateTexture(kBumpSize, kBumpSize, kBumpLevels, 0, D3DFMT_V8U8, D3DPOOL_MANAGED, &texture);
            FAILED(hr))
            return hr;
        for (std::uint32_t level = 0; level < kBumpLevels; ++level) {
            const std::uint32_t side = kBumpSize >> level;
            LockedRect locked;
            if (const HRESULT hr = texture->LockRect(level, &locked, nullptr, 0); FAILED(hr)) {
                // The texture is not in m_BumpTextures yet, so Release would not find it.
                texture->Release();
                return hr;
            }
            // Copied row by row because the texture's pitch may be wider than the file's tightly
            // packed rows.
            for (std::uint32_t row = 0; row < side; ++row) {
                std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::size_t>(row) * locked.Pitch,
                            levels[level].data() + static_cast<std::size_t>(row) * side * 2, side * 2);
            }
            texture->UnlockRect(level);
        }
        // From here on the array owns the texture.
        m_BumpTextures[static_cast<std::size_t>(n)] = texture;
    }
    return 0;
}

int CWater::BuildGrid(IDevice* device, float aspect) {
    const zeWaterGrid grid = BuildWaterGrid(kWaterFieldOfView, aspect);
    // Draw takes its vertex and triangle counts from these two members, so they must describe the
    // same grid as the buffers.
    m_VertexCount = static_cast<std::int32_t>(grid.vertices.size());
    m_IndexCount = static_cast<std::int32_t>(grid.indices.size());
    const auto vertexBytes = static_cast<std::uint32_t>(grid.vertices.size() * sizeof(Vec3));
    const auto indexBytes = static_cast<std::uint32_t>(grid.indices.size() * sizeof(std::uint16_t));
    void* data = nullptr;
    if (const HRESULT hr =
            device->CreateVertexBuffer(vertexBytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &m_VertexBuffer);
        FAILED(hr))
        return hr;
    // An offset and size of 0 lock the whole buffer.
    if (const HRESULT hr = m_VertexBuffer->Lock(0, 0, &data, 0); FAILED(hr)) return hr;
    std::memcpy(data, grid.vertices.data(), vertexBytes);
    m_VertexBuffer->Unlock();
    if (const HRESULT hr =
            device->CreateIndexBuffer(indexBytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &m_IndexBuffer);
        FAILED(hr))
        return hr;
    if (const HRESULT hr = m_IndexBuffer->Lock(0, 0, &data, 0); FAILED(hr)) return hr;
    std::memcpy(data, grid.indices.data(), indexBytes);
    m_IndexBuffer->Unlock();
    return 0;
}

void CWater::UpdateFrame(const zeWaterData& settings, const Vec3& position, const Vec3& direction, float frameTime) {
    // The angle is measured from +z: looking along (0, 0, 1) gives 0 and along (1, 0, 0) gives -pi
    // / 2. It turns the bump displacement along with the camera.
    const float heading = std::atan2(direction.z, direction.x) - kPi / 2.0f;
    Mat4 turn;
    sys::math::MatrixRotationZ(&turn, heading);
    const auto uniform = [](float s) { return Scaling(s, s, s); };
    m_BumpMatrices[0] = Product(Product(uniform(settings.m_ReflectScale), turn), m_TextureScale);
    m_BumpMatrices[1] = Product(uniform(settings.m_RefractScale), turn);
    // The setting m_FresnelAmount acts as the scale of the third layer's matrix.
    m_BumpMatrices[2] = Product(uniform(settings.m_FresnelAmount), turn);

    s_BumpClock += frameTime * settings.m_BumpTimeScale;
    // Despite its name the setting is the length of one full cycle on the bump clock, so a larger
    // value makes the animation slower.
    const float cycle = settings.m_WaterSpeed;
    if (cycle > 0.0f) {
        // Drops the whole cycles and keeps the remainder: with a cycle of 2, a clock of 5 becomes
        // 1, which is half way through the frames.
        if (s_BumpClock >= cycle) s_BumpClock -= cycle * std::trunc(s_BumpClock / cycle);
        const float frame = std::trunc(s_BumpClock / (cycle / static_cast<float>(kBumpFrameCount)));
        // Rounding can land on kBumpFrameCount itself, and a negative clock gives a negative
        // frame; both are pulled back into range. The float is limited before the cast because
        // converting a value too large for an int is undefined.
        m_BumpFrame = std::isfinite(frame)
                          ? std::clamp(static_cast<int>(std::clamp(frame, -1.0f, 17.0f)), 0, kBumpFrameCount - 1)
                          : 0;
    } else {
        // A zero, negative or NaN cycle shows the first frame, while the clock runs on without
        // wrapping.
        m_BumpFrame = 0;
    }

    // The grid is built for an eye at height 1, so it is scaled by the camera's height: at 10 the
    // far row lies 2585.6 away. The lower limit keeps the scale positive when the camera is at or
    // below zero.
    const float s = std::max(position.y, 1e-10f);
    Mat4 yaw, place;
    sys::math::MatrixRotationY(&yaw, std::atan2(direction.x, direction.z));
    sys::math::MatrixTranslation(&place, position.x, settings.m_HeightLevel, position.z);
    // Scale first, then turn, then move: any other order would swing or stretch the offset to the
    // camera's position as well.
    const Mat4 world = Product(Product(Scaling(s, s, s), yaw), place);
    // Stored transposed, ready for SetDrawStates to upload as it is; the view-projection is
    // transposed there instead.
    sys::math::MatrixTranspose(&m_World, world);
}

// Expects channels from 0 to 255 and sets the alpha to full: (128, 64, 32) gives 0xFF804020.
std::uint32_t CWater::FogColour(const zeWaterData& settings) {
    const auto& c = settings.m_SurfaceFogColour;
    return 0xFF000000u | Channel(c[0]) << 16 | Channel(c[1]) << 8 | Channel(c[2]);
}

bool CWater::CanDraw(const zeWaterData& settings) const {
    // Without its programs, its Fresnel texture or its grid the surface is left out.
    return settings.m_Enabled != 0 && m_Fresnel && m_VertexShader && m_PixelShader && m_VertexBuffer && m_IndexBuffer &&
           m_Declaration;
}

// Returns 0 both for a finished draw and for a surface that was left out; only a failed draw call
// gives a negative value.
int CWater::Draw(IDevice* device, const zeWaterData& settings, const zeWaterDrawInputs& inputs) {
    if (!device || !CanDraw(settings)) return 0;
    SetDrawStates(device, settings, inputs);
    const HRESULT drawn =
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<std::uint32_t>(m_VertexCount), 0,
                                     static_cast<std::uint32_t>(m_IndexCount / 3));
    // Runs before the result is looked at, so a failed draw puts the states back too.
    RestoreStates(device);
    return FAILED(drawn) ? drawn : 0;
}

void CWater::SetDrawStates(IDevice* device, const zeWaterData& settings, const zeWaterDrawInputs& inputs) {
    // Any value other than 1 points the sun straight up. Both vectors are of about unit length.
    const Vec3 sun = settings.m_ReflectSun == 1 ? Vec3{-0.3f, 0.56f, 0.77f} : Vec3{0.0f, 1.0f, 0.0f};
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_SPECULARENABLE, 1);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRS_FOGENABLE, 1);
    device->SetRenderState(D3DRS_FOGCOLOR, FogColour(settings));
    // The program works out its own fog factor (from its fog-range register); a linear range of
    // 0 to 1 hands that factor to the blend unchanged, whatever range was left on the device.
    device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
    device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
    device->SetRenderState(D3DRS_FOGSTART, Bits(0.0f));
    device->SetRenderState(D3DRS_FOGEND, Bits(1.0f));

    // Stage 0 holds the bump map, which repeats over the surface. The three images on stages 1 to
    // 3 are clamped, so a displaced coordinate beyond the border takes the edge texel and not one
    // from the far side.
    device->SetTexture(0, m_BumpTextures[static_cast<std::size_t>(m_BumpFrame)]);
    SetAddress(device, 0, D3DTADDRESS_WRAP);
    SetLinear(device, 0);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAXANISOTROPY, 4);
    const struct {
        ITexture* texture;
        float sign;
    } layers[3] = {{inputs.reflection, 1.0f}, {inputs.refraction, -1.0f}, {m_Fresnel, 1.0f}};
    const std::uint32_t registers[3] = {kRegWaterBumpReflection, kRegWaterBumpRefraction, kRegWaterBumpFresnel};
    for (std::uint32_t i = 0; i < 3; ++i) {
        device->SetTexture(i + 1, layers[i].texture);
        SetAddress(device, i + 1, D3DTADDRESS_CLAMP);
        SetLinear(device, i + 1);
        // Layer i sits on stage i + 1, so the order of layers, registers and m_BumpMatrices has to
        // stay the same.
        SetBumpStage(device, i + 1, registers[i], m_BumpMatrices[i], layers[i].sign);
    }

    device->SetVertexDeclaration(m_Declaration);
    device->SetVertexShader(m_VertexShader);
    Mat4 viewProjection;
    sys::math::MatrixTranspose(&viewProjection, inputs.viewProjection);
    device->SetVertexShaderConstantF(kRegWaterViewProjection, &viewProjection.m[0][0], 4);
    device->SetVertexShaderConstantF(kRegWaterWorld, &m_World.m[0][0], 4);
    const Vec3& eye = inputs.cameraPosition;
    const float constants[][4] = {
        {1.0f, -1.0f, -1.0f, 0.5f},
        {settings.m_WaterScale, settings.m_WaterScaleMore[0], settings.m_WaterScaleMore[1], 1.0f},
        {eye.x, eye.y, eye.z, 0.5f},
        {-0.0011160715f, 1.1428572f, 0.0f, 0.0f},
    };
    device->SetVertexShaderConstantF(kRegWaterSigns, constants[0], 1);
    device->SetVertexShaderConstantF(kRegWaterScale, constants[1], 1);
    device->SetVertexShaderConstantF(kRegWaterCamera, constants[2], 1);
    device->SetVertexShaderConstantF(kRegWaterFogRange, constants[3], 1);
    // Moves the sun's components from -1..1 into 0..1, with x reversed and z in second place. The
    // upright sun (0, 1, 0) gives 0.5, 0.5, 1, and a brightness of 0.3 gives 0.497 in the last
    // place.
    const float sunTexture[4] = {0.5f - sun.x / 2.0f, 0.5f + sun.z / 2.0f, 0.5f + sun.y / 2.0f,
                                 settings.m_SunBrightness / 0.3f * 0.497f};
    const float sunDirection[4] = {sun.x, sun.y, sun.z, 32.0f};
    device->SetVertexShaderConstantF(kRegWaterSunTexture, sunTexture, 1);
    device->SetVertexShaderConstantF(kRegWaterSun, sunDirection, 1);

    device->SetPixelShader(m_PixelShader);
    // The stride has to match the declaration made in Init, whose only element is a three-float
    // position.
    device->SetStreamSource(0, m_VertexBuffer, 0, sizeof(Vec3));
    device->SetIndices(m_IndexBuffer);
}

// Writes fixed values, not the ones found before the draw. Stage 0 needs no change because it was
// already set to wrap.
void CWater::RestoreStates(IDevice* device) {
    for (std::uint32_t stage = 1; stage <= 3; ++stage) SetAddress(device, stage, D3DTADDRESS_WRAP);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    device->SetRenderState(D3DRS_FOGENABLE, 0);
    device->SetRenderState(D3DRS_SPECULARENABLE, 0);
}

}  // namespace Zelta::Water
