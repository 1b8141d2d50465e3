// "Waterfall Pixel Shader": two scrolling layers (stages 0 and 1) under a mask (stage 2).
layout(binding = 0) uniform sampler2D LayerA;
layout(binding = 1) uniform sampler2D LayerB;
layout(binding = 2) uniform sampler2D Mask;
layout(location = 0) in vec4 vColour;
layout(location = 1) in vec4 vTexCoord0;
layout(location = 2) in vec4 vTexCoord1;
layout(location = 3) in vec4 vNormal;
layout(location = 4) in vec4 vTangent;
layout(location = 5) in vec4 vBinormal;
layout(location = 6) in vec4 vLight;
layout(location = 0) out vec4 oColor;

void main() {
    vec4 a = texture(LayerA, vTexCoord0.xy);
    vec4 b = texture(LayerB, vTexCoord1.xy);
    vec4 mask = texture(Mask, vTexCoord0.xy);
    oColor = zFinish(vec4((a.rgb + b.rgb) * 0.5 * vColour.rgb, max(a.a, b.a) * mask.a * vColour.a));
}
