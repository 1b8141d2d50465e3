// The composition: the exposed scene with bloom and star streaks added.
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
layout(binding = 1) uniform sampler2D sBloom;
layout(binding = 2) uniform sampler2D sStar;
layout(binding = 3) uniform sampler2D sAdapted;
const vec3 BLUE_SHIFT = vec3(1.05, 0.97, 1.27);
// The exposure of a scene colour: middle gray over the adapted luminance, never above 1, so an
// unmeasured (black) luminance leaves the scene as it is and a bright one darkens it.
// Middle gray 0 or below turns exposure, bloom and star off.
float Exposure(float adapted) { return MIDDLE_GRAY / max(adapted, MIDDLE_GRAY); }
void main() {
    vec4 scene = texture(sScene, vTexCoord0.xy);
    if (MIDDLE_GRAY <= 0.0) {
        oColor = vec4(scene.rgb, 1.0);
        return;
    }
    float adapted = texture(sAdapted, vec2(0.5)).r;
    vec3 c = scene.rgb;
    if (ENABLE_BLUE_SHIFT) {
        // Dim scenes lose colour towards a night blue.
        float shift = clamp(1.0 - adapted * 10.0, 0.0, 1.0);
        c = mix(c, dot(c, LUMINANCE) * BLUE_SHIFT, shift);
    }
    c *= Exposure(adapted);
    if (ENABLE_TONE_MAP) c /= (vec3(1.0) + c);
    c += BLOOM_SCALE * texture(sBloom, vTexCoord0.xy).rgb;
    c += STAR_SCALE * texture(sStar, vTexCoord0.xy).rgb;
    oColor = vec4(c, 1.0);
}
