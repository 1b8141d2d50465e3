// "Bones Shadow Vertex Shader": skins as the bones vertex shader does and projects with the
// shadow matrix (c28..c31, transposed); depth and w go to texture coordinate 0 for the shadow
// pixel shader.

layout(location = 0) in vec4 vPosition;
layout(location = 5) in vec3 vBlendIndices;
layout(location = 1) in vec3 vBlendWeights;
layout(location = 1) out vec4 oTexCoord0;

void main() {
    vec4 p = vec4(vPosition.xyz, 1.0);
    vec4 skinned = vec4(0.0);
    for (int k = 0; k < 3; ++k) {
        float w = vBlendWeights[k];
        if (w == 0.0) continue;
        skinned += w * zDot4(p, Z_BONES_PALETTE + 4 * int(vBlendIndices[k] + 0.5));
    }
    skinned.w = 1.0;
    vec4 worldPosition = zDot4(skinned, Z_BONES_BATCH_WORLD);
    vec4 clip = zDot4(worldPosition, Z_BONES_SHADOW_MATRIX);
    oTexCoord0 = vec4(clip.z, clip.w, 0.0, 1.0);
    zEmit(clip);
}
