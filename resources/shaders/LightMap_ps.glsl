// The light-map quad: the falloff texture on stage 0 times the light's colour.
layout(binding = 0) uniform sampler2D Falloff;
layout(location = 0) in vec4 vColor;
layout(location = 1) in vec4 vTexCoord0;
layout(location = 0) out vec4 oColor;

void main() {
    oColor = zFinish(texture(Falloff, vTexCoord0.xy) * vColor);
}
