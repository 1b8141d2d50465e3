// "Bumped Pixel Shader": the diffuse map lit through the normal map, tinted by the element colour and
// the material colour (an instance's own colour when it has one).
layout(binding = 0) uniform sampler2D DiffuseMap;
layout(binding = 1) uniform sampler2D NormalMap;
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
    // The normal map (stage 1) bends the diffuse term around the interpolated frame.
    vec3 t = texture(NormalMap, vTexCoord0.xy).xyz * 2.0 - 1.0;
    vec3 n = normalize(vNormal.xyz + t.x * vTangent.xyz + t.y * vBinormal.xyz + vec3(0.0, 0.0, 1e-6));
    vec3 lit = zAmbientColour.rgb + zLightColour.rgb * mix(vLight.x, max(dot(n, normalize(vNormal.xyz + vec3(0.0, 0.0, 1e-6))), 0.0) * vLight.x, 0.5);
    oColor = zSceneFinish(vec4(base.rgb * lit * vColour.rgb * zMaterialColour.rgb, base.a * vColour.a));
}
