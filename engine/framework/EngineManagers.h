#pragma once
// The engine's managers as the application starts and stops them: initialised in one order,
// subscribed to the root's frame (the HDR object's update on 0x2, twelve updates on post-update
// 0x10000, eight renders and the statistics page on post-render 0x40000, the HDR object and the
// fifteen resets on 0x40), and shut down in another. The editor and the headless tests both start
// the engine through these, so the orders live here only. They walk a registry of slots
// (ManagerRegistry.h); the program's registry holds the managers built so far, and the slots of
// any still to come are empty and skipped.
#include "engine/framework/ManagerRegistry.h"

namespace Zelta::Framework {

// The program's managers, each slot filled once its manager is built, with the HDR object and the
// statistics page.
ManagerRegistry& ProgramManagers();

// Initialises each manager once, in this order: input, physics, quad tree, material, light,
// procedural vegetation, terrain, mesh, spline, project, GUI, water, particle, audio, path
// finding. Returns 1.
int CreateEngineManagers(ManagerRegistry& registry = ProgramManagers());
// Subscribes on the root, each unlimited, value 0, order -1, owned. Returns 1.
int RegisterManagerEvents(ManagerRegistry& registry = ProgramManagers());
// Shuts the managers down: path finding, audio, particle, GUI, spline, water, terrain, procedural
// vegetation, mesh, light, material, quad tree, physics, input, project. Returns 1.
int DestroyEngineManagers(ManagerRegistry& registry = ProgramManagers());

}  // namespace Zelta::Framework
