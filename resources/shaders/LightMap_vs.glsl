// The light-map quad: the pair c[36 + i], c[66 + i] (i = the vertex's w) places one light. The
// quad's corners are scaled by the half-size in c36.z and moved to c36.xy in clip space; the
// colour is c66.rgb with the fade c36.w as alpha.
layout(location = 0) in vec4 vPosition;
layout(location = 8) in vec2 vTexCoord0;
layout(location = 0) out vec4 oColor;
layout(location = 1) out vec4 oTexCoord0;

void main() {
    int i = int(vPosition.w);
    vec4 placement = vc[Z_LIGHT_MAP_PLACEMENT + i];
    vec4 colour = vc[Z_LIGHT_MAP_COLOUR + i];
    oColor = vec4(colour.xyz, placement.w);
    oTexCoord0 = vec4(vTexCoord0, 0.0, 1.0);
    zEmit(vec4(vPosition.xy * placement.z + placement.xy, vPosition.z, zConstants.x));
}
