// "Static Shadow Vertex Shader": static meshes, lofts and primitives in the shadow-map and
// object-map passes. The batch slot as in the mesh programs; depth and w go out in texture
// coordinate 0 for the shadow and object-map pixel programs.
layout(location = 0) in vec4 aPosition;
layout(location = 8) in vec4 aTexCoord0;
layout(location = 1) out vec4 vTexCoord0;
layout(location = 2) out vec4 vTexCoord1;

void main() {
    int slot = max(int(aPosition.w + 0.5) - 1, 0);
    vec4 clip = zDot4(zDot4(vec4(aPosition.xyz, 1.0), Z_BATCH_WORLD + 4 * slot), Z_VIEW_PROJECTION);
    vTexCoord0 = vec4(clip.z, clip.w, 0.0, 1.0);
    vTexCoord1 = vec4(aTexCoord0.xy, 0.0, 1.0);
    zEmit(clip);
}
