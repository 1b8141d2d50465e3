#pragma once
// An engine track: a whole procedural ride track built in one go from spline-point files and an
// options file, an opening followed by ten randomly curving segments, each a loft of track
// surface, two fences and a road strip. After construction it hands out instances of its lofts
// and answers the usual mesh queries through its first segment loft.
//
// The lofts, splines and spline sets belong to their managers; the track keeps pointers. The
// descriptions the lofts are swept from are shared: the track and every loft made from them
// hold a share, so a loft can still rebuild itself after the track is gone.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/Process.h"

namespace Zelta {
class zeIInstance;
}  // namespace Zelta

namespace Zelta::Spline {
class ze2DSplineDesc;
class zeISplineSet;
}  // namespace Zelta::Spline

namespace Zelta::Mesh {

class zeCrossSectionDesc;
class zeDescTrack;
class zeILoft;
class zeIMeshGroup;

class zeITrack {
public:
    virtual ~zeITrack() = default;
    virtual const std::wstring& GetName() const = 0;
    // The instance queries, draw distance and mesh groups are those of the first segment loft;
    // without one they answer 0 or null.
    virtual std::int32_t GetInstanceCount() = 0;
    virtual zeIInstance* FindInstance(const std::wstring& name) = 0;
    virtual zeIInstance* GetInstance(std::int32_t index) = 0;
    // One instance of every loft, the opening's first, each named `name`, a space and the loft's
    // name, appended to `instances`. Returns 1.
    virtual int CreateInstance(const std::wstring& name, const Vec3& position, const Vec3& scale, const Vec3& rotation,
                               std::vector<zeIInstance*>* instances) = 0;
    virtual int DeleteInstance(zeIInstance* instance) = 0;
    virtual float GetDrawDistance() = 0;
    // Returns 1 whatever the loft answered.
    virtual int SetDrawDistance(float distance) = 0;
    virtual std::int32_t GetMeshGroupCount() = 0;
    virtual zeIMeshGroup* GetMeshGroup(std::int32_t index) = 0;
    virtual const std::vector<Spline::ze2DSplineDesc*>& Get2DSplineDescs() = 0;
    // The segment lofts in order; the opening loft is not among them.
    virtual const std::vector<zeILoft*>& GetLofts() = 0;
};

class zeTrack : public zeITrack, public zeProcess, public zeEventManager {
public:
    // Twenty lines of three values (x minimum, y maximum, z the share of the range randomness
    // may reach); the builder uses lines 0 to 7.
    struct TrackDesc {
        static constexpr int kLineCount = 20;
        std::array<Vec3, kLineCount> lines{};
    };
    enum TrackOption : int {
        kCrossSectionCount = 0,
        kTrackWidthScale,
        kTrackHeightScale,
        kSegmentLength,
        kSideWidthScale,
        kSideHeightScale,
        kTurnPercentage,
        kPitchPercentage,
    };
    static constexpr int kSegmentCount = 10;
    // A segment never gets more cross-sections than this, whatever the options file asks for.
    static constexpr std::int32_t kMaxSectionsPerSegment = 64;

    // From a zeDescTrack; without one it reports and builds nothing.
    explicit zeTrack(const zeIParameters* descriptor);
    ~zeTrack() override;

    const std::wstring& GetName() const override { return zeProcess::m_Name; }
    std::int32_t GetInstanceCount() override;
    zeIInstance* FindInstance(const std::wstring& name) override;
    zeIInstance* GetInstance(std::int32_t index) override;
    int CreateInstance(const std::wstring& name, const Vec3& position, const Vec3& scale, const Vec3& rotation,
                       std::vector<zeIInstance*>* instances) override;
    int DeleteInstance(zeIInstance* instance) override;
    float GetDrawDistance() override;
    int SetDrawDistance(float distance) override;
    std::int32_t GetMeshGroupCount() override;
    zeIMeshGroup* GetMeshGroup(std::int32_t index) override;
    const std::vector<Spline::ze2DSplineDesc*>& Get2DSplineDescs() override { return m_2DSplineDescs; }
    const std::vector<zeILoft*>& GetLofts() override { return m_Lofts; }
    int RegisterEvents(zeIEventManager*) override { return 1; }

    // Reads the options file into the options; a missing file is reported and leaves them 0.
    int ReadTrackOptions();
    // An options file's bytes into `options`: records of six tokens (label, value, label, value,
    // label, value). What is missing, and a value that is no finite number, reads as 0.
    static void ParseTrackOptions(std::span<const std::uint8_t> bytes, TrackDesc& options);
    // The cross-sections of one segment for the count line and a draw r in [0, 1], within
    // 0..kMaxSectionsPerSegment.
    static std::int32_t SectionsInSegment(const Vec3& countLine, float r);
    // Creates the spline sets, splines and lofts (TrackLoftBuilder.cpp). Returns 1; when the
    // points files lack what the build needs it reports once and makes no loft.
    int BuildTrackLofts();

    const TrackDesc& GetOptions() const { return m_Options; }
    zeILoft* GetOpeningLoft() const { return m_OpeningLoft; }
    std::uint8_t GetFullFrame() const { return m_FullFrame; }
    const std::vector<std::shared_ptr<zeCrossSectionDesc>>& GetCrossSectionDescs() const { return m_CrossSections; }
    const std::vector<Spline::zeISplineSet*>& GetSideSets() const { return m_SideSets; }
    const std::vector<Spline::zeISplineSet*>& GetMiddleSets() const { return m_MiddleSets; }
    const std::vector<Spline::zeISplineSet*>& GetFullSets() const { return m_FullSets; }
    const std::vector<Spline::zeISplineSet*>& GetOffsetSets() const { return m_OffsetSets; }
    const std::vector<Spline::zeISplineSet*>& GetFenceSets() const { return m_FenceSets; }

private:
    zeILoft* FirstLoft() const { return m_Lofts.empty() ? nullptr : m_Lofts.front(); }

    std::wstring m_MainMaterial, m_FenceMaterial, m_RoadMaterial;
    std::wstring m_OptionsPath;
    std::wstring m_SidePoints, m_MiddlePoints, m_FullPoints, m_OffsetPoints, m_FencePoints;
    std::uint8_t m_FullFrame = 0;
    zeILoft* m_OpeningLoft = nullptr;
    std::vector<zeILoft*> m_Lofts;
    std::vector<Spline::zeISplineSet*> m_SideSets, m_MiddleSets, m_FullSets, m_OffsetSets, m_FenceSets;
    std::vector<std::shared_ptr<zeCrossSectionDesc>> m_CrossSections;
    std::vector<std::unique_ptr<Spline::ze2DSplineDesc>> m_2DSplineDescsOwned;
    std::vector<Spline::ze2DSplineDesc*> m_2DSplineDescs;
    TrackDesc m_Options;
    float m_YawMin = -0.7853982f, m_YawMax = 0.7853982f;
    float m_PitchMin = 0.0f, m_PitchMax = 0.3926991f;
    float m_EndYawMin = 0.0f, m_EndYawMax = 0.0f;
    float m_EndPitchMin = 0.0f, m_EndPitchMax = 0.0f;

    friend class zeTrackLoftBuilder;
};

}  // namespace Zelta::Mesh
