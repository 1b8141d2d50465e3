// The weighted sum of 8 finished star streaks.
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
layout(binding = 0) uniform sampler2D sStreak0;
layout(binding = 1) uniform sampler2D sStreak1;
layout(binding = 2) uniform sampler2D sStreak2;
layout(binding = 3) uniform sampler2D sStreak3;
layout(binding = 4) uniform sampler2D sStreak4;
layout(binding = 5) uniform sampler2D sStreak5;
layout(binding = 6) uniform sampler2D sStreak6;
layout(binding = 7) uniform sampler2D sStreak7;
void main() {
    vec4 sum = vec4(0.0);
    sum += SAMPLE_WEIGHT(0) * texture(sStreak0, vTexCoord0.xy);
    sum += SAMPLE_WEIGHT(1) * texture(sStreak1, vTexCoord0.xy);
    sum += SAMPLE_WEIGHT(2) * texture(sStreak2, vTexCoord0.xy);
    sum += SAMPLE_WEIGHT(3) * texture(sStreak3, vTexCoord0.xy);
    sum += SAMPLE_WEIGHT(4) * texture(sStreak4, vTexCoord0.xy);
    sum += SAMPLE_WEIGHT(5) * texture(sStreak5, vTexCoord0.xy);
    sum += SAMPLE_WEIGHT(6) * texture(sStreak6, vTexCoord0.xy);
    sum += SAMPLE_WEIGHT(7) * texture(sStreak7, vTexCoord0.xy);
    oColor = sum;
}
