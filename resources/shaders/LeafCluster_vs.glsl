// "Vegetation Billboard Vertex Shader": tree leaves. Each quad's centre (w: the instance slot) is
// placed under the instance matrix of its slot, then its corner offset (location 13) spreads it
// along the camera's right and up axes (zVegetationRight, zVegetationUp) scaled by the leaf scale
// in zShaderValues.xy. A leaf with a fade distance (texture coordinate z above 0) fades out over
// the last quarter of it.
layout(location = 0) in vec4 aPosition;
layout(location = 15) in vec4 aShade;
layout(location = 8) in vec4 aTexCoord0;
layout(location = 13) in vec2 aCorner;
layout(location = 0) out vec4 vColour;
layout(location = 1) out vec4 vTexCoord0;
layout(location = 6) out vec4 vLight;

void main() {
    int slot = clamp(int(aPosition.w + 0.5), 0, 13);
    vec4 centre = zDot4(vec4(aPosition.xyz, 1.0), Z_VEGETATION_INSTANCES + 4 * slot);
    vec3 p = centre.xyz + zVegetationRight.xyz * aCorner.x * zShaderValues.x +
             zVegetationUp.xyz * aCorner.y * zShaderValues.y;
    vec4 world = vec4(p, 1.0);
    vec4 clip = zDot4(world, Z_VIEW_PROJECTION);
    float fade = 1.0;
    if (aTexCoord0.z > 0.0) fade = clamp((aTexCoord0.z - clip.w) / (0.25 * aTexCoord0.z), 0.0, 1.0);
    vColour = vec4(1.0, 1.0, 1.0, fade);
    vTexCoord0 = vec4(aTexCoord0.xy, 0.0, 1.0);
    vLight = vec4(aShade.x, 0.0, 0.0, 0.0);
    zEmit(clip);
}
