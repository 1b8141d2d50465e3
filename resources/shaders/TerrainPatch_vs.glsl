// "Terrain Vertex Shader" (and, built with ZELTA_TERRAIN_BRUSH, "Terrain Vertex Shader 3", which
// also places the point in the brush rectangle through c124). One patch of the terrain: stream 0
// is the shared grid (grid steps x and z inside the patch, the edge code; detail and whole-map
// coordinates), stream 1 the patch's own heights at levels 0 to 3 and its normal. The edge code
// picks which of the five level vectors (own, row 0, column 16, row 16, column 0) gives the height,
// so that an edge takes its coarser neighbour's level.
layout(location = 0) in vec3 aGrid;
layout(location = 2) in vec3 aNormal;
layout(location = 9) in vec2 aMap;
layout(location = 15) in vec4 aHeights;
layout(location = 1) out vec4 vMap;        // whole map in xy, detail (four repeats) in zw
layout(location = 2) out vec4 vWorld;      // world position
layout(location = 3) out vec4 vNormal;
layout(location = 4) out vec4 vTangent;
layout(location = 5) out vec4 vLight;      // the direction towards the sun
layout(location = 6) out vec4 vLightClip;  // the point in the light's clip space (shadow map)
layout(location = 7) out vec4 vTiles;      // grass, dirt and cliff tiling of the whole map
layout(location = 8) out vec4 vLightMap;   // light-map coordinates in xy, cliff tiling in zw
#ifdef ZELTA_TERRAIN_BRUSH
layout(location = 9) out vec4 vBrush;      // the brush rectangle as 0..1 in xy
#endif
// The modulating maps' averages (their smallest mip level), the same for every point of a patch:
// read once a vertex here rather than once a pixel, nine reads fewer for each pixel.
layout(binding = 1) uniform sampler2D GrassBumpMap;
layout(binding = 2) uniform sampler2D GrassDiffuseMap_MixIn;
layout(binding = 3) uniform sampler2D GrassDiffuseMap_MixIn2;
layout(binding = 5) uniform sampler2D DirtBumpMap;
layout(binding = 6) uniform sampler2D DirtDiffuseMap_MixIn;
layout(binding = 7) uniform sampler2D DirtDiffuseMap_MixIn2;
layout(binding = 9) uniform sampler2D CliffBumpMap;
layout(binding = 10) uniform sampler2D ColorMask;
layout(binding = 11) uniform sampler2D Mask_Detail;
layout(location = 16) flat out vec3 vAverageGrassMixIn;
layout(location = 17) flat out vec3 vAverageGrassMixIn2;
layout(location = 18) flat out vec3 vAverageDirtMixIn;
layout(location = 19) flat out vec3 vAverageDirtMixIn2;
layout(location = 20) flat out vec3 vAverageColorMask;
layout(location = 21) flat out vec3 vAverageDetailMask;
layout(location = 22) flat out vec3 vAverageGrassBump;
layout(location = 23) flat out vec3 vAverageDirtBump;
layout(location = 24) flat out vec3 vAverageCliffBump;

vec3 Average(sampler2D map) { return textureLod(map, vec2(0.5), float(textureQueryLevels(map) - 1)).rgb; }

void main() {
    int edge = clamp(int(aGrid.z + 0.5), 0, 4);
    float from = dot(aHeights, vc[Z_TERRAIN_LEVEL_FROM + edge]);
    float to = dot(aHeights, vc[Z_TERRAIN_LEVEL_TO + edge]);
    vec4 local = vec4(aGrid.x, mix(from, to, vc[Z_TERRAIN_LEVEL_BLEND + edge].x), aGrid.y, 1.0);
    vec4 world = zDot4(local, Z_TERRAIN_WORLD);
    vec4 view = zDot4(local, Z_TERRAIN_WORLD_VIEW);
    vec2 map = zDot4(vec4(aMap, 0.0, 1.0), Z_TERRAIN_TEX_TRANSFORM).xy;
    vMap = vec4(map, map * 4.0);
    vWorld = vec4(world.xyz, 1.0);
    vNormal = vec4(normalize(aNormal + vec3(0.0, 1e-6, 0.0)), 0.0);
    vTangent = vec4(zTerrainTangent.xyz, 0.0);
    vLight = vec4(-normalize(zLightDirection.xyz + vec3(0.0, 1e-6, 0.0)), 0.0);
    vLightClip = zDot4(view, Z_TERRAIN_VIEW_TO_LIGHT);
    vTiles = vec4(map * zTerrainTexScale.x, map * zTerrainTexScale.y);
    // The light map is painted with +z at its top row.
    vec4 lightMap = zDot4(world, Z_LIGHT_MAP_MATRIX);
    vLightMap = vec4(lightMap.x, 1.0 - lightMap.z, map * zTerrainTexScale.z);
#ifdef ZELTA_TERRAIN_BRUSH
    vBrush = vec4(zDot4(world, Z_TERRAIN_WORLD_TO_BRUSH).xz, 0.0, 1.0);
#endif
    vAverageGrassMixIn = Average(GrassDiffuseMap_MixIn);
    vAverageGrassMixIn2 = Average(GrassDiffuseMap_MixIn2);
    vAverageDirtMixIn = Average(DirtDiffuseMap_MixIn);
    vAverageDirtMixIn2 = Average(DirtDiffuseMap_MixIn2);
    vAverageColorMask = Average(ColorMask);
    vAverageDetailMask = Average(Mask_Detail);
    vAverageGrassBump = Average(GrassBumpMap);
    vAverageDirtBump = Average(DirtBumpMap);
    vAverageCliffBump = Average(CliffBumpMap);
    zEmit(zDot4(local, Z_TERRAIN_WORLD_VIEW_PROJECTION));
}
