#pragma once
// The text format of our effect files.
//
//   // comments run to the end of the line; /* block comments */ too
//
//   // Parameters: type, name, optional array size, bindings, optional initial value.
//   float4x4 WorldViewProj : vs(c0);
//   float4   SampleOffsets[16] : ps(c0);
//   float    Exposure : vs(c20), ps(c16) = 0.5;
//   float3   Tint : ps(c17) = { 1, 0.5, 0.25 };
//   int      Passes : ps(i0) = 3;
//   bool     UseBloom : ps(b0) = true;
//   texture  SceneTexture : sampler(0);
//
//   technique DownScale {
//       pass P0 {
//           VertexShader = "HDR\\Quad.vert";     // a program name our shader table resolves
//           PixelShader  = "HDR\\DownScale.frag";  // or null for none
//           ZEnable = false;
//           CullMode = None;
//           SrcBlend = SrcAlpha;
//           Sampler[0].MinFilter = Point;
//           Sampler[0].AddressU = Clamp;
//           Texture[1] = SceneTexture;           // a texture parameter on another stage
//       }
//   }
//
// Types: float, float2..float4, floatRxC (R, C in 1..4), int, int2..int4, bool, texture.
// Bindings: vs(cN) / ps(cN) float4 registers, vs(iN) / ps(iN) int4 registers, vs(bN) / ps(bN)
// bool registers, sampler(N) texture stages; a parameter may bind to several. A matrix takes
// one register per row, an array one per row of each element. Values of render and sampler
// states are numbers, true/false, or the names of their enumerations (SrcAlpha, CCW, Linear...);
// float states (FogStart, DepthBias...) take floats. Names are case-sensitive except state and
// enumeration names.
#include <string>
#include <string_view>

#include "sys/gfx/EffectDescription.h"

namespace sys::gfx {

class EffectParser {
public:
    // Limits on what a file may declare.
    static constexpr std::uint32_t kMaxParameters = 1024;
    static constexpr std::uint32_t kMaxArrayElements = 1024;
    static constexpr std::uint32_t kMaxTechniques = 256;
    static constexpr std::uint32_t kMaxPasses = 64;

    // On failure `error` is "line N: what is wrong".
    static bool Parse(std::string_view text, EffectDescription& out, std::wstring* error = nullptr);
};

}  // namespace sys::gfx
