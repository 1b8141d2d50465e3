// The bounding-box overlay's vertex program: the unit cube's edges scaled by the box extents,
// placed by the object's world matrix and projected by the camera.
layout(location = 0) in vec3 aPosition;

void main() {
    vec4 p = vec4(aPosition, 1.0);
    p = zDot4(p, Z_BOX_EXTENT);
    p = zDot4(p, Z_WORLD);
    zEmit(zDot4(p, Z_VIEW_PROJECTION));
}
