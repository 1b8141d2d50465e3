#include "engine/project/SceneRecord.h"

#include "engine/project/EditorRecords.h"
#include "engine/project/EmitterDescriptionRecord.h"
#include "engine/project/EnvironmentRecord.h"
#include "engine/project/MaterialDescriptionRecord.h"
#include "engine/project/SceneLight.h"
#include "engine/project/SceneTexture.h"
#include "engine/project/TerrainSettingsRecord.h"
#include "engine/project/WaterDescriptionRecord.h"
#include "engine/proceduralgardens/TreeDefinition.h"

namespace Zelta {

namespace {

template <class T>
void DeleteAll(std::vector<T*>& records) {
    for (T* record : records) delete record;
    records.clear();
}

}  // namespace

// In the order the project has always released a scene: tree definitions, items, descriptions,
// then the records in the order the scene stores them.
void ReleaseSceneRecord(SceneRecord* scene) {
    if (!scene) return;
    for (zeTreeDesc* tree : scene->treeDefinitions) ReleaseTreeDefinition(tree);
    scene->treeDefinitions.clear();
    DeleteAll(scene->items);
    DeleteAll(scene->meshDescs);
    for (SceneTexture* texture : scene->textures) {
        if (texture && texture->m_Preview) g_TexturePreviewCallbacks.release(texture->m_Preview);
        delete texture;
    }
    scene->textures.clear();
    DeleteAll(scene->records1808);
    DeleteAll(scene->records716);
    DeleteAll(scene->emitterDescriptions);
    DeleteAll(scene->records1180);
    DeleteAll(scene->kindedItems);
    delete scene->record996;
    DeleteAll(scene->audioElements);
    delete scene->environment;
    delete scene->block584;
    delete scene->water;
    delete scene->mainBlock;
    DeleteAll(scene->records284);
    DeleteAll(scene->materials);
    DeleteAll(scene->objectMapLists);
    DeleteAll(scene->lights);
    delete scene->terrainSettings;
    delete scene;
}

}  // namespace Zelta
