// "Billboard Vertex Shader Unlit".
// Billboards: 56-byte quad corners around a centre (w: wind index); the constant slot (0 to 9)
// in the colour's w picks the quad's world offset (c36 + slot), scale (c46 + slot) and texture
// values (c56 + slot). The corner's width and height offsets (declared as POSITION 1) arrive at
// input location 15. c16 the camera's right axis, c17 its up axis, c78 + i the wind offsets;
// c3 the stage-0 texture's colour tints the quad.
layout(location = 0) in vec4 aPosition;
layout(location = 3) in vec4 aColor;
layout(location = 8) in vec4 aTexCoord0;
layout(location = 15) in vec2 aCorner;
layout(location = 0) out vec4 vColour;
layout(location = 1) out vec4 vTexCoord0;
layout(location = 2) out vec4 vTexCoord1;
layout(location = 6) out vec4 vLight;

int zQuadSlot() { return clamp(int(aColor.w + 0.5), 0, 9); }
vec4 zCornerWorld(int slot, bool wind) {
    vec4 scale = vc[Z_BILLBOARD_SCALES + slot];
    vec3 centre = aPosition.xyz * scale.xyz + vc[Z_BILLBOARD_OFFSETS + slot].xyz;
    vec3 p = centre + zBillboardRight.xyz * aCorner.x * scale.x + zBillboardUp.xyz * aCorner.y * scale.y;
    // The upper corners sway with the wind of the quad's row.
    if (wind && aCorner.y > 0.0) p += vc[Z_WIND + clamp(int(aPosition.w), 0, 17)].xyz * aCorner.y * scale.y;
    return vec4(p, 1.0);
}
// Texture values: an offset in xy and a scale in zw (a zero scale keeps the coordinates).
vec2 zQuadTexCoord(int slot) {
    vec4 t = vc[Z_BILLBOARD_TEX_VALUES + slot];
    return aTexCoord0.xy * (t.zw == vec2(0.0) ? vec2(1.0) : t.zw) + t.xy;
}

void main() {
    int slot = zQuadSlot();
    vec4 world = zCornerWorld(slot, true);
    vec4 clip = zDot4(world, Z_VIEW_PROJECTION);
    vColour = vec4(aColor.rgb, 1.0) * zTextureColour;
    vTexCoord0 = vec4(zQuadTexCoord(slot), 0.0, 1.0);
    vTexCoord1 = vec4(0.0, 0.0, 0.0, 1.0);
    vLight = vec4(1.0, 0.0, 0.0, 0.0);
    zEmit(clip);
}
