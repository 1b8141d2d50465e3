// The coaster track styles: per style the loft of each piece variant, plain and see-through, and
// the ties and chain spread along each variant.
#include <string>
#include <vector>

#include "engine/mesh/MeshManager.h"
#include "engine/mesh/loft/CrossSectionDesc.h"
#include "engine/mesh/loft/LoftDesc.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineManager.h"
#include "game/core/Game.h"
#include "game/track/LoftEntityPart.h"
#include "game/track/LoftLevels.h"
#include "game/track/TrackLoftDesc.h"
#include "game/track/TrackLookFailures.h"
#include "game/track/TrackStyle.h"

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;
constexpr int kStyleCount = 9;
constexpr int kVariantCount = 5;  // plain, lift, booster, buffer, brake
constexpr int kLiftVariant = 1;
constexpr float kTieSpacing = 4.0f;
constexpr float kTint = 1.0f;  // any value but -1 tints with the coaster's tie colour

// A strand's section: a closed tube of radius r round (x, y), or a box from (x, y) to (x2, y2).
struct Section {
    bool tube;
    float x, y, r, x2, y2;
};
Section Tube(float x, float y, float r) { return {true, x, y, r, 0, 0}; }
Section BoxSection(float x, float y, float x2, float y2) { return {false, x, y, 0, x2, y2}; }

struct StyleLook {
    int style;
    const wchar_t* railMaterial;
    const wchar_t* spineMaterial;
    Section rails[2];
    Section spine;
    const wchar_t* tieMesh;
    const wchar_t* tieMaterial;
    float tieHeight;  // the tie model's offset up from the track's line
};

// Rails 5 apart; the inverted style carries rails and spine above the train's line; the wooden
// ties lie on the deck.
const StyleLook kStyles[] = {
    {0,
     L"Track Material",
     L"Track Material",
     {Tube(-2.5f, 0, 0.5f), Tube(2.5f, 0, 0.5f)},
     Tube(0, -2.0f, 0.75f),
     L"Steel Tie",
     L"Tie Material",
     0.0f},
    {1,
     L"Track Material",
     L"Track Material",
     {Tube(-2.5f, 5.0f, 0.5f), Tube(2.5f, 5.0f, 0.5f)},
     Tube(0, 7.0f, 0.75f),
     L"Steel Tie",
     L"Tie Material",
     6.6f},
    {6,
     L"Guide Material",
     L"Wood 1 Material",
     {Tube(-2.5f, 0, 0.35f), Tube(2.5f, 0, 0.35f)},
     BoxSection(-3.5f, -0.35f, 3.5f, -1.5f),
     L"Wood Tie",
     L"Wood 2 Material",
     0.8f},
    {7,
     L"Mav Track Material",
     L"Mav Track 2 Material",
     {Tube(-2.5f, 0, 0.5f), Tube(2.5f, 0, 0.5f)},
     BoxSection(-1.0f, -1.5f, 1.0f, -4.0f),
     L"Mav Tie",
     L"Mav Tie Material",
     0.0f},
    {8,
     L"Wing Track Material",
     L"Wing Track 2 Material",
     {Tube(-2.5f, 0, 0.5f), Tube(2.5f, 0, 0.5f)},
     BoxSection(-0.75f, -1.0f, 0.75f, -3.5f),
     L"Wing Tie",
     L"Wing Tie Material",
     0.0f},
};

// The section as a shape spline, built like a path's parts: a tube in two halves from its top,
// a box clockwise from its top-left corner.
Zelta::Spline::zeISpline* MakeShape(Zelta::Spline::zeISplineManager& splines, const std::wstring& name,
                                    const Section& s) {
    const Zelta::Vec3 origin{0, 0, 0};
    Zelta::Spline::zeISpline* spline = splines.CreateSpline(name, &origin, &origin, 0, nullptr);
    if (!spline) return nullptr;
    struct Node {
        float x, y;
        Zelta::Vec3 rotation;
    };
    std::vector<Node> nodes;
    std::int32_t steps = 2;
    float handle = 0.0f;
    if (s.tube) {
        nodes = {
            {s.x, s.y + s.r, {kHalfPi, 0, 0}}, {s.x, s.y - s.r, {kHalfPi, kPi, 0}}, {s.x, s.y + s.r, {kHalfPi, 0, 0}}};
        steps = 6;
        handle = 1.5f * s.r;
    } else {
        const Zelta::Vec3 flat{0, 0, 0}, down{0, kHalfPi, 0}, back{0, kPi, 0}, up{0, -kHalfPi, 0};
        nodes = {{s.x, s.y, flat},   {s.x2, s.y, flat}, {s.x2, s.y, down}, {s.x2, s.y2, down},
                 {s.x2, s.y2, back}, {s.x, s.y2, back}, {s.x, s.y2, up},   {s.x, s.y, up}};
    }
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Zelta::Vec3 position{nodes[i].x, nodes[i].y, 0};
        spline->CreateNode(std::to_wstring(i), &position, &nodes[i].rotation, steps, handle, handle, 0.0f, 0.0f, 0, 0,
                           nullptr);
    }
    spline->Build();
    return spline;
}

}  // namespace

int zeGame::CreateTrackStyles() {
    auto* splines = Zelta::Spline::zeSplineManager::PeekInstance();
    auto* meshes = Zelta::Mesh::zeMeshManager::PeekInstance();
    EnsureLoftLevels(m_TrackLODs, m_PathLODs);
    for (zeTrackStyle* style : m_TrackStyles) delete style;
    m_TrackStyles.assign(kStyleCount, nullptr);
    if (!splines) return 1;
    TrackLookFailures failures;

    // Without a mesh manager the styles have no ties, as the start without one has no meshes.
    auto mesh = [&](const std::wstring& name, const std::wstring& file,
                    const std::wstring& material) -> Zelta::zeIEntity* {
        if (!meshes) return nullptr;
        return failures.Check(meshes->CreateStaticMesh(name, file, material, nullptr, 0, nullptr), name);
    };
    Zelta::zeIEntity* chain = mesh(L"Track Chain", L"Models\\TrackChain.stm", L"Common\\Textures\\chain.tga");

    for (const StyleLook& look : kStyles) {
        auto* style = new zeTrackStyle();
        m_TrackStyles[static_cast<std::size_t>(look.style)] = style;
        const std::wstring base = L"Track Style " + std::to_wstring(look.style) + L" Cross Section Spline - ";
        const Section sections[3] = {look.rails[0], look.rails[1], look.spine};
        Zelta::Spline::zeISpline* shapes[3];
        for (int k = 0; k < 3; ++k) shapes[k] = MakeShape(*splines, base + std::to_wstring(k), sections[k]);

        // Entity index i is variant i, i + 5 its see-through form.
        for (int entity = 0; entity < 2 * kVariantCount; ++entity) {
            const bool seeThrough = entity >= kVariantCount;
            std::vector<Zelta::Mesh::zeLoftDesc*> strands;
            for (int k = 0; k < 3; ++k) {
                const wchar_t* material = seeThrough
                                              ? (k < 2 ? L"Track Transparent Material" : L"Tie Transparent Material")
                                              : (k < 2 ? look.railMaterial : look.spineMaterial);
                const std::wstring number = std::to_wstring(k);
                std::vector<Zelta::Mesh::zeCrossSectionDesc*> section{
                    new Zelta::Mesh::zeCrossSectionDesc(L"Track Cross Section Desc - " + number, shapes[k], 0.0f)};
                strands.push_back(new Zelta::Mesh::zeLoftDesc(L"Track Loft Desc - " + number, std::move(section),
                                                              m_TrackLODs, material, 2, 0.0f, 1.0f, 0.1f, 0.1f, 0.0f,
                                                              0.0f, 1, 0, 0, 0, 0.0f, 0.0f, 0, 0));
            }
            style->m_LoftDescs.push_back(new zeTrackLoftDesc(std::move(strands), 0.0f, 0, 0.0f));
        }

        Zelta::zeIEntity* tie = mesh(look.tieMesh, L"Models\\TrackTie.stm", look.tieMaterial);
        const Zelta::Vec3 one{1, 1, 1}, zero{0, 0, 0};
        for (int variant = 0; variant < kVariantCount; ++variant) {
            std::vector<zeLoftEntityPart*> definitions;
            if (tie) {
                auto* ties = new zeLoftEntityPart(tie, {0, look.tieHeight, 0}, one, one, zero, zero, kTieSpacing, 1,
                                                  nullptr, nullptr);
                ties->m_Values[0] = kTint;
                definitions.push_back(ties);
            }
            if (variant == kLiftVariant && chain)
                definitions.push_back(new zeLoftEntityPart(chain, {0, look.tieHeight, 0}, one, one, zero, zero,
                                                           kTieSpacing, 1, nullptr, nullptr));
            style->m_EntityDefinitions.push_back(std::move(definitions));
        }
    }
    return 1;
}
