// The average of a 2x2 block.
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
layout(binding = 0) uniform sampler2D sSource;
void main() {
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 4; ++i) sum += texture(sSource, vTexCoord0.xy + SAMPLE_OFFSET(i));
    oColor = sum / 4.0;
}
