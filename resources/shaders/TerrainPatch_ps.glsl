// "Terrain Pixel Shader" (and, built with ZELTA_TERRAIN_BRUSH, "Terrain Pixel Shader 3", which
// also tints the brush rectangle, the stronger where the brush image on sampler 14 is bright).
// Grass, dirt and cliff are blended by the slope (c4: cosines of the grass, dirt and cliff angles)
// and by the height (c5: dirt from y, cliff from z); each diffuse map is modulated by its two
// mix-in maps, the whole by the colour mask and the detail mask; the sun's light wraps (c3: scale
// x, offset y) around the normal bent by the bump maps, is shadowed by the shadow map and joined by
// the light map; fog last. Mix-ins, masks and bumps act by how they vary around their own average
// (their smallest mip level): a map of one flat colour, whatever the colour, leaves the ground as
// its diffuse map and its normal show it, so modulating maps never tint nor brighten the ground
// as a whole, and the ground itself is never lighter than white before it is lit.
layout(binding = 0) uniform sampler2D GrassDiffuseMap;
layout(binding = 1) uniform sampler2D GrassBumpMap;
layout(binding = 2) uniform sampler2D GrassDiffuseMap_MixIn;
layout(binding = 3) uniform sampler2D GrassDiffuseMap_MixIn2;
layout(binding = 4) uniform sampler2D DirtDiffuseMap;
layout(binding = 5) uniform sampler2D DirtBumpMap;
layout(binding = 6) uniform sampler2D DirtDiffuseMap_MixIn;
layout(binding = 7) uniform sampler2D DirtDiffuseMap_MixIn2;
layout(binding = 8) uniform sampler2D CliffDiffuseMap;
layout(binding = 9) uniform sampler2D CliffBumpMap;
layout(binding = 10) uniform sampler2D ColorMask;
layout(binding = 11) uniform sampler2D Mask_Detail;
layout(binding = 12) uniform sampler2D LightMap;
layout(binding = 13) uniform sampler2D shadowMap;
#ifdef ZELTA_TERRAIN_BRUSH
layout(binding = 14) uniform sampler2D HeightMap;
#endif
layout(location = 1) in vec4 vMap;
layout(location = 2) in vec4 vWorld;
layout(location = 3) in vec4 vNormal;
layout(location = 4) in vec4 vTangent;
layout(location = 5) in vec4 vLight;
layout(location = 6) in vec4 vLightClip;
layout(location = 7) in vec4 vTiles;
layout(location = 8) in vec4 vLightMap;
#ifdef ZELTA_TERRAIN_BRUSH
layout(location = 9) in vec4 vBrush;
#endif
layout(location = 16) flat in vec3 vAverageGrassMixIn;  // the maps' averages, from the vertex program
layout(location = 17) flat in vec3 vAverageGrassMixIn2;
layout(location = 18) flat in vec3 vAverageDirtMixIn;
layout(location = 19) flat in vec3 vAverageDirtMixIn2;
layout(location = 20) flat in vec3 vAverageColorMask;
layout(location = 21) flat in vec3 vAverageDetailMask;
layout(location = 22) flat in vec3 vAverageGrassBump;
layout(location = 23) flat in vec3 vAverageDirtBump;
layout(location = 24) flat in vec3 vAverageCliffBump;
layout(location = 0) out vec4 oColor;

// 0 at `from` (the flatter or lower side), 1 at `to` and beyond.
float Towards(float value, float from, float to) {
    float span = to - from;
    return abs(span) < 1e-4 ? step(to, value) : clamp((value - from) / span, 0.0, 1.0);
}

// 1 where the map shows its average colour.
vec3 Variation(sampler2D map, vec2 uv, vec3 average) {
    return texture(map, uv).rgb / max(average, vec3(1.0 / 255.0));
}

// The bump's tilt in the ground's plane, about the map's average tilt.
vec3 Tilt(sampler2D map, vec2 uv, vec3 average) { return (texture(map, uv).xyz - average) * 2.0; }

void main() {
    vec2 grassUV = vTiles.xy, dirtUV = vTiles.zw, cliffUV = vLightMap.zw;
    vec3 grass = texture(GrassDiffuseMap, grassUV).rgb * Variation(GrassDiffuseMap_MixIn, dirtUV, vAverageGrassMixIn) *
                 Variation(GrassDiffuseMap_MixIn2, vMap.zw, vAverageGrassMixIn2);
    vec3 dirt = texture(DirtDiffuseMap, dirtUV).rgb * Variation(DirtDiffuseMap_MixIn, grassUV, vAverageDirtMixIn) *
                Variation(DirtDiffuseMap_MixIn2, vMap.zw, vAverageDirtMixIn2);
    vec3 cliff = texture(CliffDiffuseMap, cliffUV).rgb;

    vec3 n = normalize(vNormal.xyz);
    float cosine = n.y;
    float toDirt = max(Towards(-cosine, -zTerrainSlopes.x, -zTerrainSlopes.y), step(zTerrainHeights.y, vWorld.y));
    float toCliff = max(Towards(-cosine, -zTerrainSlopes.y, -zTerrainSlopes.z), step(zTerrainHeights.z, vWorld.y));
    vec3 colour = mix(mix(grass, dirt, toDirt), cliff, toCliff);
    colour = min(colour * Variation(ColorMask, vMap.xy, vAverageColorMask) *
                     Variation(Mask_Detail, vMap.zw, vAverageDetailMask),
                 vec3(1.0));

    // The bump maps bend the normal in the ground's plane.
    vec3 bump = mix(mix(Tilt(GrassBumpMap, grassUV, vAverageGrassBump), Tilt(DirtBumpMap, dirtUV, vAverageDirtBump),
                        toDirt),
                    Tilt(CliffBumpMap, cliffUV, vAverageCliffBump), toCliff);
    vec3 t = normalize(vTangent.xyz - n * dot(vTangent.xyz, n) + vec3(1e-6, 0.0, 0.0));
    vec3 b = cross(n, t);
    vec3 bent = normalize(n + 0.5 * (bump.x * t + bump.y * b));
    float sun = clamp(dot(bent, vLight.xyz) * zTerrainLighting.x + zTerrainLighting.y, 0.0, 1.0);
    sun *= zShadowLit(shadowMap, vLightClip);
    vec3 lit = zAmbientColour.rgb + zLightColour.rgb * sun + texture(LightMap, vLightMap.xy).rgb;
    colour *= lit;
#ifdef ZELTA_TERRAIN_BRUSH
    vec2 brush = vBrush.xy;
    if (all(greaterThanEqual(brush, vec2(0.0))) && all(lessThanEqual(brush, vec2(1.0))))
        colour = mix(colour, vec3(1.0, 0.25, 0.0), 0.25 + 0.5 * texture(HeightMap, brush).r);
#endif
    oColor = zSceneFinish(vec4(colour, 1.0));
}
