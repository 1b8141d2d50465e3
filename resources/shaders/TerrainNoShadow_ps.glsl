// "Terrain Bumped No Shadow Pixel Shader": as the terrain program, for terrain that takes no shadow.
layout(binding = 0) uniform sampler2D DiffuseMap;
layout(binding = 1) uniform sampler2D DetailMap;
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
    base.rgb *= texture(DetailMap, vTexCoord1.xy).rgb * 2.0;
    // c0 ambient, c1 light colour; diffuse light from the vertex program.
    vec3 lit = zAmbientColour.rgb + zLightColour.rgb * vLight.x;
    oColor = zSceneFinish(vec4(base.rgb * lit, 1.0));
}
