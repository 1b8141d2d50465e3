// "Bones Pixel Shader": the texture on stage 0 times the lit colour.
layout(binding = 0) uniform sampler2D sTexture0;
layout(location = 0) in vec4 vColor;
layout(location = 1) in vec4 vTexCoord0;
layout(location = 0) out vec4 oColor;

void main() {
    oColor = zSceneFinish(texture(sTexture0, vTexCoord0.xy) * vColor);
}
