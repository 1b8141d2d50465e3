// What stays bright after exposure: the source of bloom and star streaks.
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
layout(binding = 0) uniform sampler2D sScene;
layout(binding = 1) uniform sampler2D sAdapted;
const float BRIGHT_PASS_THRESHOLD = 0.8;
const float BRIGHT_PASS_OFFSET = 1.0;
// The exposure of a scene colour: middle gray over the adapted luminance, never above 1, so an
// unmeasured (black) luminance leaves the scene as it is and a bright one darkens it.
// Middle gray 0 or below turns exposure, bloom and star off.
float Exposure(float adapted) { return MIDDLE_GRAY / max(adapted, MIDDLE_GRAY); }
void main() {
    if (MIDDLE_GRAY <= 0.0) {
        oColor = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    vec3 c = texture(sScene, vTexCoord0.xy).rgb * Exposure(texture(sAdapted, vec2(0.5)).r);
    c = max(c - BRIGHT_PASS_THRESHOLD, vec3(0.0));
    oColor = vec4(c / (BRIGHT_PASS_OFFSET + c), 1.0);
}
