// "Vegetation Vertex Shader": tree bark. Each ring vertex (its x, y in the ring's plane, z the
// instance slot) sits in the frame of its path sample (position, up at location 14, direction),
// under the instance matrix of its slot; the ring normal turns with it.
layout(location = 0) in vec4 aPosition;
layout(location = 2) in vec3 aNormal;
layout(location = 8) in vec4 aTexCoord0;
layout(location = 15) in vec3 aSamplePosition;
layout(location = 14) in vec3 aSampleUp;
layout(location = 6) in vec3 aSampleDirection;
layout(location = 0) out vec4 vColour;
layout(location = 1) out vec4 vTexCoord0;
layout(location = 2) out vec4 vTexCoord1;
layout(location = 3) out vec4 vNormal;
layout(location = 6) out vec4 vLight;

void main() {
    int slot = clamp(int(aPosition.z + 0.5), 0, 13);
    vec3 right = cross(aSampleUp, aSampleDirection);
    vec3 local = aSamplePosition + right * aPosition.x + aSampleUp * aPosition.y;
    vec3 normal = right * aNormal.x + aSampleUp * aNormal.z;
    vec4 world = zDot4(vec4(local, 1.0), Z_VEGETATION_INSTANCES + 4 * slot);
    vec3 n = normalize(zDot4(vec4(normal, 0.0), Z_VEGETATION_INSTANCES + 4 * slot).xyz + vec3(0.0, 1e-6, 0.0));
    vec4 clip = zDot4(world, Z_VIEW_PROJECTION);
    vColour = vec4(1.0);
    vTexCoord0 = vec4(aTexCoord0.xy, 0.0, 1.0);
    vTexCoord1 = zDot4(world, Z_SHADOW_MATRIX);
    vNormal = vec4(n, 0.0);
    vec3 toLight = -normalize(zLightDirection.xyz + vec3(0.0, 1e-6, 0.0));
    vLight = vec4(max(dot(n, toLight), 0.0), 0.0, 0.0, 0.0);
    zEmit(clip);
}
