// "CREF Bumped Vertex Shader: the view vector in texture coordinate 1".
// Static meshes, lofts and primitives: 60-byte vertices (68 with two texture coordinates) whose
// w carries the batch tag; tag t > 0 picks batch slot t - 1 (tag 0: slot 0). Per slot: the
// transposed world matrix at c40 + 4 * slot, the value pair at c128 + slot, the colour at
// c148 + slot, tinted by the colour of the texture on stage 0 (the option colours of the track).
// c8 view-projection and c12 view (both transposed), c2 the light direction.
layout(location = 0) in vec4 aPosition;
layout(location = 2) in vec3 aNormal;
layout(location = 8) in vec4 aTexCoord0;
layout(location = 6) in vec3 aTangent;
layout(location = 7) in vec3 aBinormal;
layout(location = 0) out vec4 vColour;
layout(location = 1) out vec4 vTexCoord0;
layout(location = 2) out vec4 vTexCoord1;
layout(location = 3) out vec4 vNormal;
layout(location = 4) out vec4 vTangent;
layout(location = 5) out vec4 vBinormal;
layout(location = 6) out vec4 vLight;

int zSlot() { return max(int(aPosition.w + 0.5) - 1, 0); }
vec4 zWorldPosition(int slot) { return zDot4(vec4(aPosition.xyz, 1.0), Z_BATCH_WORLD + 4 * slot); }
vec3 zWorldVector(vec3 v, int slot) { return zDot4(vec4(v, 0.0), Z_BATCH_WORLD + 4 * slot).xyz; }

void main() {
    int slot = zSlot();
    vec4 world = zWorldPosition(slot);
    vec3 n = normalize(zWorldVector(aNormal, slot) + vec3(0.0, 0.0, 1e-6));
    vColour = vc[Z_BATCH_COLOURS + slot] * zTextureColour;
    vTexCoord0 = vec4(aTexCoord0.xy, 0.0, 1.0);
    vTexCoord1 = vec4(normalize(zCameraPosition.xyz - world.xyz), 1.0);
    vNormal = vec4(n, 0.0);
    vTangent = vec4(zWorldVector(aTangent, slot), 0.0);
    vBinormal = vec4(zWorldVector(aBinormal, slot), 0.0);
    // Diffuse light in x, the value pair in zw.
    vLight = vec4(max(dot(n, -normalize(zLightDirection.xyz + vec3(0.0, 1e-6, 0.0))), 0.0), 0.0, vc[Z_BATCH_PAIRS + slot].xy);
    zEmit(zDot4(world, Z_VIEW_PROJECTION));
}
