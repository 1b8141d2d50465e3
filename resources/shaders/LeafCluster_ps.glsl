// "Vegetation Billboard Pixel Shader": tree leaves, the atlas cell lit by the leaf's height shade;
// the alpha test cuts the leaf's outline.
layout(binding = 0) uniform sampler2D DiffuseMap;
layout(location = 0) in vec4 vColour;
layout(location = 1) in vec4 vTexCoord0;
layout(location = 6) in vec4 vLight;
layout(location = 0) out vec4 oColor;

void main() {
    vec4 base = texture(DiffuseMap, vTexCoord0.xy);
    vec3 lit = zAmbientColour.rgb + zLightColour.rgb * vLight.x;
    oColor = zSceneFinish(vec4(base.rgb * lit, base.a * vColour.a));
}
