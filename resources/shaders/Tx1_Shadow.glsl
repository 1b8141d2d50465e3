// "Vegetation Billboard Shadow Pixel Shader": the cut-out of the billboard's diffuse map decides
// which pixels cast; depth divided by w arrives in texture coordinate 1.
layout(binding = 0) uniform sampler2D DiffuseMap;
layout(location = 1) in vec4 vTexCoord0;
layout(location = 2) in vec4 vTexCoord1;
layout(location = 0) out vec4 oColor;

void main() {
    if (texture(DiffuseMap, vTexCoord0.xy).a - 0.01 < 0.0) discard;
    float d = vTexCoord1.x / vTexCoord1.y;
    oColor = zFinish(vec4(d, d, d, 1.0));
}
