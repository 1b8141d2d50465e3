// "LightMap Pixel Shader": the diffuse map lit by the sun and the light map (stage 1).
layout(binding = 0) uniform sampler2D DiffuseMap;
layout(binding = 1) uniform sampler2D LightMap;
layout(location = 0) in vec4 vColour;
layout(location = 1) in vec4 vTexCoord0;
layout(location = 2) in vec4 vTexCoord1;
layout(location = 3) in vec4 vNormal;
layout(location = 4) in vec4 vTangent;
layout(location = 5) in vec4 vBinormal;
layout(location = 6) in vec4 vLight;
layout(location = 0) out vec4 oColor;

void main() {
    vec4 base = texture(DiffuseMap, vTexCoord0.xy);
    // c0 ambient, c1 light colour; diffuse light from the vertex program.
    vec3 lit = zAmbientColour.rgb + zLightColour.rgb * vLight.x;
    lit += texture(LightMap, vTexCoord1.xy).rgb;
    oColor = zFinish(vec4(base.rgb * lit * vColour.rgb, base.a * vColour.a));
}
