// "Billboard Vertex Shader Screen Space": menu pictures in pixels from the top-left corner.
// c66 = (1 / width, 1 / height, 2, -1); the quad's slot gives its offset (c36 + slot) and scale
// (c46 + slot) in pixels; the corner offsets arrive at input location 15 (POSITION 1).
layout(location = 0) in vec4 aPosition;
layout(location = 3) in vec4 aColor;
layout(location = 8) in vec4 aTexCoord0;
layout(location = 15) in vec2 aCorner;
layout(location = 0) out vec4 vColour;
layout(location = 1) out vec4 vTexCoord0;

void main() {
    int slot = clamp(int(aColor.w + 0.5), 0, 9);
    vec4 scale = vc[Z_BILLBOARD_SCALES + slot];
    vec2 pixel = aPosition.xy * scale.xy + vc[Z_BILLBOARD_OFFSETS + slot].xy + aCorner * scale.xy;
    vec2 clip = pixel * zScreenScale.xy * zScreenScale.z + zScreenScale.w;
    vColour = vec4(aColor.rgb, 1.0);
    vTexCoord0 = vec4(aTexCoord0.xy, 0.0, 1.0);
    zEmit(vec4(clip.x, -clip.y, 0.0, 1.0));
}
