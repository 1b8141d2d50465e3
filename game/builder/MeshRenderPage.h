#pragma once
// What the mesh pane's "Render" page does to the records, without a window: the render passes of
// the current scene's selected description, the current pass's shader preset, textures, blending,
// alpha test and colours. The page's view shows what these return and passes the user's input in;
// each operation does nothing (false) without a scene, a selected description or a current pass.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/project/MeshDesc.h"

struct ShaderPresetTable;

inline constexpr const wchar_t* kAddRenderPassEntry = L"<Add Render Pass>";
inline constexpr const wchar_t* kNoTextureEntry = L"No Texture";
inline constexpr std::int32_t kMaxAlphaThreshold = 100;

// The program's shader presets.
const ShaderPresetTable& RenderPagePresets();
// The shader presets' kind code of a description kind (kind - 2).
std::int32_t ShaderKindCode(std::int32_t kind);

// The selected description's current pass; null when there is none (also for a current pass index
// outside the passes).
Zelta::MeshDesc::RenderPass* RenderPageCurrentPass();
// Pass and shader choices are offered only for descriptions whose pass source is -1.
bool OffersPassChoice(const Zelta::MeshDesc& desc);

// "       ---  Pass n  ---" for each pass, then "<Add Render Pass>".
std::vector<std::wstring> PassListEntries(const Zelta::MeshDesc& desc);
// The names of the presets of the description's kind, in slot order.
std::vector<std::wstring> ShaderPresetNames(std::int32_t kind);
// The blend factors in value order (entry i is value i + 1).
const std::array<const wchar_t*, 13>& BlendNames();
// Each scene texture's file name, then "No Texture".
std::vector<std::wstring> TextureListEntries();

// Choosing entry n of the pass list. An existing pass becomes current; the entry after the passes
// appends a pass (preset 0 of the kind, no textures, blending and alpha test off) and rebuilds,
// unless the description holds ten. True when the page is to refresh.
bool SelectRenderPass(std::int32_t n);
// Choosing preset `preset` for the current pass index p: every selected description with more than
// p passes takes it (textures past the preset's count cleared) and is rebuilt, in list order. A
// description whose pass p already has it ends the choice at once (false: no refresh).
bool ChooseShaderPreset(std::int32_t preset);
// The four texture lists' selections (-1 none: the slot keeps its texture); the position after
// the scene's textures is "No Texture". Slots past the pass's texture count are left. The engine
// material "<description name> Material" is deleted so that it is built again with the new
// textures, then the description is rebuilt.
bool SetPassTextures(const std::array<std::int32_t, 4>& selections);
// The blend lists' selections (-1 none: the value stays); rebuilds.
bool SetPassBlend(std::int32_t source, std::int32_t destination);
// "Enable Blend" and "Alpha Test"; rebuilds.
bool SetPassSwitches(bool blend, bool alphaTest);
// The threshold, clamped to 0 .. 100; rebuilds.
bool SetAlphaThreshold(std::int64_t value);
// The threshold an up-down click gives (value - delta, clamped to 0 .. 100); -1 without a pass.
std::int32_t StepAlphaThreshold(std::int32_t delta);
// Colour 0, 1 or 2 of the current pass from the colour dialog (starting from black): red, green
// and blue / 255, alpha kept. Nothing is rebuilt: the engine takes it at the next rebuild. False
// when cancelled.
bool PickPassColour(std::int32_t colour);
