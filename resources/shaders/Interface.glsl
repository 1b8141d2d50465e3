// "Billboard Vertex Shader Screen Space": menu pictures in pixels from the top-left corner, y down.
// c66 = (1 / width, 1 / height, 2, -1). A quad's slot picks its top-left corner (c36 + slot), its
// size (c46 + slot) and its atlas cell (c56 + slot) = (u offset, v offset, fourth, cell size): a
// negated v offset counts rows from the top of the atlas. The position's own coordinates and its
// fourth component are not read; the corner offsets (-0.5 or 0.5) arrive at location 15.
layout(location = 0) in vec4 aPosition;
layout(location = 3) in vec4 aColor;
layout(location = 8) in vec4 aTexCoord0;
layout(location = 15) in vec2 aCorner;
layout(location = 0) out vec4 vColour;
layout(location = 1) out vec4 vTexCoord0;

void main() {
    int slot = clamp(int(aColor.w + 0.5), 0, 9);
    vec4 cell = vc[Z_BILLBOARD_TEX_VALUES + slot];
    vec2 pixel = vc[Z_BILLBOARD_OFFSETS + slot].xy + (aCorner + 0.5) * vc[Z_BILLBOARD_SCALES + slot].xy;
    vec2 clip = pixel * zScreenScale.xy * zScreenScale.z + zScreenScale.w;
    vColour = zTextureColour;
    // The quad's top corners carry v = 1: flipped, the atlas reads upright.
    vTexCoord0 = vec4(cell.x + aTexCoord0.x * cell.w, (1.0 - aTexCoord0.y) * cell.w - cell.y, 0.0, 1.0);
    zEmit(vec4(clip.x, -clip.y, 0.0, 1.0));
}
