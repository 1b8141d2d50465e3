// "Object Map Pixel Shader": depth divided by w, halved; the second class of objects takes the
// upper half of the range.
layout(location = 1) in vec4 vTexCoord0;
layout(location = 0) out vec4 oColor;

void main() {
    float d = vTexCoord0.x / vTexCoord0.y * 0.5;
    if (g_v4Options.w != 0.0) d += 0.5;
    oColor = zFinish(vec4(d, d, d, 1.0));
}
