/*
 * Keeps twelve floats and translates between them and the whole numbers of the grid. Items
 * describes the rows, Shown converts stored values for display, and OnNumber converts and clamps
 * an edit on its way in. All three rely on the enum order, where a value's number is also its row
 * and its array index.
 */
#include "editor/tools/AnimationPropertiesPresenter.h"

#include <algorithm>

namespace {

constexpr float kDegreesPerRadian = 57.2957763671875f;

// Drops the fraction toward zero, so 59.9 shows as 59 and -59.9 as -59. The value has to fit 16
// bits.
long Whole(float v) { return static_cast<long>(static_cast<std::int16_t>(v)); }

}  // namespace

const std::vector<GridItemSpec>& AnimationPropertiesPresenter::Items() {
    static const std::wstring digits = L"0123456789.";
    // "Angle Min" takes only negative angles, so it must accept the sign as well.
    static const std::wstring signedDigits = L"-0123456789.";
    // Built on the first call and shared afterwards. The rows carry no number of their own: the
    // loop gives row i the data number i, so a row moved without its enumerator would edit another
    // value.
    static const std::vector<GridItemSpec> items = [] {
        const struct {
            const wchar_t* name;
            const wchar_t* description;
            std::int32_t minimum, maximum;
        } rows[kCount] = {
            {L"Start Delay", L"Set Start Delay", 1, 1000},
            {L"Start Duration", L"Set Duration", 1, 1000},
            {L"End Delay", L"Set End Delay", 1, 1000},
            {L"Target Velocity X", L"Set Target Velocity X", 1, 1000},
            {L"Target Velocity Y", L"Set Target Velocity Y", 1, 1000},
            {L"Target Velocity Z", L"Set Target Velocity Z", 1, 1000},
            {L"Force Max X", L"Set Force Max X", 1, 1000},
            {L"Force Max Y", L"Set Force Max Y", 1, 1000},
            {L"Force Max Z", L"Set Force Max Z", 1, 1000},
            {L"Angle Min", L"Set Angle Min", -180, 0},
            {L"Angle Max", L"Set Angle Max", 0, 180},
            {L"Stop Bounciness", L"Set Stop Bounciness", 0, 100},
        };
        std::vector<GridItemSpec> specs;
        for (std::int32_t i = 0; i < kCount; ++i)
            specs.push_back({L"",
                             rows[i].name,
                             rows[i].description,
                             i,
                             GridItemKind::Number,
                             rows[i].minimum,
                             rows[i].maximum,
                             i == kAngleMin ? signedDigits : digits,
                             {}});
        return specs;
    }();
    return items;
}

AnimationPropertiesPresenter::Values AnimationPropertiesPresenter::Defaults() {
    Values values{};
    values[kStartDuration] = 60.0f;
    values[kAngleMin] = -100.0f;
    values[kAngleMax] = 100.0f;
    return values;
}

// Undoes the scaling of OnNumber: angles go back to degrees, bounciness is divided by a hundred,
// and the rest are shown as stored.
std::array<long, AnimationPropertiesPresenter::kCount> AnimationPropertiesPresenter::Shown() const {
    std::array<long, kCount> shown{};
    for (std::int32_t i = 0; i < kCount; ++i) {
        const float v = m_Values[static_cast<std::size_t>(i)];
        if (i == kAngleMin || i == kAngleMax)
            shown[static_cast<std::size_t>(i)] = Whole(v * kDegreesPerRadian);
        else if (i == kStopBounciness)
            shown[static_cast<std::size_t>(i)] = Whole(v * 0.01f);
        else
            shown[static_cast<std::size_t>(i)] = Whole(v);
    }
    return shown;
}

// The 16-bit cast comes before the clamp, so large input wraps first: 40000 becomes -25536 and is
// stored as 1 for a plain value. For the maximum angle, 200 is held to 180 and stored as about
// 3.14. A bounciness of 50 is stored as 5000, which Shown turns back into 50.
void AnimationPropertiesPresenter::OnNumber(std::int32_t data, long value) {
    if (data < 0 || data >= kCount) return;
    const int typed = static_cast<std::int16_t>(value);
    float& stored = m_Values[static_cast<std::size_t>(data)];
    if (data == kAngleMin)
        stored = static_cast<float>(std::clamp(typed, -180, 0)) / kDegreesPerRadian;
    else if (data == kAngleMax)
        stored = static_cast<float>(std::clamp(typed, 0, 180)) / kDegreesPerRadian;
    else if (data == kStopBounciness)
        // Wider than the spin's 0 ... 100: typed values up to 180 are kept.
        stored = static_cast<float>(std::clamp(typed, 0, 180)) / 0.01f;
    else
        stored = static_cast<float>(std::clamp(typed, 1, 1000));
}
