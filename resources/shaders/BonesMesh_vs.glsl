// "Bones Vertex Shader": skins the 84-byte vertex with up to three bones of the batch palette
// (c32 on, four transposed rows per bone; the vertex's bone indices count into it), places it
// with the drawn element's world matrix (c24..c27, transposed; the palette holds one element's
// bones, so one element is drawn per call and the batch tag w is not read), projects it with
// c8..c11 and lights it with the light direction and ambient colour.

layout(location = 0) in vec4 vPosition;
layout(location = 2) in vec3 vNormal;
layout(location = 8) in vec2 vTexCoord0;
layout(location = 5) in vec3 vBlendIndices;
layout(location = 1) in vec3 vBlendWeights;
layout(location = 0) out vec4 oColor;
layout(location = 1) out vec4 oTexCoord0;

void main() {
    vec4 p = vec4(vPosition.xyz, 1.0);
    vec4 n = vec4(vNormal, 0.0);
    vec4 skinned = vec4(0.0);
    vec4 skinnedNormal = vec4(0.0);
    for (int k = 0; k < 3; ++k) {
        float w = vBlendWeights[k];
        if (w == 0.0) continue;
        int bone = Z_BONES_PALETTE + 4 * int(vBlendIndices[k] + 0.5);
        skinned += w * zDot4(p, bone);
        skinnedNormal += w * zDot4(n, bone);
    }
    skinned.w = 1.0;
    int world = Z_BONES_BATCH_WORLD;
    vec4 worldPosition = zDot4(skinned, world);
    vec3 worldNormal = normalize(zDot4(vec4(skinnedNormal.xyz, 0.0), world).xyz + vec3(1e-20));
    float lit = max(dot(worldNormal, -zLightDirection.xyz), 0.0);
    oColor = vec4(clamp(zAmbientColour.rgb + vec3(lit), 0.0, 1.0), 1.0);
    oTexCoord0 = vec4(vTexCoord0, 0.0, 1.0);
    zEmit(zDot4(worldPosition, Z_VIEW_PROJECTION));
}
