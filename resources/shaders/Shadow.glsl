// "Shadow Pixel Shader": the shadow map holds depth divided by w, which the drawing code passes
// in texture coordinate 0.
layout(location = 1) in vec4 vTexCoord0;
layout(location = 0) out vec4 oColor;

void main() {
    float d = vTexCoord0.x / vTexCoord0.y;
    oColor = zFinish(vec4(d, d, d, 1.0));
}
