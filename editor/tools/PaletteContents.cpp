/*
 * Supplies the button tables of two palettes and answers, by pane caption, whether a pane has a
 * toolbar and whether that toolbar is enabled. Each table is a function-local static, built on the
 * first call and then shared by const reference, so callers see the same rows in the same order
 * and must not expect a private copy. The two caption tests are linked: the first builds on the
 * second.
 */
#include "editor/tools/PaletteContents.h"

const std::vector<PaletteEntry>& TrackPaletteContents() {
    // "Lift 100" and "Lift 200" share one picture.
    static const std::vector<PaletteEntry> entries{
        {L"Lift 100", L"Common/Track/s1_i_0.dds"},       {L"Lift 200", L"Common/Track/s1_i_0.dds"},
        {L"Drop Turn 100", L"Common/Track/s1_i_19.dds"}, {L"Drop Turn 200", L"Common/Track/s1_i_20.dds"},
        {L"Straight", L"Common/Track/s1_i_1.dds"},       {L"Left Turn 45", L"Common/Track/s1_i_4.dds"},
        {L"Right Turn 45", L"Common/Track/s1_i_5.dds"},  {L"Left Turn 90", L"Common/Track/s1_i_2.dds"},
        {L"Right Turn 90", L"Common/Track/s1_i_3.dds"},  {L"Loop", L"Common/Track/s1_i_11.dds"},
        {L"Large Loop", L"Common/Track/s1_i_12.dds"},    {L"Corkscrew", L"Common/Track/s1_i_18.dds"},
        {L"Batwing", L"Common/Track/s1_i_13.dds"},       {L"Inv Batwing", L"Common/Track/s1_i_14.dds"},
        {L"Boomerang", L"Common/Track/s1_i_15.dds"},     {L"Barrel Roll", L"Common/Track/s1_i_8.dds"},
        {L"Helix Left", L"Common/Track/s1_i_9.dds"},     {L"Helix Right", L"Common/Track/s1_i_10.dds"},
        {L"Up Turn Right", L"Common/Track/s1_i_16.dds"}, {L"Up Turn Left", L"Common/Track/s1_i_17.dds"},
    };
    return entries;
}

const std::vector<PaletteEntry>& SupportPaletteContents() {
    // Row order matters to callers that address an entry by its index, so inserting a row in the
    // middle shifts the entries after it.
    static const std::vector<PaletteEntry> entries{
        {L"Straight", L"Common/Support/sup_i_1.dds"},       {L"Right 45", L"Common/Support/sup_i_5.dds"},
        {L"Left 45", L"Common/Support/sup_i_6.dds"},        {L"Right 90", L"Common/Support/sup_i_7.dds"},
        {L"Left 90", L"Common/Support/sup_i_8.dds"},        {L"Right/Left 45", L"Common/Support/sup_i_9.dds"},
        {L"Right/Left 90", L"Common/Support/sup_i_10.dds"}, {L"Right 2 Beam", L"Common/Support/sup_i_11.dds"},
        {L"Left 2 Beam", L"Common/Support/sup_i_12.dds"},   {L"Right H Brace", L"Common/Support/sup_i_13.dds"},
        {L"Left H Brace", L"Common/Support/sup_i_14.dds"},  {L"Z Brace", L"Common/Support/sup_i_15.dds"},
        {L"X Brace", L"Common/Support/sup_i_16.dds"},       {L"Up 4 Beam", L"Common/Support/sup_i_17.dds"},
        {L"Down 4 Beam", L"Common/Support/sup_i_18.dds"},   {L"Flat 4 Beam", L"Common/Support/sup_i_19.dds"},
        {L"Cone 4 Beam", L"Common/Support/sup_i_20.dds"},
    };
    return entries;
}

// Starts from PaneToolbarEnabled, so a pane with an enabled toolbar is bound to have one. A
// caption accepted here but refused there, such as "Station" or "Animation Editor", has the
// toolbar with its buttons disabled.
bool HasPaneToolbar(const std::wstring& caption) {
    return PaneToolbarEnabled(caption) || caption == L"Station" || caption == L"Train Old" ||
           caption == L"Architectural" || caption == L"Properties" || caption == L"Animation Editor";
}

// Matches the whole caption, case included, so a renamed pane silently loses its buttons until the
// text here follows.
bool PaneToolbarEnabled(const std::wstring& caption) {
    return caption == L"Track" || caption == L"Support" || caption == L"Properties";
}
