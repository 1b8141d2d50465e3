// "Billboard Pixel Shader": the texture lit by the ambient and light colours (c0, c1).
layout(binding = 0) uniform sampler2D DiffuseMap;
layout(location = 0) in vec4 vColour;
layout(location = 1) in vec4 vTexCoord0;
layout(location = 6) in vec4 vLight;
layout(location = 0) out vec4 oColor;

void main() {
    vec4 base = texture(DiffuseMap, vTexCoord0.xy);
    oColor = zSceneFinish(vec4(base.rgb * vColour.rgb * (zAmbientColour.rgb + zLightColour.rgb * vLight.x), base.a));
}
