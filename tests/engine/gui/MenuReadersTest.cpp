/*
 * Feeds short pieces of menu XML to a menu process and checks the records it builds, from
 * attribute defaults and screen scaling to which child elements are kept or dropped. Read wraps a
 * piece in a page, parses it into a document held by the fixture, points a fresh process at its
 * root and returns a reference to that process's entity list, so a list is good only until the
 * next Read. The later tests use such records as a base: they add probes to follow a colour
 * through nested lists, or pair the records with fake controls to follow the focus.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <span>

#include <tinyxml.h>

#include "GUIFixture.h"
#include "engine/core/XmlDocument.h"
#include "engine/core/ZeltaPlatform.h"
#include "engine/gui/Control.h"
#include "engine/gui/MenuProcess.h"
#include "engine/gui/MenuReaders.h"

namespace Zelta::testing {
namespace {

using GUI::zeMenuProcess;
using P = zeMenuProcess;

// Gives a borrowed pointer that stays owned by the list, or null when the record is of another
// kind. Many checks use the result straight away, so the order of records in the XML must match
// the indices they use.
template <class T>
T* As(const std::unique_ptr<P::zeMenuEntity>& entity) {
    return dynamic_cast<T*>(entity.get());
}

class MenuReadersTest : public GUITest {
protected:
    // The records of an EntityList with that content, read at the given screen size.
    const P::EntityList& Read(const std::string& entities, int width = 1280, int height = 1024) {
        // The size is set on the platform before the list is read, because positions and sizes
        // come out of the reader already scaled to it. A later change would not be seen in the
        // records.
        auto* platform = dynamic_cast<ZeltaPlatform*>(root);
        platform->SetWidth(width);
        platform->SetHeight(height);
        const std::string text = "<Page><EntityList>" + entities + "</EntityList></Page>";
        document = std::make_unique<TiXmlDocument>();
        // The text is passed as bytes with its length and no terminator. A piece of XML that does
        // not parse is reported here, so it is not mistaken for a fault in the reader.
        EXPECT_TRUE(File::ParseXmlDocument(
            *document, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
        container = std::make_unique<zeMenuProcess>();
        // This is the name that the messages about skipped elements quote, and the tests compare
        // those messages word for word.
        container->m_SourceFile = L"Test.xml";
        // A plain pointer into the document, which must therefore stay alive for as long as the
        // process may look at its XML.
        container->m_XmlRoot = document->RootElement();
        container->ReadEntityList();
        return container->GetEntities();
    }

    // Declared before the container so that it is destroyed after it, since the container keeps a
    // pointer to the document's root element.
    std::unique_ptr<TiXmlDocument> document;
    std::unique_ptr<zeMenuProcess> container;
};

// A record that writes what it is told into a log.
class ColourProbe final : public P::zeMenuEntity {
public:
    // The log is borrowed and touched only in SetColour, so it has to live for as long as colours
    // may still be set.
    ColourProbe(std::wstring name, std::vector<std::wstring>* log) : zeMenuEntity(std::move(name)), m_Log(log) {}
    // Only red and alpha are written, which is enough to see that the values arrive in their
    // places. std::to_wstring prints six decimals, so 0.5 becomes 0.500000 in the expected text.
    int SetColour(float r, float, float, float a) override {
        m_Log->push_back(m_Name + L" " + std::to_wstring(r) + L" " + std::to_wstring(a));
        return 1;
    }

private:
    std::vector<std::wstring>* m_Log;
};

TEST_F(MenuReadersTest, ElementsBecomeTheirRecords) {
    // The screen size belongs to the row, because some records depend on it. At 1280 by 1024 the
    // scaled values equal those in the XML, so rows that do not test scaling use that size.
    struct Case {
        const char* name;
        std::string xml;
        int width, height;
        std::function<void(const P::EntityList&)> check;
    };
    const std::vector<Case> cases{
        {"vocabulary only, in file order",
         "<Picture name=\"Bg\" positionX=\"1\" positionY=\"2\" scaleX=\"3\" scaleY=\"4\"><Texture filename=\"a.tga\"/>"
         "<Texture filename=\"b.tga\"/></Picture><Foo name=\"x\"/><!-- c --><Sound filename=\"click.wav\"/>",
         1280, 1024,
         [](const P::EntityList& list) {
             // Four nodes give two records: the unknown Foo and the comment are passed over
             // without a message.
             ASSERT_EQ(list.size(), 2u);
             auto* picture = As<P::zeMenuPicture>(list[0]);
             ASSERT_NE(picture, nullptr);
             EXPECT_EQ(picture->GetName(), L"Bg");
             EXPECT_EQ(picture->m_Textures, (std::vector<std::wstring>{L"a.tga", L"b.tga"}));
             EXPECT_EQ(picture->m_Position.y, 2.0f);
             EXPECT_EQ(picture->m_Scale.y, 4.0f);
             ASSERT_NE(As<P::zeMenuSound>(list[1]), nullptr);
             // A sound has no name attribute here, so its file name serves as its name.
             EXPECT_EQ(list[1]->GetName(), L"click.wav");
         }},
        {"a comment first reads nothing", "<!-- first --><Sound filename=\"click.wav\"/>", 1280, 1024,
         [](const P::EntityList& list) { EXPECT_TRUE(list.empty()); }},
        {"the EntityList's pad words",
         "<ChangePage event=\"input\" param=\"Exit\" pagename=\"P\"/>"
         "<ChangePage event=\"input\" param=\"Nope\" pagename=\"P\"/>"
         "<ChangePage event=\"time\" pagename=\"P\"/>"
         "<ChangePage event=\"other\" param=\"3\" pagename=\"P\"/>"
         "<AddValue name=\"a\" targetname=\"t\"/><AddValue name=\"b\" targetname=\"t\" param=\"LeftThumb\"/>"
         "<Pause value=\"true\" input=\"RightShoulder\"/>"
         "<PlayAnimation name=\"Spin\" direction=\"forwards\" input=\"enter\"/>",
         1280, 1024,
         [](const P::EntityList& list) {
             // All eight elements are kept: an unknown or missing word changes only the value in
             // the record, not whether there is one.
             ASSERT_EQ(list.size(), 8u);
             // Exit gives 1, while an unknown word and a missing param both give 0. The number 3
             // on the event named other is not taken as a value either.
             EXPECT_EQ(As<P::zeMenuChangePage>(list[0])->m_Value, 1.0f);
             EXPECT_EQ(As<P::zeMenuChangePage>(list[1])->m_Value, 0.0f);
             EXPECT_EQ(As<P::zeMenuChangePage>(list[2])->m_Value, 0.0f);
             // A page change is named after its event, not after the page it leads to.
             EXPECT_EQ(list[3]->GetName(), L"other");
             EXPECT_EQ(As<P::zeMenuChangePage>(list[3])->m_Value, 0.0f);
             // For an added value, no word at all gives -1 and not 0, so it differs from the page
             // change above.
             EXPECT_EQ(As<P::zeMenuAddValue>(list[4])->m_Input, -1.0f);
             EXPECT_EQ(As<P::zeMenuAddValue>(list[5])->m_Input, 15.0f);
             EXPECT_EQ(list[6]->GetName(), L"Pause");
             EXPECT_EQ(As<P::zeMenuPause>(list[6])->m_Input, 8);
             EXPECT_EQ(As<P::zeMenuPlayAnimation>(list[7])->m_Forwards, 0);
             // The word enter is not found for this input and gives -1, the same result as for the
             // added value in the button state below.
             EXPECT_EQ(As<P::zeMenuPlayAnimation>(list[7])->m_Input, -1);
         }},
        {"the button states' pad words",
         "<Button name=\"B\"><Default><ChangePage event=\"input\" param=\"LeftShoulder\" pagename=\"P\"/>"
         "<ChangePage event=\"input\" param=\"pause\" pagename=\"P\"/>"
         "<AddValue name=\"a\" targetname=\"t\" param=\"enter\"/></Default></Button>",
         1280, 1024,
         [](const P::EntityList& list) {
             ASSERT_EQ(list.size(), 1u);
             const P::EntityList& state = As<P::zeMenuButton>(list[0])->m_States[0];
             ASSERT_EQ(state.size(), 3u);
             // LeftShoulder ends as 0 here, just as an unknown word does, while pause gives 10.
             EXPECT_EQ(As<P::zeMenuChangePage>(state[0])->m_Value, 0.0f);
             EXPECT_EQ(As<P::zeMenuChangePage>(state[1])->m_Value, 10.0f);
             EXPECT_EQ(As<P::zeMenuAddValue>(state[2])->m_Input, -1.0f);
         }},
        {"Button settings and states",
         "<Button name=\"Go\" type=\"PushButton\" maxcount=\"7abc\" AutoRepeat=\"true\">"
         "<Default><Hide name=\"x\"/><Picture name=\"d\"/><Button name=\"nested\"/></Default>"
         "<Default><Picture name=\"second default\"/></Default>"
         "<Highlighted><UnHide name=\"x\"/></Highlighted>"
         "<Selected><Hide name=\"x\"/><Plane name=\"p\"><Hide/></Plane></Selected>"
         "<Disabled><UnHide name=\"x\"/><Billboard name=\"b\"><Hide/></Billboard></Disabled></Button>"
         "<Button name=\"Other\" type=\"pushbutton\" maxcount=\"x7\"/>",
         1280, 1024,
         [](const P::EntityList& list) {
             ASSERT_EQ(list.size(), 2u);
             auto* go = As<P::zeMenuButton>(list[0]);
             // The type is compared with regard to case: PushButton sets the flag, and pushbutton
             // on the second button leaves it at 0.
             EXPECT_EQ(go->m_PushButton, 1);
             // Only the leading digits count, so 7abc reads as 7, while x7 on the second button
             // has none and reads as 0.
             EXPECT_EQ(go->m_MaxCount, 7);
             EXPECT_EQ(go->m_AutoRepeat, 1);
             // One record is left of the two Default blocks. The Hide and the nested button are
             // dropped, and the second block adds nothing to the first.
             ASSERT_EQ(go->m_States[0].size(), 1u);
             EXPECT_EQ(go->m_States[0][0]->GetName(), L"d");
             // An UnHide is not kept in the highlighted state, though the disabled state below
             // does keep one.
             EXPECT_TRUE(go->m_States[1].empty());
             ASSERT_EQ(go->m_States[2].size(), 2u);
             EXPECT_NE(As<P::zeMenuHide>(go->m_States[2][0]), nullptr);
             // A Hide inside the plane makes no record of its own; it clears the plane's visible
             // flag. The Hide beside the plane is a record in the state's list.
             EXPECT_EQ(As<P::zeMenuPlane>(go->m_States[2][1])->m_Visible, 0);
             ASSERT_EQ(go->m_States[3].size(), 2u);
             EXPECT_NE(As<P::zeMenuUnHide>(go->m_States[3][0]), nullptr);
             EXPECT_NE(As<P::zeMenuBillboard>(go->m_States[3][1]), nullptr);
             auto* other = As<P::zeMenuButton>(list[1]);
             EXPECT_EQ(other->m_PushButton, 0);
             EXPECT_EQ(other->m_MaxCount, 0);
         }},
        {"Slider scaled to the screen, its dials in order",
         "<Slider name=\"Volume\" width=\"200\" height=\"50\" barcollision=\"False\">"
         "<Default><Picture name=\"bar\"/><ChangePage event=\"time\" pagename=\"P\"/></Default>"
         "<Highlighted><Sound filename=\"s.wav\"/></Highlighted>"
         "<Dial name=\"knob\"/><Dial name=\"glow\"/><Other name=\"shine\"/></Slider>",
         640, 480,
         [](const P::EntityList& list) {
             ASSERT_EQ(list.size(), 1u);
             auto* slider = As<P::zeMenuSlider>(list[0]);
             // Width scales by 640 / 1280, so 200 becomes 100. Height scales by 480 / 1024, so 50
             // becomes 23.4375; both are exact in a float, which allows a plain comparison.
             EXPECT_EQ(slider->m_Width, 100.0f);
             EXPECT_EQ(slider->m_Height, 23.4375f);
             // False with a capital letter does not switch this off, and the flag stays at 1. The
             // centring of the font in the next row behaves the same way.
             EXPECT_EQ(slider->m_BarCollision, 1);
             // The block has two children but gives one record, because a slider's state takes
             // fewer kinds than the page's own list.
             EXPECT_EQ(slider->m_Default.size(), 1u);
             EXPECT_EQ(slider->m_Highlighted.size(), 1u);
             // The name is collected from an element called Other as well as from the Dial
             // elements, in file order.
             EXPECT_EQ(slider->m_Dials, (std::vector<std::wstring>{L"knob", L"glow", L"shine"}));
         }},
        {"Number and Font defaults",
         "<Number name=\"n\" sourcevalue=\"\" min=\"low\"><Texture filename=\"d.tga\"/><Hide/></Number>"
         "<Font name=\"f\" text=\"Hello\" data=\"f.dat\" center=\"False\" maxperline=\"many\"/>",
         1280, 1024,
         [](const P::EntityList& list) {
             ASSERT_EQ(list.size(), 2u);
             auto* number = As<P::zeMenuNumber>(list[0]);
             // The text low is not a number, so the minimum reads 1, a default of its own and not
             // 0.
             EXPECT_EQ(number->m_Min, 1.0f);
             EXPECT_EQ(number->m_Max, 100.0f);
             EXPECT_EQ(number->m_IntValue, 50);
             EXPECT_EQ(number->m_FloatValue, 0.5f);
             EXPECT_EQ(number->m_Visible, 0);
             EXPECT_EQ(number->m_Textures.size(), 1u);
             auto* font = As<P::zeMenuFont>(list[1]);
             EXPECT_EQ(font->m_Text, L"Hello");
             EXPECT_EQ(font->m_Centred, 1);
             // Text that is no number and an attribute that is absent come to the same limit:
             // maxperline holds many, the line count is not given, and both read 1000.
             EXPECT_EQ(font->m_PerLine, 1000);
             EXPECT_EQ(font->m_Lines, 1000);
             EXPECT_EQ(font->m_Spacing, 1.0f);
         }},
        {"groups: only a Collection is scaled to the screen",
         "<Collection name=\"c\" PositionX=\"640\" PositionY=\"512\" PositionZ=\"3\">"
         "<Collection name=\"inner\" PositionX=\"1280\" PositionY=\"0\"/><Sound filename=\"s.wav\"/>"
         "<Rotator name=\"r\" sourcevalue=\"Go\"/>"
         "<Animation name=\"a\"><KeyFrame PositionX=\"2\"/><Other/></Animation></Collection>"
         "<RadioButton name=\"r\" PositionX=\"640\" PositionY=\"512\"/>"
         "<List name=\"l\" fontdefault=\"a\" fonthighlighted=\"b\" fontdata=\"c\" Horizontal=\"true\"/>",
         1024, 768,
         [](const P::EntityList& list) {
             ASSERT_EQ(list.size(), 3u);
             auto* collection = As<P::zeMenuCollection>(list[0]);
             // At 1024 by 768, x becomes 640 * 1024 / 1280 = 512 and y becomes 512 * 768 / 1024 =
             // 384. The depth is left as written.
             EXPECT_EQ(collection->m_Position.x, 512.0f);
             EXPECT_EQ(collection->m_Position.y, 384.0f);
             EXPECT_EQ(collection->m_Position.z, 3.0f);
             // The collection holds four elements and keeps three; the sound is dropped without a
             // message.
             ASSERT_EQ(collection->m_Children.size(), 3u);
             // The inner collection is scaled from its own attribute, 1280 * 0.8 = 1024, and the
             // outer position is not added to it.
             EXPECT_EQ(As<P::zeMenuCollection>(collection->m_Children[0])->m_Position.x, 1024.0f);
             EXPECT_NE(As<P::zeMenuRotator>(collection->m_Children[1]), nullptr);
             auto* animation = As<P::zeMenuAnimation>(collection->m_Children[2]);
             EXPECT_EQ(animation->m_FramesPerKey, 5.0f);
             // Only KeyFrame elements become keys, so the Other element beside it is not counted.
             // The key's position stays at 2, untouched by the screen size.
             ASSERT_EQ(animation->m_Keys.size(), 1u);
             EXPECT_EQ(animation->m_Keys[0].m_Position.x, 2.0f);
             EXPECT_EQ(animation->m_Keys[0].m_Scale.x, 1.0f);
             EXPECT_EQ(animation->m_Keys[0].m_Scale.z, 1.0f);
             auto* radio = As<P::zeMenuRadioButton>(list[1]);
             EXPECT_EQ(radio->m_Position.x, 640.0f);
             EXPECT_EQ(radio->m_Position.y, 512.0f);
             auto* l = As<P::zeMenuList>(list[2]);
             EXPECT_EQ(l->m_Horizontal, 1);
             EXPECT_EQ(l->m_PictureOffset.x, 0.0f);
             // A missing picture scale in a list reads 0, unlike the scale of a key or of a
             // picture, which reads 1.
             EXPECT_EQ(l->m_PictureScale.y, 0.0f);
         }},
        {"CollectionArray reads capital P only",
         "<CollectionArray name=\"a\" positionX=\"5\" PositionY=\"6\"><Collection name=\"c\"/><Font/></CollectionArray>"
         "<Rotator name=\"r\" sourcevalue=\"x\"/>",
         1280, 1024,
         [](const P::EntityList& list) {
             // The rotator is no record at page level, although the collection in the row above
             // keeps one as a child.
             ASSERT_EQ(list.size(), 1u);
             auto* array = As<P::zeMenuCollectionArray>(list[0]);
             EXPECT_EQ(array->m_Position.x, 0.0f);
             EXPECT_EQ(array->m_Position.y, 6.0f);
             // The font is not a kind that the array takes. It goes without a message even though
             // it has no attributes, so it is passed over before they are looked at.
             EXPECT_EQ(array->m_Children.size(), 1u);
         }},
        {"numbers in the C locale by their prefix",
         "<Picture name=\"p\" positionX=\" 1.5e1px\" positionY=\"-.25\" scaleX=\"x2\"/>", 1280, 1024,
         [](const P::EntityList& list) {
             ASSERT_EQ(list.size(), 1u);
             auto* picture = As<P::zeMenuPicture>(list[0]);
             // The leading blank is skipped, the exponent is read and the px is ignored: 1.5e1 is
             // 15.
             EXPECT_EQ(picture->m_Position.x, 15.0f);
             EXPECT_EQ(picture->m_Position.y, -0.25f);
             EXPECT_EQ(picture->m_Scale.x, 1.0f);  // not a number: a missing scale reads 1
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each row, so the last check shows that this row's XML was read without a
        // message, odd words and unknown elements included.
        sink.Clear();
        c.check(Read(c.xml, c.width, c.height));
        EXPECT_TRUE(Errors().empty());
    }
}

TEST_F(MenuReadersTest, AMissingRequiredAttributeSkipsTheElementWithOneMessage) {
    const P::EntityList& list =
        Read("<Picture positionX=\"1\"><Texture/></Picture><ChangePage event=\"time\"/><Sound filename=\"s.wav\"/>");
    // Only the faulty elements are lost, and reading goes on with the ones after them.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->GetName(), L"s.wav");
    // There is one message for each skipped element, in file order. The Texture without a file
    // name inside the first Picture adds none, since its parent is skipped as a whole.
    EXPECT_EQ(Errors(), (std::vector<std::wstring>{L"Element Picture without its name attribute skipped in Test.xml.",
                                                   L"Element ChangePage without its pagename attribute skipped in "
                                                   L"Test.xml."}));
}

TEST_F(MenuReadersTest, LongStringsAreCutAndFileNamesAreNot) {
    const std::string longName(300, 'n'), longText(3000, 't'), longFile(400, 'f');
    const P::EntityList& list = Read("<Picture name=\"" + longName + "\"/><Font name=\"f\" data=\"d\" text=\"" +
                                     longText + "\"/>");
    ASSERT_EQ(list.size(), 2u);
    // The limits are one below 256 and 2048: of 300 characters 255 are kept, and of 3000 the first
    // 2047.
    EXPECT_EQ(list[0]->GetName().size(), 255u);
    EXPECT_EQ(As<P::zeMenuFont>(list[1])->m_Text.size(), 2047u);
    // A page's file name keeps every character.
    GUI::zeDescPage descriptor(L"p", std::wstring(longFile.begin(), longFile.end()) + L".xml");
    // The page is given a pointer to the descriptor, which is declared first and so is destroyed
    // last.
    GUI::zePage page(&descriptor);
    // The 400 characters and the four of .xml make 404, well beyond the limit for names.
    EXPECT_EQ(page.GetFileName().size(), 404u);
}

TEST_F(MenuReadersTest, ColourReachesEveryStateOfAButtonAndEveryChild) {
    const P::EntityList& list = Read("<Button name=\"B\"/><Slider name=\"S\" width=\"1\" height=\"1\"/>"
                                     "<Collection name=\"C\"/><Sound filename=\"s.wav\"/>");
    ASSERT_EQ(list.size(), 4u);
    std::vector<std::wstring> colours;
    auto* button = As<P::zeMenuButton>(list[0]);
    const wchar_t* states[] = {L"Default", L"Highlighted", L"Selected", L"Disabled"};
    // The index into the states follows the order of the labels, so the log shows in which order
    // the colour reaches them.
    for (int s = 0; s < 4; ++s) button->m_States[s].push_back(std::make_unique<ColourProbe>(states[s], &colours));
    auto* slider = As<P::zeMenuSlider>(list[1]);
    slider->m_Default.push_back(std::make_unique<ColourProbe>(L"Dial", &colours));
    slider->m_Highlighted.push_back(std::make_unique<ColourProbe>(L"Glow", &colours));
    As<P::zeMenuCollection>(list[2])->m_Children.push_back(std::make_unique<ColourProbe>(L"Child", &colours));

    // One call on the container walks its list in order: the button's four states, the slider's
    // two lists, then the collection's children. The sound is in the list to show that a record
    // without children does not upset the result.
    EXPECT_EQ(container->SetColour(0.5f, 0.5f, 0.5f, 1.0f), 1);
    // Seven probes give seven lines, so none is missed and none is coloured twice.
    EXPECT_EQ(colours, (std::vector<std::wstring>{L"Default 0.500000 1.000000", L"Highlighted 0.500000 1.000000",
                                                  L"Selected 0.500000 1.000000", L"Disabled 0.500000 1.000000",
                                                  L"Dial 0.500000 1.000000", L"Glow 0.500000 1.000000",
                                                  L"Child 0.500000 1.000000"}));
}

// A control that keeps its state.
class FakeControl final : public GUI::zeIControl {
public:
    explicit FakeControl(std::int32_t state = 0) : state(state) {}
    std::int32_t GetState() override { return state; }
    // Takes any value and reports success, so the states checked below are just what the container
    // asked for.
    int SetState(std::int32_t value) override {
        state = value;
        return 1;
    }
    std::int32_t state;
};

// The states count as the button's lists do: 0 is default, 1 highlighted and 2 selected. The first
// button alone is a push button, so it alone may stay selected when the focus goes elsewhere.
TEST_F(MenuReadersTest, FocusMovesOverControlsAndASelectedPushButtonKeepsItsState) {
    const P::EntityList& list = Read("<Button name=\"Push\" type=\"PushButton\"/><Button name=\"Plain\"/>"
                                     "<Button name=\"Third\"/>");
    ASSERT_EQ(list.size(), 3u);
    struct Case {
        const char* name;
        bool select;
        std::int32_t index;
        std::vector<std::int32_t> before, after;
    };
    // In the first row all three start selected and the second is highlighted: the push button
    // keeps 2, the second goes to 1 and the plain third falls to 0. In the last row the plain
    // button loses its 2 when the push button is selected.
    const std::vector<Case> cases{
        {"highlight", false, 1, {2, 2, 2}, {2, 1, 0}},
        {"highlight from default", false, 1, {0, 0, 0}, {0, 1, 0}},
        {"select", true, 2, {2, 1, 0}, {2, 0, 2}},
        {"select the push button", true, 0, {1, 2, 0}, {2, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<FakeControl>> controls;
        container->GetControls().clear();
        for (std::size_t i = 0; i < 3; ++i) {
            controls.push_back(std::make_unique<FakeControl>(c.before[i]));
            // Each fake is paired with the record at the same index, which is where the container
            // can learn whether the control is a push button.
            container->GetControls().push_back(std::make_unique<P::zeMenuControl>(controls.back().get(), list[i].get()));
        }
        EXPECT_EQ(c.select ? container->SelectControl(c.index) : container->HighlightControl(c.index), 1);
        // Highlighting and selecting both move the focus to the given index.
        EXPECT_EQ(container->m_FocusIndex, c.index);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(controls[i]->state, c.after[i]) << i;
        // The pairs hold plain pointers to the fakes, which are destroyed at the end of this turn,
        // so the pairs have to go first.
        container->GetControls().clear();
    }
}

}  // namespace
}  // namespace Zelta::testing
