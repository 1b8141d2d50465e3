// "Mist Pixel Shader": a scrolling mist layer (stage 0) shaped by the area mask (stage 1).
layout(binding = 0) uniform sampler2D MistMap;
layout(binding = 1) uniform sampler2D AreaMask;
layout(location = 0) in vec4 vColour;
layout(location = 1) in vec4 vTexCoord0;
layout(location = 2) in vec4 vTexCoord1;
layout(location = 3) in vec4 vNormal;
layout(location = 4) in vec4 vTangent;
layout(location = 5) in vec4 vBinormal;
layout(location = 6) in vec4 vLight;
layout(location = 0) out vec4 oColor;

void main() {
    vec4 mist = texture(MistMap, vTexCoord0.xy);
    float area = texture(AreaMask, vTexCoord1.xy).a;
    oColor = zFinish(vec4(mist.rgb * vColour.rgb, mist.a * area * vColour.a));
}
