// "Vegetation Billboard Shadow Vertex Shader": tree leaves in the shadow-map pass, placed as the
// leaf program places them; the atlas coordinate goes out in texture coordinate 0 for the cut-out,
// depth and w in texture coordinate 1 for the "Vegetation Billboard Shadow Pixel Shader".
layout(location = 0) in vec4 aPosition;
layout(location = 8) in vec4 aTexCoord0;
layout(location = 13) in vec2 aCorner;
layout(location = 1) out vec4 vTexCoord0;
layout(location = 2) out vec4 vTexCoord1;

void main() {
    int slot = clamp(int(aPosition.w + 0.5), 0, 13);
    vec4 centre = zDot4(vec4(aPosition.xyz, 1.0), Z_VEGETATION_INSTANCES + 4 * slot);
    vec3 p = centre.xyz + zVegetationRight.xyz * aCorner.x * zShaderValues.x +
             zVegetationUp.xyz * aCorner.y * zShaderValues.y;
    vec4 clip = zDot4(vec4(p, 1.0), Z_VIEW_PROJECTION);
    vTexCoord0 = vec4(aTexCoord0.xy, 0.0, 1.0);
    vTexCoord1 = vec4(clip.z, clip.w, 0.0, 1.0);
    zEmit(clip);
}
