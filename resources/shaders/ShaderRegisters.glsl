// The shared header of every program of ours. The device compiles, in this order:
//   #version 450 core, "#define ZELTA_VERTEX_SHADER" or "#define ZELTA_PIXEL_SHADER", this file,
//   the program's own text (which carries no #version line).
//
// Constant registers as the design numbers them (vertex c0..c511, pixel c0..c223), integer and
// bool registers (zVertexInt, zVertexBool, zPixelInt, zPixelBool: read .x of the bool ones);
// matrices arrive as given, one row per register: p * M is zRowTransform(p, first), and a
// transposed upload reads with zDot4.
//
// Vertex inputs sit on fixed slots (location): 0 POSITION / POSITIONT, 1 BLENDWEIGHT, 2 NORMAL,
// 3 COLOR0, 4 COLOR1, 5 BLENDINDICES, 6 TANGENT, 7 BINORMAL, 8..15 TEXCOORD0..7; POSITION1 shares
// slot 15 with TEXCOORD7 (a declaration may use only one of them).
// Texture stage N is sampler binding N. A vertex shader that feeds the fixed-function pixel stage
// writes the diffuse colour at location 0 and texture coordinate 0 at location 1.
//
// A vertex shader ends with zEmit(clipPosition) (Direct3D pixel centres, clip plane 0, fog depth);
// a pixel shader writes zFinish(colour) (fog and the alpha test) to its output.
//
// Between programs of ours, texture coordinate N travels at location 1 + N (so coordinate 0 sits
// where the fixed-function pixel stage reads it). The constant registers that several programs
// share have names below; matrices are given by their first register.
#ifndef ZELTA_SHADER_REGISTERS
#define ZELTA_SHADER_REGISTERS

layout(std140, binding = 2) uniform ZeltaDeviceState {
    vec4 zPixelOffset;   // xy: clip-space shift per unit w that moves pixel centres to integers;
                         // z: the step GL snaps window positions to, in pixels
    vec4 zViewport;      // x, y, width, height in pixels from the top-left corner
    vec4 zDepthRange;    // MinZ, MaxZ
    vec4 zAlphaTest;     // enabled, compare function (1..8), reference 0..1
    vec4 zFog;           // enabled, mode (0 none = linear, 1 exp, 2 exp2, 3 linear), start, end
    vec4 zFogDensity;    // density
    vec4 zFogColor;
    vec4 zClipPlane;     // plane 0: clip space for shaders, world space for the fallback
    vec4 zClipEnabled;   // x: plane 0 enabled
    layout(row_major) mat4 zWorld;
    layout(row_major) mat4 zView;
    layout(row_major) mat4 zProjection;
    vec4 zFixedFlags;    // pre-transformed, has diffuse, has texture, unused
    vec4 zTextureFactor;
    ivec4 zStageColor;   // colour operation, argument 1, argument 2
    ivec4 zStageAlpha;   // alpha operation, argument 1, argument 2
};

layout(std140, binding = 3) uniform ZeltaIntBoolRegisters {
    ivec4 zVertexInt[16];
    ivec4 zPixelInt[16];
    ivec4 zVertexBool[16];
    ivec4 zPixelBool[16];
};

#ifdef ZELTA_VERTEX_SHADER
layout(std140, binding = 0) uniform VertexRegisters { vec4 vc[512]; };

#define zZero vc[0]               // (0, 0, 0, 0)
#define zConstants vc[1]          // (1.0, 0.5, 0.99, 0.005)
#define zLightDirection vc[2]
#define zTextureColour vc[3]      // the colour of the texture on stage 0
#define zAmbientColour vc[4]
#define zFogRange vc[5]
#define Z_VIEW_PROJECTION 8       // c8..c11, transposed
#define Z_VIEW 12                 // c12..c15, transposed
#define Z_BOX_EXTENT 16           // c16..c19: a bounding box's scaling, transposed
#define zTexScroll vc[16]         // water-fall and mist texture-coordinate scroll
#define zMistArea vc[17]          // mist area corner (x, y) and reciprocal extents
#define Z_WORLD 36                // c36..c39: the drawn object's world matrix, transposed
#define zLightMapQuad0 vc[36]
#define zLightMapQuad1 vc[66]
#define Z_SHADOW_MATRIX 96        // c96..c99, transposed
#define Z_STATIC_SHADOW_MATRIX 120  // c120..c123, transposed
#define Z_LIGHT_MAP_MATRIX 143    // c143..c146, transposed

out gl_PerVertex {
    vec4 gl_Position;
    float gl_PointSize;
    float gl_ClipDistance[1];
};
layout(location = 15) out float zFogDepth;

vec4 zRowTransform(vec4 p, int first) {
    return p.x * vc[first] + p.y * vc[first + 1] + p.z * vc[first + 2] + p.w * vc[first + 3];
}
vec4 zDot4(vec4 p, int first) {
    return vec4(dot(p, vc[first]), dot(p, vc[first + 1]), dot(p, vc[first + 2]), dot(p, vc[first + 3]));
}
// Puts Direct3D's pixel centres (at integers) on GL's. A pixel whose centre lies on a
// horizontal edge belongs to the shape below the edge in Direct3D, in GL to the one above it on
// screen (GL breaks ties in its own upward y): a vertex on a row of centres moves one snapping
// step up, which turns such ties into clear cases that fall the Direct3D way. A vertex on a
// column of centres moves one step left as well, so that ties on slanted edges still go by the
// left-edge rule both share. Vertices off the centres stay where they are, and so does what they
// interpolate.
vec4 zPixelCentres(vec4 clip) {
    vec2 shift = zPixelOffset.xy;
    if (clip.w > 0.0) {
        vec2 screen = (clip.xy / clip.w * vec2(1.0, -1.0) + 1.0) * 0.5 * zViewport.zw;
        bvec2 onCentres = lessThan(abs(screen - round(screen)), vec2(0.5 * zPixelOffset.z));
        shift += mix(vec2(0.0), vec2(-2.0, 2.0) * zPixelOffset.z / zViewport.zw, onCentres);
    }
    return vec4(clip.xy + shift * clip.w, clip.zw);
}
void zEmitWithFog(vec4 clip, float fogDepth) {
    gl_ClipDistance[0] = zClipEnabled.x > 0.5 ? dot(clip, zClipPlane) : 1.0;
    gl_Position = zPixelCentres(clip);
    zFogDepth = fogDepth;
}
void zEmit(vec4 clip) { zEmitWithFog(clip, clip.w); }
#endif

#ifdef ZELTA_PIXEL_SHADER
layout(std140, binding = 1) uniform PixelRegisters { vec4 pc[224]; };

#define zBoxColour pc[0]          // bounding-box colour
#define g_v4Options pc[4]         // w non-zero: the object map's second class of objects
#define zFade1 pc[5]              // cross-fade weights in w
#define zFade2 pc[6]
#define zFade3 pc[7]
#define zMaterialColour pc[33]    // a material's colour 1

layout(location = 15) in float zFogDepth;

bool zAlphaPasses(float a) {
    int f = int(zAlphaTest.y);
    float r = zAlphaTest.z;
    // Compare in 8-bit steps as the reference is stored.
    a = floor(a * 255.0 + 0.5) / 255.0;
    if (f == 1) return false;
    if (f == 2) return a < r;
    if (f == 3) return a == r;
    if (f == 4) return a <= r;
    if (f == 5) return a > r;
    if (f == 6) return a != r;
    if (f == 7) return a >= r;
    return true;
}
vec4 zFinish(vec4 color) {
    if (zAlphaTest.x > 0.5 && !zAlphaPasses(color.a)) discard;
    if (zFog.x > 0.5) {
        float d = abs(zFogDepth), f;
        int mode = int(zFog.y);
        if (mode == 1) f = exp(-d * zFogDensity.x);
        else if (mode == 2) f = exp(-(d * zFogDensity.x) * (d * zFogDensity.x));
        else f = zFog.w != zFog.z ? (zFog.w - d) / (zFog.w - zFog.z) : 1.0;
        color.rgb = mix(zFogColor.rgb, color.rgb, clamp(f, 0.0, 1.0));
    }
    return color;
}
#endif

#endif
