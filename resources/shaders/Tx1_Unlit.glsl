// "Unlit Pixel Shader": the texture times the element colour (tinted by the texture colour) and the
// material colour.
layout(binding = 0) uniform sampler2D DiffuseMap;
layout(location = 0) in vec4 vColour;
layout(location = 1) in vec4 vTexCoord0;
layout(location = 2) in vec4 vTexCoord1;
layout(location = 3) in vec4 vNormal;
layout(location = 4) in vec4 vTangent;
layout(location = 5) in vec4 vBinormal;
layout(location = 6) in vec4 vLight;
layout(location = 0) out vec4 oColor;

void main() {
    oColor = zFinish(texture(DiffuseMap, vTexCoord0.xy) * vColour * vec4(zMaterialColour.rgb, 1.0));
}
