// The small dialogs' models: what each control change stores.
#include "editor/SmallDialogs.h"

#include <gtest/gtest.h>

#include "sys/os/ErrorSink.h"

namespace {

// One model runs through the whole table, so the order of the rows matters: the last row checks
// nothing and expects the 3 that the row before it stored. The name box is expected to be enabled
// only with choice 3.
TEST(SmallDialogs, ConflictTakesTheLastCheckedRadioAndTheRepeatBox) {
    const struct {
        std::array<bool, 4> radios;
        bool repeat;
        std::int32_t choice;
        bool nameBox;
    } cases[] = {
        {{true, false, false, false}, true, 0, false}, {{false, true, false, false}, false, 1, false},
        {{false, false, true, false}, true, 2, false}, {{false, false, false, true}, false, 3, true},
        {{true, false, false, true}, true, 3, true},    // examined in order: the later one stays
        {{false, false, false, false}, true, 3, true},  // nothing checked keeps the choice
    };
    DuplicateObjectModel model;
    EXPECT_EQ(model.choice, 0);
    EXPECT_EQ(model.repeat, 1);
    EXPECT_FALSE(model.NameBoxEnabled());
    for (const auto& c : cases) {
        model.OnClick(c.radios, c.repeat);
        EXPECT_EQ(model.choice, c.choice);
        EXPECT_EQ(model.repeat, c.repeat ? 1 : 0);
        EXPECT_EQ(model.NameBoxEnabled(), c.nameBox);
    }
    // 300 characters exceed the limit, so the stored name must be cut to exactly kTextUnits.
    model.OnNameChanged(std::wstring(300, L'n'));
    EXPECT_EQ(model.newName.size(), DuplicateObjectModel::kTextUnits);
}

// The five flags go to bytes 0, 1, 4, 5 and 6 in that order. Bytes 2 and 3 belong to no flag, and
// their 7 and 9 must survive the click.
TEST(SmallDialogs, ImportOptionsKeepTheSpareBytes) {
    ImportOptionsModel model;
    model.bytes = {0, 0, 7, 9, 0, 0, 0};
    model.OnClick({true, false, true, true, false});
    EXPECT_EQ(model.bytes, (std::array<std::uint8_t, 7>{1, 0, 7, 9, 1, 1, 0}));
}

TEST(SmallDialogs, SaveSelectedThumbnailAndTexts) {
    sys::os::RecordingErrorSink sink;
    sys::os::ScopedErrorSink scope(sink);
    SaveSelectedModel model;
    model.thumbnailTitle = L"old.png";
    model.noThumbnail = 1;
    EXPECT_FALSE(model.ThumbnailEnabled());
    EXPECT_EQ(model.ThumbnailText(), L"");
    EXPECT_FALSE(model.Browse());  // ".." cannot be pressed: nothing asked
    EXPECT_TRUE(sink.fileRequests.empty());

    model.noThumbnail = 0;
    // The first Browse takes the path, the second takes nullopt, which stands for a cancelled
    // dialog.
    sink.fileAnswers = {std::wstring(L"/data/Custom/Pics/Hut.png"), std::nullopt};
    ASSERT_TRUE(model.Browse());
    EXPECT_EQ(model.thumbnailPath, L"/data/Custom/Pics/Hut.png");
    EXPECT_EQ(model.ThumbnailText(), L"Hut.png");
    // Index 0 is this request because the disabled Browse above recorded none.
    const sys::os::FileRequest& r = sink.fileRequests[0];
    EXPECT_EQ(r.title, L"Open File");
    EXPECT_EQ(r.filterText, L"Texture Files (.tga;.bmp;.dds;.png;.jpg)");
    EXPECT_EQ(r.filterPattern, L"*.tga;*.bmp;*.dds;*.png;*.jpg");
    EXPECT_EQ(r.folder, L"Custom");
    EXPECT_EQ(r.flags, sys::os::kFileMustExist | sys::os::kKeepWorkingFolder);
    EXPECT_FALSE(model.Browse());  // cancelled: the choice stays
    EXPECT_EQ(model.thumbnailPath, L"/data/Custom/Pics/Hut.png");
    EXPECT_TRUE(sink.unscripted.empty());

    // Both texts are longer than their limits, so each stored size must equal its own constant.
    model.OnTextChanged(std::wstring(400, L'a'), std::wstring(2000, L'b'));
    EXPECT_EQ(model.name.size(), SaveSelectedModel::kNameUnits);
    EXPECT_EQ(model.description.size(), SaveSelectedModel::kDescriptionUnits);
}

TEST(SmallDialogs, StationOffsetsSpinAndTakeTypedText) {
    float height = 0.0f;
    std::wstring shown;
    // Spin changes the height through its reference and returns the text to show. Three steps up
    // from 0 give 0.03, so one step is 0.01, and the step down continues from there to 0.02.
    for (int i = 0; i < 3; ++i) shown = SaveStationModel::Spin(height, 1);
    EXPECT_EQ(shown, L"0.03");
    EXPECT_EQ(SaveStationModel::Spin(height, -1), L"0.02");
    const struct {
        const wchar_t* text;
        float value;
    } typed[] = {{L"1.5", 1.5f}, {L"-2", -2.0f}, {L"abc", 0.0f}, {L"", 0.0f}, {L"3.25m", 3.25f}};
    for (const auto& c : typed) {
        // 9 is none of the expected values, so a 0 after "abc" or an empty text proves that
        // TakeText wrote it and did not leave the old offset. For "3.25m" the leading number
        // counts and the rest is dropped.
        float offset = 9.0f;
        SaveStationModel::TakeText(offset, c.text);
        EXPECT_FLOAT_EQ(offset, c.value) << c.text;
    }
}

}  // namespace
