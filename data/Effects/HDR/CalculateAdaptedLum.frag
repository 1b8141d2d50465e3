// The eye's luminance moves towards the measured one with a time constant of half a second.
// Texture coordinate 0 comes from the screen quad; constants as HDRLighting.fx binds them.
layout(location = 1) in vec4 vTexCoord0;
layout(location = 0) out vec4 oColor;
#define SAMPLE_OFFSET(i) pc[i].xy
#define SAMPLE_WEIGHT(i) pc[16 + (i)]
#define ELAPSED_TIME pc[32].x
#define MIDDLE_GRAY pc[33].x
#define BLOOM_SCALE pc[34].x
#define STAR_SCALE pc[35].x
#define ENABLE_TONE_MAP (zPixelBool[0].x != 0)
#define ENABLE_BLUE_SHIFT (zPixelBool[1].x != 0)
const vec3 LUMINANCE = vec3(0.2125, 0.7154, 0.0721);
layout(binding = 0) uniform sampler2D sAdapted;
layout(binding = 1) uniform sampler2D sMeasured;
const float ADAPTATION_RATE = 2.0;  // 1 / time constant in seconds
void main() {
    float adapted = texture(sAdapted, vec2(0.5)).r;
    float measured = texture(sMeasured, vec2(0.5)).r;
    float step = 1.0 - exp(-max(ELAPSED_TIME, 0.0) * ADAPTATION_RATE);
    oColor = vec4(adapted + (measured - adapted) * step, 0.0, 0.0, 1.0);
}
