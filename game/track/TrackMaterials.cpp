// The materials of rails, ties, see-through track, tunnels, supports, guide rails and the common
// model textures, made once at the start and found by name from then on.
#include <string>
#include <vector>

#include "engine/core/MaterialDescription.h"
#include "engine/material/Material.h"
#include "engine/material/MaterialManager.h"
#include "engine/material/Texture.h"
#include "game/core/Game.h"
#include "game/track/TrackLookFailures.h"

namespace {

const std::wstring kBlankNormal = L"Textures\\blank_normal.tga";
const std::wstring kBumpedVS = L"Bumped Vertex Shader";
const std::wstring kBumpedPS = L"Bumped Pixel Shader";
const std::wstring kMaskedPS = L"Bumped Masked Pixel Shader";
// This pair is used with three textures: colour, normal and reflection, in that order.
const std::wstring kReflectiveVS = L"CREF Bumped Vertex Shader";
const std::wstring kReflectivePS = L"CREF Bumped Pixel Shader";

// The common model textures, as 8-bit paths; the material is "Common" + the path. The repeated
// entry is kept: creating a material of an existing name finds the first.
constexpr const char* kCommonTextures[] = {
    "\\Textures\\stair.tga",    "\\Textures\\nd_arrow.tga", "\\Textures\\road_1.tga",   "\\Textures\\lf3_rgb.tga",
    "\\Textures\\chain.tga",    "\\Textures\\chain_2.tga",  "\\Textures\\pan_wh64.tga", "\\Textures\\i_bridge.tga",
    "\\Textures\\i2_1_br3.tga", "\\Textures\\i2_1_br3.tga", "\\Textures\\stairA.tga",   "\\Textures\\stairB.tga",
};

// Widens byte by byte and stops at 256 characters. The cast through unsigned char keeps a byte
// above 127 positive, so 0xE9 becomes 0x00E9 and is not sign-extended.
std::wstring Widened(const char* text) {
    std::wstring out;
    for (const char* c = text; *c && out.size() < 256; ++c) out.push_back(static_cast<unsigned char>(*c));
    return out;
}

// Sends each creation and lookup through one failure record, so a name that fails as a material
// and again as a texture is reported once. The methods return null after a failure, and their
// callers have to allow for it. The record lasts as long as this object, which is one run of
// CreateTrackMaterials.
class MaterialMaker {
public:
    // The manager is not owned and is used without a check, so it must not be null.
    explicit MaterialMaker(Zelta::zeIMaterialManager* manager) : m(manager) {}

    // The bumped shaders on a colour map and a normal map.
    Zelta::zeIMaterial* TwoTextures(const std::wstring& name, const std::wstring& colour, const std::wstring& normal) {
        return failures.Check(
            m->CreateMaterial(name, Zelta::zeMaterialDescription(colour, normal, kBumpedVS, kBumpedPS), 1, 1, 0,
                              nullptr),
            name);
    }
    Zelta::zeIMaterial* List(const std::wstring& name, const std::vector<std::wstring>& textures,
                             const std::wstring& vs, const std::wstring& ps) {
        return failures.Check(m->CreateMaterial(name, Zelta::zeMaterialDescription(textures, vs, ps), 1, 1, 0, nullptr),
                              name);
    }
    Zelta::zeIMaterial* Textures(const std::wstring& name, const std::vector<std::wstring>& textures,
                                 const std::wstring& vs, const std::wstring& ps) {
        return failures.Check(m->CreateMaterialTextures(name, textures, vs, ps, 1, 1, 0, nullptr), name);
    }
    Zelta::zeIMaterial* WaterFall(const std::wstring& name, const std::vector<std::wstring>& textures) {
        return failures.Check(
            m->CreateWaterFallMaterial(name, textures, L"Waterfall Vertex Shader", L"Waterfall Pixel Shader", 0, 0.343f,
                                       0.008333334f, 0, nullptr),
            name);
    }
    // Finds a texture by name. CreateTrackMaterials asks only after making the material that names
    // the texture.
    Zelta::zeITexture* Texture(const std::wstring& name) { return failures.Check(m->FindTexture(name), name); }

private:
    Zelta::zeIMaterialManager* m;
    TrackLookFailures failures;
};

// Accepts null, so a maker call can be wrapped directly even when it fails.
void SwitchBOff(Zelta::zeIMaterial* material) {
    if (material) material->SetShaderSwitchB(0);
}

// See-through track: its colour added to what lies behind it.
void SeeThrough(Zelta::zeIMaterial* material) {
    if (!material) return;
    material->SetShaderSwitchB(0);
    material->SetAlphaBlendEnable(1);
    material->SetSrcBlend(3);
    material->SetDestBlend(2);
}

void Colour(Zelta::zeITexture* texture, float r, float g, float b, float a) {
    if (texture) texture->SetColour(r, g, b, a);
}

}  // namespace

// Makes the materials in a fixed order and keeps five texture pointers in m_ColourTextures: rail,
// tie, their two bridge versions and support. A failed item is reported and the rest still go on.
// The result is 1 in every case, even without a manager.
int zeGame::CreateTrackMaterials() {
    auto* manager = Zelta::Material::zeMaterialManager::PeekInstance();
    if (!manager) return 1;
    MaterialMaker make(manager);
    // The reflection map depends on the theme, so m_Theme must be set before this runs: Kids gives
    // Kids\Textures\Steel\Cref_track.dds.
    const std::wstring reflection = m_Theme + L"\\Textures\\Steel\\Cref_track.dds";

    make.TwoTextures(L"Track Material", L"Textures\\rail.dds", kBlankNormal);
    make.TwoTextures(L"Tie Material", L"Textures\\tie.dds", kBlankNormal);
    m_ColourTextures[kRailTexture] = make.Texture(L"Textures\\rail.dds");
    m_ColourTextures[kTieTexture] = make.Texture(L"Textures\\tie.dds");

    // Builds three file names from one stem: Wing_Tracks_Beam gives Wing_Tracks_Beam.dds,
    // Wing_Tracks_BeamN.dds and Wing_Tracks_BeamM.dds under Textures. The order matters, as the
    // list is handed to the shaders as it stands.
    auto masked = [&](const std::wstring& name, const std::wstring& stem) {
        const std::wstring t = L"Textures\\" + stem;
        return make.List(name, {t + L".dds", t + L"N.dds", t + L"M.dds"}, kBumpedVS, kMaskedPS);
    };
    masked(L"Mav Track Material", L"Maverick_Tracks_Rails");
    masked(L"Mav Track 2 Material", L"Maverick_Tracks_Beam");
    masked(L"Mav Tie Material", L"Maverick_Tracks_Ties");
    masked(L"Wing Track Material", L"Wing_Tracks_Rails");
    masked(L"Wing Track 2 Material", L"Wing_Tracks_Beam");
    // The only one of the six masked materials that has switch B turned off.
    SwitchBOff(masked(L"Wing Tie Material", L"Wing_Tracks_Ties"));

    SeeThrough(make.List(L"Track Transparent Material", {L"Textures\\railbridge.dds", kBlankNormal, reflection},
                         kReflectiveVS, kReflectivePS));
    SeeThrough(make.List(L"Tie Transparent Material", {L"Textures\\tiebridge.dds", kBlankNormal, reflection},
                         kReflectiveVS, kReflectivePS));
    m_ColourTextures[kRailBridgeTexture] = make.Texture(L"Textures\\railbridge.dds");
    // Both bridge textures start out red with full alpha. The pointer is stored even when null, so
    // later users of the array must check it.
    Colour(m_ColourTextures[kRailBridgeTexture], 1, 0, 0, 1);
    m_ColourTextures[kTieBridgeTexture] = make.Texture(L"Textures\\tiebridge.dds");
    Colour(m_ColourTextures[kTieBridgeTexture], 1, 0, 0, 1);

    SwitchBOff(make.TwoTextures(L"Tunnel Outside Material", L"Common/Textures/WalkwayC.dds",
                                L"Common/Textures/WalkwayCN.dds"));
    SwitchBOff(make.TwoTextures(L"Tunnel Inside Material", L"Common/Textures/TSFlrlattice.dds",
                                L"Common/Textures/TSFlrlatticeN.dds"));

    // The name serves as both the material's name and its texture path: \Textures\stair.tga
    // becomes Common\Textures\stair.tga. Three entries need their own treatment; the others get
    // their colour map and the blank normal map.
    for (const char* entry : kCommonTextures) {
        const std::wstring name = L"Common" + Widened(entry);
        Zelta::zeIMaterial* material = nullptr;
        if (name == L"Common\\Textures\\chain.tga") {
            // The same image fills all three texture places of the waterfall material.
            material = make.WaterFall(name, {name, name, name});
        } else if (name == L"Common\\Textures\\lf3_rgb.tga") {
            // Additive glow.
            material = make.Textures(name, {name}, L"Billboard Vertex Shader Unlit", L"Billboard Pixel Shader Unlit");
            if (material) {
                material->SetAlphaBlendEnable(1);
                material->SetSrcBlend(5);
                material->SetDestBlend(2);
                // With depth writing off, the glow does not hide things drawn after it that lie
                // further back.
                material->SetZWriteEnable(0);
            }
        } else if (name == L"Common\\Textures\\road_1.tga") {
            // Models still find this material under the road texture's name, but it shows the
            // brick path's images.
            material =
                make.TwoTextures(name, L"Paths\\PathPieces\\BrickPathC.dds", L"Paths\\PathPieces\\BrickPathN.dds");
        } else {
            material = make.TwoTextures(name, name, kBlankNormal);
        }
        // Applies to every common material, the special cases included; a null one is skipped.
        SwitchBOff(material);
    }

    SwitchBOff(make.List(L"Support Material", {L"Textures\\support.dds", kBlankNormal, reflection}, kReflectiveVS,
                         kReflectivePS));
    m_ColourTextures[kSupportTexture] = make.Texture(L"Textures\\support.dds");
    // Support starts white, unlike the red bridge textures.
    Colour(m_ColourTextures[kSupportTexture], 1, 1, 1, 1);

    // These last five keep their default switches, and no texture pointer is stored for them.
    make.TwoTextures(L"Wood Support Material", L"Textures\\WoodSupport.tga", kBlankNormal);
    make.TwoTextures(L"Wood 1 Material", L"Textures\\Wood1.tga", L"Textures\\Wood1N.dds");
    make.TwoTextures(L"Wood 2 Material", L"Textures\\Wood2.tga", L"Textures\\Wood2N.dds");
    make.TwoTextures(L"Guide Material", L"Textures\\Guide.tga", L"Textures\\GuideN.dds");
    make.TwoTextures(L"Road Support Material", L"Textures\\RoadSupport.tga", kBlankNormal);
    return 1;
}
