#pragma once
// The engine's managers as the application starts and stops them: created and initialised in one
// order, subscribed to the root's frame (post-update 0x10000, post-render 0x40000, reset 0x40, and
// the light manager's HDR object on 0x2 and 0x40), and shut down in another. The editor and the
// headless tests both start the engine through these, so the order lives here only. Managers that
// are still stand-in interfaces (physics, GUI, water, particle, audio, path finding) have nothing to
// start yet and are left out.

namespace Zelta::Framework {

// Fetches each manager (creating it) and initialises it: input, quad tree, material, light,
// procedural vegetation, terrain, mesh, spline, project. Returns 1.
int CreateEngineManagers();
// Subscribes the managers' update, render and reset on the root, each unlimited, value 0, order -1,
// owned; the statistics page's render among the post-render ones. Returns 1.
int RegisterManagerEvents();
// Shuts the managers down: spline, terrain, procedural vegetation, mesh, light, material, quad
// tree, input, project. Returns 1.
int DestroyEngineManagers();

}  // namespace Zelta::Framework
