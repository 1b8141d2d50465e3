/*
 * Turns the XML tree of a menu into a list of entity records, nested where elements nest.
 * ReadEntityList walks the top level and hands each element to a reader by name; groups come back
 * through ReadGroupChildren, and button and slider states through ReadState, so one set of readers
 * serves all levels. Attributes does the reading for each element: a missing required attribute
 * drops the element with a message, while a missing or unreadable number keeps the record's
 * default. Unknown elements are passed over without a message. Some sizes and positions are
 * multiplied by the screen size while reading, so the result fits the screen as it was then.
 */
#include "engine/gui/MenuReaders.h"

#include <cctype>
#include <climits>
#include <cstring>

#include <tinyxml.h>

#include "engine/core/EngineError.h"
#include "engine/core/Zelta.h"
#include "sys/os/Text.h"

namespace Zelta::GUI {

using Entity = zeMenuProcess::zeMenuEntity;
using List = zeMenuProcess::EntityList;

// A null text is read as an empty string. The limit counts wide characters after the conversion,
// not UTF-8 bytes, and longer text is cut without a message.
std::wstring ReadText(const char* text, std::size_t limit) {
    std::wstring wide = sys::os::Utf8ToWide(text ? text : "");
    if (wide.size() > limit) wide.resize(limit);
    return wide;
}

namespace {

// Stops at the terminator, so an all-blank text gives a pointer to its end. The cast is needed
// because isspace is undefined for negative values, which bytes above 127 become where char is
// signed.
const char* SkipSpace(const char* p) {
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    return p;
}

// Tells text with a number at its front from text without one, so that ReadNumberText can leave
// its target alone instead of storing a parse result for a word. Only the front counts: "-.5" and
// "12px" pass, while "", "-" and "." do not.
bool StartsWithNumber(const char* p) {
    p = SkipSpace(p);
    if (*p == '+' || *p == '-') ++p;
    if (std::isdigit(static_cast<unsigned char>(*p))) return true;
    // Reading p[1] stays inside the string, since p[0] is a dot and the next character is at worst
    // the terminator.
    if (*p == '.' && std::isdigit(static_cast<unsigned char>(p[1]))) return true;
    // Compares only the length of the word and ignores case, so "INF" and "infinity" both pass as
    // "inf".
    auto word = [&](const char* w) { return strncasecmp(p, w, std::strlen(w)) == 0; };
    return word("inf") || word("nan");
}

}  // namespace

// On false the value is not written. Attributes::Number relies on this: it ignores the result, and
// the default already in the record stands.
bool ReadNumberText(const char* text, float& value) {
    if (!text || !StartsWithNumber(text)) return false;
    value = static_cast<float>(sys::os::ParseLeadingDouble(text));
    return true;
}

// Reads leading decimal digits with an optional sign and stops at the first other character, so
// "12px" gives 12. Without a digit it returns false and leaves the value alone; out of range
// numbers are clamped, not rejected.
bool ReadCountText(const char* text, std::int32_t& value) {
    if (!text) return false;
    const char* p = SkipSpace(text);
    bool negative = false;
    // Steps over either sign but records only the minus.
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    long long v = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        v = v * 10 + (*p - '0');
        // Holding v at 2147483648 keeps the next multiplication by ten far inside long long,
        // however many digits follow. One above INT_MAX is chosen because its negative is exactly
        // INT_MIN.
        if (v > INT_MAX) v = static_cast<long long>(INT_MAX) + 1;  // saturates
    }
    if (negative) v = -v;
    // With "99999999999" v is 2147483648 here and comes out as 2147483647; with a minus in front
    // it comes out as -2147483648.
    value = static_cast<std::int32_t>(v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : v));
    return true;
}

namespace {

// One element's attributes. Every required one is asked for; the element is kept only when all
// were present, else it gets one message.
class Attributes {
public:
    // Keeps a reference and a pointer only, so the container and the element must outlive this
    // object. The container serves just to name the source file in the message.
    Attributes(zeMenuProcess& container, const TiXmlElement* element) : m_Container(container), m_Element(element) {}

    // Returns an empty string for a missing attribute and lets the caller carry on, so a record
    // can be filled first and judged by Whole afterwards. An attribute that is present but empty
    // counts as present.
    std::wstring Required(const char* name, std::size_t limit = 255) {
        const char* text = m_Element->Attribute(name);
        if (!text) {
            // Only the first missing name is kept, so the order of the Required calls decides
            // which one the message names. The pointer is stored, not the text; callers pass
            // string literals.
            if (!m_Missing) m_Missing = name;
            return {};
        }
        return ReadText(text, limit);
    }
    std::wstring Optional(const char* name, std::size_t limit = 255) { return ReadText(m_Element->Attribute(name), limit); }
    // An absent attribute arrives as null, which ReadNumberText refuses, so absent and unreadable
    // both keep the old value.
    void Number(const char* name, float& value) { ReadNumberText(m_Element->Attribute(name), value); }
    void Count(const char* name, std::int32_t& value) { ReadCountText(m_Element->Attribute(name), value); }
    // True only for the exact keyword.
    bool Flag(const char* name, const char* keyword) {
        const char* text = m_Element->Attribute(name);
        return text && std::strcmp(text, keyword) == 0;
    }
    bool Has(const char* name) const { return m_Element->Attribute(name) != nullptr; }
    const char* Text(const char* name) const { return m_Element->Attribute(name); }
    // Whether the element is whole; reports it once otherwise.
    bool Whole() const {
        // Ask only after the last Required call, as later ones would not be counted, and ask once
        // per element, since each call on an incomplete element shows the message again.
        if (!m_Missing) return true;
        ShowEngineError(L"Element " + ReadText(m_Element->Value()) + L" without its " + ReadText(m_Missing) +
                        L" attribute skipped in " + m_Container.m_SourceFile + L".");
        return false;
    }

private:
    zeMenuProcess& m_Container;
    const TiXmlElement* m_Element;
    const char* m_Missing = nullptr;
};

bool Is(const TiXmlElement* element, const char* name) { return std::strcmp(element->Value(), name) == 0; }

// Word tables of the input attributes.
struct PadWord {
    const char* word;
    std::int32_t code;
};

// Returns the code of the first exact, case-sensitive match. Absent text and unknown words both
// give `otherwise`, so the caller can't tell them apart.
std::int32_t Lookup(const char* text, std::initializer_list<PadWord> table, std::int32_t otherwise) {
    if (!text) return otherwise;
    for (const PadWord& entry : table)
        if (std::strcmp(text, entry.word) == 0) return entry.code;
    return otherwise;
}

// An absent or unknown input gives -1, a value none of the listed words has.
std::int32_t ActionInput(const char* text) {
    return Lookup(text, {{"LeftShoulder", 9}, {"RightShoulder", 8}, {"Exit", 1}}, -1);
}

// Where an element stands decides which elements are known and how a few read their input.
enum class Place { EntityList, ButtonState, ButtonStateWithHide, SliderState, GroupChild };

// Clears `whole` when a Texture lacks its filename but never sets it, so the caller must start it
// as true. The loop goes on after a bad texture, so each one is reported. A null `visible` means
// that a Hide child has no effect here.
void ReadTextures(const TiXmlElement* element, zeMenuProcess& container, std::vector<std::wstring>& textures,
                  std::uint8_t* visible, bool& whole) {
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (Is(child, "Texture")) {
            Attributes a(container, child);
            std::wstring file = a.Required("filename");
            if (a.Whole())
                textures.push_back(std::move(file));
            else
                whole = false;
        } else if (visible && Is(child, "Hide")) {
            *visible = 0;
        }
    }
}

// Shared reader for Picture, Billboard, Plane and Mesh. The `if constexpr` tests keep member
// accesses out of the instantiations they don't apply to, so a plain `if` would make the template
// depend on every record type having them.
template <class T>
std::unique_ptr<Entity> Visual(zeMenuProcess& c, const TiXmlElement* e, bool depth, bool hasVisible) {
    Attributes a(c, e);
    auto record = std::make_unique<T>(a.Required("name"));
    if constexpr (std::is_same_v<T, zeMenuProcess::zeMenuMesh>) record->m_MeshFile = a.Required("filename");
    a.Number("positionX", record->m_Position.x);
    a.Number("positionY", record->m_Position.y);
    if constexpr (!std::is_same_v<T, zeMenuProcess::zeMenuPicture>) {
        if (depth) a.Number("positionZ", record->m_Position.z);
    }
    a.Number("scaleX", record->m_Scale.x);
    a.Number("scaleY", record->m_Scale.y);
    if constexpr (std::is_same_v<T, zeMenuProcess::zeMenuMesh>) a.Number("scaleZ", record->m_Scale.z);
    bool whole = a.Whole();
    std::uint8_t* visible = nullptr;
    // The requires test looks at the type and hasVisible at the caller's wish; both must hold
    // before a Hide child can clear the field.
    if constexpr (requires { record->m_Visible; }) visible = hasVisible ? &record->m_Visible : nullptr;
    // Textures are read only for an element that has its own attributes, so a dropped element
    // gives one message and none for its children. A single bad texture then still drops the whole
    // visual.
    if (whole) ReadTextures(e, c, record->m_Textures, visible, whole);
    return whole ? std::move(record) : nullptr;
}

// The meaning of "param" hangs on the event: an optional number for "time", a required word for
// "input", and ignored for others, which keep 0.
std::unique_ptr<Entity> ReadChangePage(zeMenuProcess& c, const TiXmlElement* e, Place place) {
    Attributes a(c, e);
    const std::wstring event = a.Required("event");
    const std::wstring page = a.Required("pagename");
    float value = 0;
    if (event == L"time") {
        a.Number("param", value);
    } else if (event == L"input") {
        const char* word = a.Text("param");
        // Called only to note the absence. Lookup turns the null word into 0, but Whole then
        // rejects the element, so that 0 is never used.
        if (!word) a.Required("param");
        // The word lists differ by place: "Exit" gives 1 in the entity list but falls back to 0
        // inside a button state. An unknown word gives 0 as well, the same code as "enter".
        if (place == Place::EntityList)
            value = static_cast<float>(Lookup(word,
                                              {{"enter", 0},
                                               {"Exit", 1},
                                               {"X", 2},
                                               {"RightShoulder", 8},
                                               {"LeftShoulder", 9},
                                               {"pause", 10},
                                               {"RightThumb", 0},
                                               {"LeftThumb", 0}},
                                              0));
        else
            value = static_cast<float>(Lookup(word, {{"pause", 10}, {"enter", 0}, {"X", 2}}, 0));
    }
    if (!a.Whole()) return nullptr;
    return std::make_unique<zeMenuProcess::zeMenuChangePage>(event, value, page);
}

// Both parameters must be present even if they are empty, or the request is dropped. Only
// ChangeProcess reads "fullscreen", and the compile-time test spares the other record types that
// field.
template <class T>
std::unique_ptr<Entity> ProcessRequest(zeMenuProcess& c, const TiXmlElement* e) {
    Attributes a(c, e);
    std::wstring process = a.Required("processname");
    std::wstring param = a.Required("param");
    std::wstring param2 = a.Required("param2");
    auto record = std::make_unique<T>(process, param, param2);
    if constexpr (std::is_same_v<T, zeMenuProcess::zeMenuChangeProcess>) record->m_FullScreen = a.Flag("fullscreen", "true");
    if (!a.Whole()) return nullptr;
    return record;
}

// One element of the action and visual vocabulary; null for one that is skipped.
std::unique_ptr<Entity> ReadSimple(zeMenuProcess& c, const TiXmlElement* e, Place place) {
    using P = zeMenuProcess;
    // The tests below run from the widest vocabulary to the narrowest: visuals are known
    // everywhere, Sound everywhere but in groups, and the rest only in the entity list or a button
    // state. Moving a branch across one of the early returns changes where its element is
    // accepted.
    const bool inButton = place == Place::ButtonState || place == Place::ButtonStateWithHide;
    const bool actions = place == Place::EntityList || inButton;
    if (Is(e, "Picture")) return Visual<P::zeMenuPicture>(c, e, false, false);
    if (Is(e, "Billboard")) return Visual<P::zeMenuBillboard>(c, e, true, false);
    if (Is(e, "Plane")) return Visual<P::zeMenuPlane>(c, e, true, true);
    if (Is(e, "Mesh")) return Visual<P::zeMenuMesh>(c, e, true, true);
    if (place == Place::GroupChild) return nullptr;
    if (Is(e, "Sound")) {
        Attributes a(c, e);
        std::wstring file = a.Required("filename");
        return a.Whole() ? std::make_unique<P::zeMenuSound>(file) : nullptr;
    }
    if (!actions) return nullptr;
    if (place == Place::EntityList && Is(e, "Music")) {
        Attributes a(c, e);
        std::wstring file = a.Required("filename");
        return a.Whole() ? std::make_unique<P::zeMenuMusic>(file) : nullptr;
    }
    if (Is(e, "AddValue")) {
        Attributes a(c, e);
        auto record = std::make_unique<P::zeMenuAddValue>(a.Required("name"));
        record->m_Target = a.Required("targetname");
        a.Number("value", record->m_Value);
        record->m_ListName = a.Optional("listname");
        // Here an absent or unknown word sets -1. In a button state "param" is not looked at and
        // the record keeps its initial input. RightThumb and LeftThumb are 14 and 15 here but 0 in
        // ReadChangePage, so the tables can't be merged.
        if (place == Place::EntityList)
            record->m_Input = static_cast<float>(Lookup(
                a.Text("param"),
                {{"enter", 0}, {"RightShoulder", 8}, {"LeftShoulder", 9}, {"RightThumb", 14}, {"LeftThumb", 15}},
                -1));
        return a.Whole() ? std::move(record) : nullptr;
    }
    if (Is(e, "ChangePage")) return ReadChangePage(c, e, place);
    if (Is(e, "HidePage") || Is(e, "ShowPage")) {
        Attributes a(c, e);
        std::wstring page = a.Required("pagename");
        // One record type serves both elements: 1 stands for HidePage and 0 for ShowPage.
        return a.Whole() ? std::make_unique<P::zeMenuHideShowPage>(page, Is(e, "HidePage") ? 1 : 0) : nullptr;
    }
    if (Is(e, "MovePage")) {
        Attributes a(c, e);
        std::wstring page = a.Required("pagename");
        return a.Whole() ? std::make_unique<P::zeMenuMovePage>(page) : nullptr;
    }
    if (Is(e, "ChangeProcess")) return ProcessRequest<P::zeMenuChangeProcess>(c, e);
    if (Is(e, "CreateApplicationProcess")) return ProcessRequest<P::zeMenuCreateApplicationProcess>(c, e);
    if (Is(e, "CreateProcess")) return ProcessRequest<P::zeMenuCreateProcess>(c, e);
    if (Is(e, "Pause")) {
        Attributes a(c, e);
        auto record = std::make_unique<P::zeMenuPause>();
        // The returned text is dropped; the call only makes the attribute compulsory. Flag alone
        // would take a missing value for false.
        a.Required("value");
        record->m_Pause = a.Flag("value", "true");
        record->m_Input = ActionInput(a.Text("input"));
        return a.Whole() ? std::move(record) : nullptr;
    }
    if (Is(e, "PauseMenu")) {
        Attributes a(c, e);
        auto record = std::make_unique<P::zeMenuPauseMenu>(a.Required("menuname"));
        a.Required("value");
        record->m_Pause = a.Flag("value", "true");
        return a.Whole() ? std::move(record) : nullptr;
    }
    if (Is(e, "Exit")) {
        Attributes a(c, e);
        auto record = std::make_unique<P::zeMenuExit>(a.Required("event"));
        a.Number("param", record->m_Param);
        return a.Whole() ? std::move(record) : nullptr;
    }
    if (Is(e, "PlayAnimation")) {
        Attributes a(c, e);
        auto record = std::make_unique<P::zeMenuPlayAnimation>(a.Required("name"));
        a.Required("direction");
        record->m_Forwards = a.Flag("direction", "Forwards");
        record->m_Exclusive = a.Flag("exclusive", "true");
        record->m_Input = ActionInput(a.Text("input"));
        record->m_Lock = a.Flag("lock", "true");
        return a.Whole() ? std::move(record) : nullptr;
    }
    if (inButton && Is(e, "Scroll")) {
        Attributes a(c, e);
        std::wstring name = a.Required("name");
        std::wstring target = a.Required("targetname");
        return a.Whole() ? std::make_unique<P::zeMenuScroll>(name, target) : nullptr;
    }
    if (place == Place::ButtonStateWithHide && (Is(e, "Hide") || Is(e, "UnHide"))) {
        Attributes a(c, e);
        std::wstring name = a.Required("name");
        if (!a.Whole()) return nullptr;
        if (Is(e, "Hide")) return std::make_unique<P::zeMenuHide>(name);
        return std::make_unique<P::zeMenuUnHide>(name);
    }
    return nullptr;
}

// Takes the null that a reader returns for a skipped element, so lists filled through here hold no
// null entries.
void Append(List& list, std::unique_ptr<Entity> entity) {
    if (entity) list.push_back(std::move(entity));
}

// A state's children (Default, Highlighted, ...) into `list`: the first element of that name.
void ReadState(zeMenuProcess& c, const TiXmlElement* owner, const char* state, List& list, Place place) {
    const TiXmlElement* element = owner->FirstChildElement(state);
    if (!element) return;
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (Is(child, "Font"))
            ReadFont(c, child, list);
        else if (Is(child, "Number"))
            ReadNumber(c, child, list);
        else
            Append(list, ReadSimple(c, child, place));
    }
}

// Takes only Collection children and ignores others. The array's own position is stored as
// written, whereas ReadGroup scales the position of each collection in it.
std::unique_ptr<Entity> ReadCollectionArray(zeMenuProcess& c, const TiXmlElement* e) {
    Attributes a(c, e);
    auto record = std::make_unique<zeMenuProcess::zeMenuCollectionArray>(a.Required("name"));
    a.Number("PositionX", record->m_Position.x);
    a.Number("PositionY", record->m_Position.y);
    a.Number("PositionZ", record->m_Position.z);
    if (!a.Whole()) return nullptr;
    for (const TiXmlElement* child = e->FirstChildElement("Collection"); child;
         child = child->NextSiblingElement("Collection"))
        ReadGroup(c, child, record->m_Children, false, false);
    return record;
}

// The screen the reference size of 1280 x 1024 is scaled to.
void ScreenScale(float& sx, float& sy) {
    IZelta* root = ::Zelta::Zelta::GetInstance();
    sx = root ? static_cast<float>(root->GetWidth()) / 1280.0f : 1.0f;
    sy = root ? static_cast<float>(root->GetHeight()) / 1024.0f : 1.0f;
}

}  // namespace

// Every path returns 1, also when there is nothing to read, so the result says nothing about
// success. Entities are added to m_Entities in document order, and what the list already holds
// stays.
int zeMenuProcess::ReadEntityList() {
    if (!m_XmlRoot) return 1;
    const TiXmlElement* list = m_XmlRoot->FirstChildElement("EntityList");
    if (!list) return 1;
    const TiXmlNode* first = list->FirstChild();
    // The first node under EntityList has to be an element; if text or a comment comes first,
    // nothing is read.
    if (!first || !first->ToElement()) return 1;
    for (const TiXmlElement* e = first->ToElement(); e; e = e->NextSiblingElement()) {
        if (Is(e, "Button"))
            ReadButton(*this, e, m_Entities);
        else if (Is(e, "Slider"))
            ReadSlider(*this, e, m_Entities);
        else if (Is(e, "Number"))
            ReadNumber(*this, e, m_Entities);
        else if (Is(e, "Font"))
            ReadFont(*this, e, m_Entities);
        else if (Is(e, "Collection"))
            ReadGroup(*this, e, m_Entities, false, false);
        else if (Is(e, "RadioButton"))
            ReadGroup(*this, e, m_Entities, true, false);
        else if (Is(e, "List"))
            ReadGroup(*this, e, m_Entities, false, true);
        else if (Is(e, "CollectionArray"))
            Append(m_Entities, ReadCollectionArray(*this, e));
        else
            Append(m_Entities, ReadSimple(*this, e, Place::EntityList));
    }
    return 1;
}

// Appends the button only after its states are filled. If the name is missing it returns before
// the states, so the children are neither read nor reported.
int ReadButton(zeMenuProcess& c, const TiXmlElement* e, List& list) {
    Attributes a(c, e);
    auto record = std::make_unique<zeMenuProcess::zeMenuButton>(a.Required("name"));
    record->m_PushButton = a.Flag("type", "PushButton");
    a.Count("maxcount", record->m_MaxCount);
    record->m_AutoRepeat = a.Flag("AutoRepeat", "true");
    if (!a.Whole()) return 1;
    // The index is the state: 0 default, 1 highlighted, 2 selected, 3 disabled. A state without an
    // element leaves its list empty.
    ReadState(c, e, "Default", record->m_States[0], Place::ButtonState);
    ReadState(c, e, "Highlighted", record->m_States[1], Place::ButtonState);
    ReadState(c, e, "Selected", record->m_States[2], Place::ButtonStateWithHide);
    ReadState(c, e, "Disabled", record->m_States[3], Place::ButtonStateWithHide);
    list.push_back(std::move(record));
    return 1;
}

int ReadSlider(zeMenuProcess& c, const TiXmlElement* e, List& list) {
    Attributes a(c, e);
    auto record = std::make_unique<zeMenuProcess::zeMenuSlider>(a.Required("name"));
    // These two calls only check presence; the Number calls below read the values into the record.
    a.Required("width");
    a.Required("height");
    a.Number("width", record->m_Width);
    a.Number("height", record->m_Height);
    const char* barCollision = a.Text("barcollision");
    // On unless the attribute is exactly "false", so leaving it out or writing another word keeps
    // it on.
    record->m_BarCollision = !(barCollision && std::strcmp(barCollision, "false") == 0);
    if (!a.Whole()) return 1;
    float sx, sy;
    ScreenScale(sx, sy);
    // Scaled after the numbers are read, so a default kept for an unreadable width is scaled too.
    // On a 1920 wide screen a width of 200 becomes 300.
    record->m_Width *= sx;
    record->m_Height *= sy;
    ReadState(c, e, "Default", record->m_Default, Place::SliderState);
    ReadState(c, e, "Highlighted", record->m_Highlighted, Place::SliderState);
    if (const TiXmlElement* dial = e->FirstChildElement("Dial"))
        for (; dial; dial = dial->NextSiblingElement()) {
            Attributes d(c, dial);
            std::wstring name = d.Required("name");
            if (d.Whole()) record->m_Dials.push_back(std::move(name));
        }
    list.push_back(std::move(record));
    return 1;
}

// The record joins the list only if its own attributes and all its Texture children are complete;
// a Hide child clears m_Visible.
int ReadNumber(zeMenuProcess& c, const TiXmlElement* e, List& list) {
    Attributes a(c, e);
    auto record = std::make_unique<zeMenuProcess::zeMenuNumber>(a.Required("name"));
    record->m_Inverse = a.Flag("inverse", "true");
    record->m_Float = a.Flag("float", "true");
    a.Number("min", record->m_Min);
    a.Number("max", record->m_Max);
    record->m_UsePlane = a.Flag("useplane", "true");
    record->m_Source = a.Required("sourcevalue");
    a.Number("positionX", record->m_Position.x);
    a.Number("positionY", record->m_Position.y);
    a.Number("positionZ", record->m_Position.z);
    a.Number("scaleX", record->m_Scale.x);
    a.Number("scaleY", record->m_Scale.y);
    bool whole = a.Whole();
    if (whole) ReadTextures(e, c, record->m_Textures, &record->m_Visible, whole);
    if (whole) list.push_back(std::move(record));
    return 1;
}

int ReadFont(zeMenuProcess& c, const TiXmlElement* e, List& list) {
    Attributes a(c, e);
    auto record = std::make_unique<zeMenuProcess::zeMenuFont>(a.Required("name"));
    // Allows 2047 wide characters instead of the usual 255, as this is the text itself and not a
    // name.
    record->m_Text = a.Required("text", 2047);
    record->m_DataFile = a.Required("data");
    record->m_UsePlane = a.Flag("useplane", "true");
    // Centred by default: only the exact word "false" turns it off, unlike the flags around it,
    // which need "true" to turn on.
    record->m_Centred = !a.Flag("center", "false");
    record->m_Reverse = a.Flag("reverse", "true");
    a.Count("maxperline", record->m_PerLine);
    a.Count("maxlines", record->m_Lines);
    a.Number("SpacingX", record->m_Spacing);
    a.Number("positionX", record->m_Position.x);
    a.Number("positionY", record->m_Position.y);
    a.Number("positionZ", record->m_Position.z);
    a.Number("scaleX", record->m_Scale.x);
    a.Number("scaleY", record->m_Scale.y);
    bool whole = a.Whole();
    if (whole) ReadTextures(e, c, record->m_Textures, &record->m_Visible, whole);
    if (whole) list.push_back(std::move(record));
    return 1;
}

// Reads three kinds of group: radioButton picks one, listGroup another, and both false mean a
// plain collection. Callers set at most one flag. TinyXML matches attribute names by case, so
// groups need "PositionX" where visuals, fonts and numbers need "positionX".
int ReadGroup(zeMenuProcess& c, const TiXmlElement* e, List& list, bool radioButton, bool listGroup) {
    Attributes a(c, e);
    const std::wstring name = a.Required("name");
    std::wstring fontDefault, fontHighlighted, fontData;
    std::uint8_t usePlane = 0, reverse = 0;
    if (listGroup) {
        fontDefault = a.Required("fontdefault");
        fontHighlighted = a.Required("fonthighlighted");
        fontData = a.Required("fontdata");
        usePlane = a.Flag("useplane", "true");
        reverse = a.Flag("reverse", "true");
    }
    Vec3 position{0, 0, 0}, scale{1, 1, 1};
    a.Number("PositionX", position.x);
    a.Number("PositionY", position.y);
    a.Number("PositionZ", position.z);
    a.Number("ScaleX", scale.x);
    a.Number("ScaleY", scale.y);
    a.Number("ScaleZ", scale.z);
    // Only plain collections follow the screen size, and only in x and y: at 1920 wide, PositionX
    // 640 becomes 960. Radio buttons and lists keep the numbers as written.
    if (!radioButton && !listGroup) {
        float sx, sy;
        ScreenScale(sx, sy);
        position.x *= sx;
        position.y *= sy;
    }
    // An incomplete group goes with its whole subtree, because the children are read only past
    // this point.
    if (!a.Whole()) return 1;
    if (radioButton) {
        auto record = std::make_unique<zeMenuProcess::zeMenuRadioButton>(name);
        // ScaleX to ScaleZ are read for a radio button as well but not stored in its record.
        record->m_Position = position;
        ReadGroupChildren(c, e, record->m_Children);
        list.push_back(std::move(record));
    } else if (!listGroup) {
        auto record = std::make_unique<zeMenuProcess::zeMenuCollection>(name);
        record->m_Position = position;
        record->m_Scale = scale;
        ReadGroupChildren(c, e, record->m_Children);
        list.push_back(std::move(record));
    } else {
        auto record = std::make_unique<zeMenuProcess::zeMenuList>(name);
        record->m_FontDefault = fontDefault;
        record->m_FontHighlighted = fontHighlighted;
        record->m_FontData = fontData;
        record->m_UsePlane = usePlane;
        record->m_Reverse = reverse;
        record->m_Position = position;
        record->m_Scale = scale;
        record->m_Horizontal = a.Flag("Horizontal", "true");
        record->m_IncludePictures = a.Flag("IncludePictures", "true");
        record->m_OnlyOne = a.Flag("OnlyOne", "true");
        a.Number("PictureOffsetX", record->m_PictureOffset.x);
        a.Number("PictureOffsetY", record->m_PictureOffset.y);
        a.Number("PictureScaleX", record->m_PictureScale.x);
        a.Number("PictureScaleY", record->m_PictureScale.y);
        record->m_ScrollBar = a.Optional("ScrollBar");
        ReadGroupChildren(c, e, record->m_Children);
        list.push_back(std::move(record));
    }
    return 1;
}

// Calls ReadGroup for nested groups, which calls back here, so the recursion goes as deep as the
// XML does. Animation and Rotator are recognised only at this level, not in the entity list or in
// states.
int ReadGroupChildren(zeMenuProcess& c, const TiXmlElement* e, List& list) {
    for (const TiXmlElement* child = e->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (Is(child, "Font"))
            ReadFont(c, child, list);
        else if (Is(child, "Number"))
            ReadNumber(c, child, list);
        else if (Is(child, "Button"))
            ReadButton(c, child, list);
        else if (Is(child, "Slider"))
            ReadSlider(c, child, list);
        else if (Is(child, "Collection"))
            ReadGroup(c, child, list, false, false);
        else if (Is(child, "RadioButton"))
            ReadGroup(c, child, list, true, false);
        else if (Is(child, "List"))
            ReadGroup(c, child, list, false, true);
        else if (Is(child, "CollectionArray"))
            Append(list, ReadCollectionArray(c, child));
        else if (Is(child, "Animation"))
            ReadAnimation(c, child, list);
        else if (Is(child, "Rotator")) {
            Attributes a(c, child);
            std::wstring name = a.Required("name");
            std::wstring source = a.Required("sourcevalue");
            if (a.Whole()) list.push_back(std::make_unique<zeMenuProcess::zeMenuRotator>(name, source));
        } else
            Append(list, ReadSimple(c, child, Place::GroupChild));
    }
    return 1;
}

// Only the name is required. Keys are stored in document order, and an animation without any
// KeyFrame is still added, with no keys read.
int ReadAnimation(zeMenuProcess& c, const TiXmlElement* e, List& list) {
    Attributes a(c, e);
    auto record = std::make_unique<zeMenuProcess::zeMenuAnimation>(a.Required("name"));
    a.Number("FramesPerKeyframe", record->m_FramesPerKey);
    if (!a.Whole()) return 1;
    for (const TiXmlElement* key = e->FirstChildElement("KeyFrame"); key; key = key->NextSiblingElement("KeyFrame")) {
        Attributes k(c, key);
        // Made anew for each KeyFrame, so an attribute left out falls back to the initial value
        // and is not carried over from the key before. No key attribute is required, hence there
        // is no Whole check.
        AnimationKeyRecord record_{};
        k.Number("PositionX", record_.m_Position.x);
        k.Number("PositionY", record_.m_Position.y);
        k.Number("PositionZ", record_.m_Position.z);
        k.Number("EulerX", record_.m_Rotation.x);
        k.Number("EulerY", record_.m_Rotation.y);
        k.Number("EulerZ", record_.m_Rotation.z);
        k.Number("ScaleX", record_.m_Scale.x);
        k.Number("ScaleY", record_.m_Scale.y);
        k.Number("ScaleZ", record_.m_Scale.z);
        // The increments are the words at offset 36 on.
        k.Number("PositionInc", record_.m_Reserved.x);
        k.Number("EulerInc", record_.m_Reserved.y);
        k.Number("ScaleInc", record_.m_Reserved.z);
        record->m_Keys.push_back(record_);
    }
    list.push_back(std::move(record));
    return 1;
}

}  // namespace Zelta::GUI
