/*
 * Holds the one definition of each record and callback the project shares with the editor
 * program-wide.
 */
#include "engine/project/EditorRecords.h"

namespace Zelta {

ExportOptions g_ExportOptions;
ExportHeader g_ExportHeader;
zeCallback<std::int32_t> g_ProgressCallback;
TexturePreviewCallbacks g_TexturePreviewCallbacks;
std::array<NameConflictAnswer, 3> g_NameConflictAnswers;
zeCallback<const EnvironmentLoad*> g_EnvironmentLoadCallback;

}  // namespace Zelta
