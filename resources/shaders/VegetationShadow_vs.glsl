// "Vegetation Shadow Vertex Shader": tree bark in the shadow-map pass, placed as the bark program
// places it; depth and w go out in texture coordinate 0 for the "Shadow Pixel Shader".
layout(location = 0) in vec4 aPosition;
layout(location = 15) in vec3 aSamplePosition;
layout(location = 14) in vec3 aSampleUp;
layout(location = 6) in vec3 aSampleDirection;
layout(location = 1) out vec4 vTexCoord0;

void main() {
    int slot = clamp(int(aPosition.z + 0.5), 0, 13);
    vec3 right = cross(aSampleUp, aSampleDirection);
    vec3 local = aSamplePosition + right * aPosition.x + aSampleUp * aPosition.y;
    vec4 clip = zDot4(zDot4(vec4(local, 1.0), Z_VEGETATION_INSTANCES + 4 * slot), Z_VIEW_PROJECTION);
    vTexCoord0 = vec4(clip.z, clip.w, 0.0, 1.0);
    zEmit(clip);
}
