// "Bumped Masked Pixel Shader": as the bumped program; the mask map (stage 2, the third texture of the
// material's list) marks in its red channel where the element and material colours paint.
layout(binding = 0) uniform sampler2D DiffuseMap;
layout(binding = 1) uniform sampler2D NormalMap;
layout(binding = 2) uniform sampler2D MaskMap;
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
    vec3 painted = mix(base.rgb, base.rgb * vColour.rgb * zMaterialColour.rgb, texture(MaskMap, vTexCoord0.xy).r);
    oColor = zSceneFinish(vec4(painted * lit, vColour.a));
}
