#pragma once
// The shader constant registers by name, from the one table resources/shaders/ShaderRegisters.inc
// that also names them for the programs: kRegName is a row's first register, kRegNameCount how
// many registers it spans. Code passes these to Set(Vertex|Pixel)ShaderConstant*, never a number.
#include <cstdint>

namespace Zelta {

inline constexpr std::uint32_t kVertexRegisterCount = 512;
inline constexpr std::uint32_t kPixelRegisterCount = 224;

#define VS_REGISTER(name, first, count, glsl)                 \
    inline constexpr std::uint32_t kReg##name = first;        \
    inline constexpr std::uint32_t kReg##name##Count = count; \
    static_assert(count > 0 && first + count <= kVertexRegisterCount, "vertex register row " #name " is past c511");
#define PS_REGISTER(name, first, count, glsl)                 \
    inline constexpr std::uint32_t kReg##name = first;        \
    inline constexpr std::uint32_t kReg##name##Count = count; \
    static_assert(count > 0 && first + count <= kPixelRegisterCount, "pixel register row " #name " is past c223");
#include "resources/shaders/ShaderRegisters.inc"
#undef VS_REGISTER
#undef PS_REGISTER

}  // namespace Zelta
