// "Billboard Pixel Shader Unlit": the texture times the quad colour (tinted by the texture colour).
layout(binding = 0) uniform sampler2D DiffuseMap;
layout(location = 0) in vec4 vColour;
layout(location = 1) in vec4 vTexCoord0;
layout(location = 6) in vec4 vLight;
layout(location = 0) out vec4 oColor;

void main() {
    oColor = zFinish(texture(DiffuseMap, vTexCoord0.xy) * vColour);
}
