#pragma once
// The mesh pane's toolbar delete (command 22878): selected scene items go without a question;
// with none selected, a selected description goes with its items after "Delete Selected Mesh?"
// ("Delete Mesh", Yes/No); with neither, nothing happens.
#include "sys/os/Result.h"

HRESULT DeleteFromMeshPane();
