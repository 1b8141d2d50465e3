#pragma once
// The scene terrain's mesh scale, as a new scene and the terrain properties pane set it.

// The scene's "Terrain" mesh takes the scale (ground, height / 255, ground) and its patches are
// filed again in the scene's quad tree under their new boxes. False without that terrain.
bool ScaleSceneTerrain(float groundScale, float heightScale);
