// "Vegetation Pixel Shader": tree bark, its diffuse map lit by the ambient colour and the light
// colour by the vertex's facing; zVegetationLighting.x keeps some light on the shaded side.
layout(binding = 0) uniform sampler2D DiffuseMap;
layout(location = 1) in vec4 vTexCoord0;
layout(location = 6) in vec4 vLight;
layout(location = 0) out vec4 oColor;

void main() {
    vec4 base = texture(DiffuseMap, vTexCoord0.xy);
    float facing = mix(zVegetationLighting.x, 1.0, vLight.x);
    vec3 lit = zAmbientColour.rgb + zLightColour.rgb * facing;
    oColor = zSceneFinish(vec4(base.rgb * lit, base.a));
}
