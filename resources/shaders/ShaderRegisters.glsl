// The constant-register files shared by every program of ours: float4 registers as the design
// numbers them (vertex c0..c511, pixel c0..c223), uploaded by the device as uniform blocks.
// Programs include this file and read the registers by index or by the names below.
#ifndef ZELTA_SHADER_REGISTERS
#define ZELTA_SHADER_REGISTERS

#ifdef ZELTA_VERTEX_SHADER
layout(std140, binding = 0) uniform VertexRegisters { vec4 vc[512]; };
#endif
#ifdef ZELTA_PIXEL_SHADER
layout(std140, binding = 1) uniform PixelRegisters { vec4 pc[224]; };
#endif

#endif
