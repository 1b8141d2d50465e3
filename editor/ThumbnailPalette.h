#pragma once
// The picture-button palette every tool dialog is built on, as arithmetic without a window: where
// the builders put each item's controls, how a size lays them out, and how the vertical scroll bar
// moves. The dialogs (CBaseDlg, CBaseDlg2) make and move real controls as this says.
#include <cstdint>
#include <string>
#include <vector>

// One palette item: its caption, the file its picture comes from when it carries no image, or an
// image file in memory with its format code (0 JPEG, 1 DDS, 2 BMP, 3 TGA).
struct zeThumbnail {
    zeThumbnail() = default;
    zeThumbnail(std::wstring caption, std::wstring imagePath)
        : caption(std::move(caption)), imagePath(std::move(imagePath)) {}
    zeThumbnail(std::wstring caption, std::wstring imagePath, std::vector<std::uint8_t> data, std::int32_t userValue)
        : caption(std::move(caption)),
          imagePath(std::move(imagePath)),
          imageData(std::move(data)),
          userValue(userValue) {}
    virtual ~zeThumbnail() = default;

    std::wstring caption;
    std::wstring imagePath;
    std::vector<std::uint8_t> imageData;
    std::int32_t userValue = 0;
};

struct ThumbRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ThumbRect&) const = default;
};

struct ThumbColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const ThumbColour&) const = default;
};
inline constexpr ThumbColour kThumbFaceTinted{253, 241, 249};  // 0xF9F1FD
inline constexpr ThumbColour kThumbFaceWhite{255, 255, 255};
// The dialog's and its static texts' background.
inline constexpr ThumbColour kPaletteBackground{191, 219, 255};  // 0xFFDBBF

inline constexpr int kFirstThumbnailCommand = 100;

// The controls a builder makes for one item.
struct ThumbnailControls {
    int command = 0;  // 100 + position, for the picture button and the text button
    ThumbRect picture;
    bool hasCaption = false;  // list builder: a caption text below the picture
    ThumbRect caption;
    int captionId = 0;
    bool hasTextButton = false;  // grid builder: a flat text button beside the picture
    ThumbRect textButton;
    std::wstring text;  // the text button's label; empty without captions
    ThumbColour face;
};

// Where a layout puts an item's controls; the text button and caption only where they exist.
struct ThumbnailPlacement {
    ThumbRect picture;
    ThumbRect textButton;
    ThumbRect caption;
};

// Vertical scroll-bar requests, numbered as the platform numbers them.
enum class ScrollCode { LineUp = 0, LineDown, PageUp, PageDown, ThumbPosition, ThumbTrack, Top, Bottom, EndScroll };

struct ScrollBarState {
    int maximum = 0;  // the range is 0 .. maximum
    int page = 0;
    int position = 0;
    bool enabled = false;
    bool operator==(const ScrollBarState&) const = default;
};

class ThumbnailPalette {
public:
    std::vector<zeThumbnail>& Items() { return m_Items; }
    const std::vector<zeThumbnail>& Items() const { return m_Items; }

    // One row of pictures 100 pixels apart at y = 20, captions below them; content 70 per item.
    std::vector<ThumbnailControls> BuildList(bool captions);
    // A column of 64-pixel pictures, each with a text button beside it; content 65 per item. From
    // now on every layout uses 64-pixel buttons and steps.
    std::vector<ThumbnailControls> BuildGrid(bool captions);
    // Nothing without items. Grid mode puts one item in each row.
    std::vector<ThumbnailPlacement> Layout(int width, int height) const;
    // A new client size: the scroll position returns to 0 (with items) and the height becomes the
    // visible height.
    void Resize(int height);
    // The change of the scroll position in pixels; the contents scroll up by it.
    int Scroll(ScrollCode code, int value);

    ScrollBarState ScrollBar() const;
    int ScrollPosition() const { return m_ScrollPosition; }
    float ScrollOffset() const { return m_ScrollOffset; }  // the position / 8
    int ButtonWidth() const { return m_ButtonWidth; }
    int ButtonHeight() const { return m_ButtonHeight; }
    int Step() const { return m_Step; }
    bool IsGridMode() const { return m_ButtonWidth == 64; }
    int VisibleHeight() const { return m_VisibleHeight; }
    void SetVisibleHeight(int height) { m_VisibleHeight = height; }
    // The item a command names; -1 for a command of no thumbnail.
    int ThumbnailOf(int command) const;

private:
    void SetContent(int perItem);
    int Range() const { return m_ContentHeight - m_VisibleHeight; }

    std::vector<zeThumbnail> m_Items;
    float m_ScrollOffset = 0;
    int m_ButtonWidth = 80;
    int m_ButtonHeight = 80;
    int m_Step = 100;
    int m_VisibleHeight = 0;
    int m_ScrollPosition = 0;
    int m_ContentHeight = 0;
};

// The plain-dialog palette of the roll-up pages: a column of 64-pixel items, laid out at 80
// pixels and 100 apart, scrolled 16 pixels per step over positions 0 to 100.
class ThumbnailPalette2 {
public:
    std::vector<zeThumbnail>& Items() { return m_Items; }
    const std::vector<zeThumbnail>& Items() const { return m_Items; }
    std::vector<ThumbnailControls> BuildGrid(bool captions) const;
    // Pictures only: text buttons stay where the builder put them.
    std::vector<ThumbRect> Layout(int width, int height) const;
    // The change in pixels (16 per position).
    int Scroll(ScrollCode code, int value);
    int ScrollPosition() const { return m_ScrollPosition; }
    int ThumbnailOf(int command) const;

private:
    std::vector<zeThumbnail> m_Items;
    int m_ScrollPosition = 0;
};
