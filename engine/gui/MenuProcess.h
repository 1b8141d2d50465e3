/*
 * Holds the menu entity tree as plain records and drives it through one container class. Reading
 * fills the entity list, activation then hands each top-level entity the container and its event
 * manager, and the resulting control records form a second list whose positions serve as focus
 * indexes. Entities that act on every update are called back through the container's handlers,
 * which receive the record itself, so a record carries both its settings and its running state.
 * The container owns the entities and control records, while the records refer to controls, pages
 * and engine objects by raw pointer. Colour is passed down by virtual calls through groups,
 * buttons and sliders to the textured kinds.
 */
#pragma once
// The entity container of every page, menu and control: the records read from a file's
// EntityList, the records of the controls their activation made, and the focus state. Reading
// creates nothing in the engine; activation does.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AnimationKeyRecord.h"
#include "engine/core/MathHelpers.h"

// Declared at global scope because a declaration inside the namespace would name a different type.
class TiXmlElement;

namespace Zelta {
// Pointers to these types are all this header needs, so forward declarations keep their headers
// out of every file that includes it.
class zeIEventManager;
class zeIInstance;
class zeINode;
class zeICollection;
}  // namespace Zelta

namespace Zelta::GUI {

class zeIControl;
class zePage;
class zeISlider;
class zeINumber;
class zeIList;
class zeIFont;

// Pad codes (virtual pad button numbers) as page files name them; -1 is none.
std::int32_t PadCode(const std::string& word);

class zeMenuProcess {
public:
    // The nested kinds are declared here and defined after the container, because their shared
    // bases derive from zeMenuEntity, which can only be named once zeMenuProcess is complete.
    class zeMenuEntity;
    class zeMenuControl;
    using EntityList = std::vector<std::unique_ptr<zeMenuEntity>>;

    class zeMenuPicture;
    class zeMenuBillboard;
    class zeMenuPlane;
    class zeMenuMesh;
    class zeMenuSound;
    class zeMenuMusic;
    class zeMenuAddValue;
    class zeMenuChangePage;
    class zeMenuHideShowPage;
    class zeMenuMovePage;
    class zeMenuChangeProcess;
    class zeMenuCreateApplicationProcess;
    class zeMenuCreateProcess;
    class zeMenuPause;
    class zeMenuPauseMenu;
    class zeMenuExit;
    class zeMenuPlayAnimation;
    class zeMenuCollectionArray;
    class zeMenuButton;
    class zeMenuSlider;
    class zeMenuNumber;
    class zeMenuFont;
    class zeMenuCollection;
    class zeMenuRadioButton;
    class zeMenuList;
    class zeMenuRotator;
    class zeMenuAnimation;
    class zeMenuScroll;
    class zeMenuHide;
    class zeMenuUnHide;
    class zeMenuChangeControl;
    class zeMenuMouseInput;

    // hub: the event manager the container's entities live on (its page's, menu's or control's).
    explicit zeMenuProcess(zeIEventManager* hub = nullptr);
    // Defined in the source file, where the entity types are complete: the unique_ptr elements
    // cannot be deleted while zeMenuEntity is only forward declared. It is virtual so that a page
    // can be destroyed through a container pointer, and so that dynamic_cast from the container
    // works.
    virtual ~zeMenuProcess();
    // Copying is ruled out because entities keep a raw pointer back to their container and control
    // records point into its entity list; a copy would still refer to the source.
    zeMenuProcess(const zeMenuProcess&) = delete;
    zeMenuProcess& operator=(const zeMenuProcess&) = delete;

    // The list is handed out for changing. Removing an entity destroys it, so m_ChangeControl and
    // any control record that points at it must be dealt with first.
    EntityList& GetEntities() { return m_Entities; }
    // A position in this list is a focus index, so inserting or removing a record in the middle
    // shifts what m_FocusIndex refers to.
    std::vector<std::unique_ptr<zeMenuControl>>& GetControls() { return m_Controls; }
    zeIEventManager* GetHub() const { return m_Hub; }

    // The records of the EntityList of the XML root held while loading, appended in file order.
    int ReadEntityList();
    // Every entity activated in list order; the startup entity's control gets the focus.
    int ActivateEntities();
    // Reaches the top-level entities only; deeper ones are tinted because their parents override
    // SetColour and pass the call on.
    int SetColour(float r, float g, float b, float a);
    // Besides highlighting one control, this sends the others back to default, so it moves the
    // focus rather than adding a second highlight. An index outside the list leaves no control
    // highlighted.
    int HighlightControl(std::int32_t index);
    // Works as HighlightControl does but with the selected state. A push button selected this way
    // keeps that state when another index is later highlighted, whereas a plain button loses it.
    int SelectControl(std::int32_t index);

    // Per-update handlers of the entities, each called with its entity; all return 1.
    int OnChangeControl(zeMenuChangeControl* entity);
    // SubscribeUpdate calls a handler through a member pointer with the record as its single
    // argument, so a handler must keep this parameter shape to be usable there. Its return value
    // is dropped.
    int OnMouseInput(zeMenuMouseInput* entity);
    int OnChangeProcess(zeMenuChangeProcess* entity);
    int OnCreateApplicationProcess(zeMenuCreateApplicationProcess* entity);
    int OnCreateProcess(zeMenuCreateProcess* entity);
    int OnPlayAnimation(zeMenuPlayAnimation* entity);
    int OnAddValue(zeMenuAddValue* entity);
    int OnScroll(zeMenuScroll* entity);
    int OnHide(zeMenuHide* entity);
    int OnUnHide(zeMenuUnHide* entity);
    int OnHideShowPage(zeMenuHideShowPage* entity);
    int OnMovePage(zeMenuMovePage* entity);
    int OnPause(zeMenuPause* entity);
    int OnPauseMenu(zeMenuPauseMenu* entity);
    int OnExit(zeMenuExit* entity);
    int OnSound(zeMenuSound* entity);
    int OnNumberUpdate(zeMenuNumber* entity);
    int OnRotatorUpdate(zeMenuRotator* entity);
    // Whether this container is the current page of the GUI manager's current menu.
    bool IsCurrentPage();

    // The file being read, for the one message a malformed element gets.
    std::wstring m_SourceFile;
    // Compared by exact name with the top-level entities during activation, so it must be set
    // before ActivateEntities runs. Empty means that no control gets an initial focus. If two
    // entities share the name and both make controls, the later one ends up with the focus.
    std::wstring m_StartupEntity;
    // Index into m_Controls, stored as given by HighlightControl and SelectControl. It can lie
    // outside the list, and starts at 0 even when there are no controls, so check it before
    // indexing.
    std::int32_t m_FocusIndex = 0;
    const TiXmlElement* m_XmlRoot = nullptr;  // only while the file is open
    std::uint8_t m_StepArmed = 1;
    std::uint8_t m_SelectReleased = 0;
    // Where the pad's cursor was when the cursor dial last took the focus: a resting cursor leaves
    // the focus to the keys.
    float m_DialCursorX = -1.0f, m_DialCursorY = -1.0f;
    float m_NavigationValue = 0.5f;
    float m_NavigationFloat = 0.0f;
    std::int32_t m_NavigationInt = 0;
    // Found by name during activation and null until then. It points into m_Entities, so it is
    // valid only as long as that entity stays in the list.
    zeMenuEntity* m_ChangeControl = nullptr;  // not owned
    float m_NavigationFloats[3] = {0, 0, 0};
    std::int32_t m_LastValue = -1;
    zeIList* m_ScrolledList = nullptr;  // the list a hovered row belongs to; not owned

private:
    // The one place behind HighlightControl and SelectControl that writes control states; a record
    // whose control is null keeps its place in the numbering but is skipped.
    int SetStates(std::int32_t index, std::int32_t focusState);

    // Members are destroyed in reverse order of declaration, which would drop the control records
    // first; the destructor clears both lists explicitly to get the opposite order.
    EntityList m_Entities;
    std::vector<std::unique_ptr<zeMenuControl>> m_Controls;
    // Borrowed, not owned, and fixed at construction. It may be null, in which case
    // SubscribeUpdate registers nothing and those entities get no updates.
    zeIEventManager* m_Hub;
};

// Base of every record kind. Its own Activate and SetColour do nothing and answer 1, so a kind
// overrides only what it needs, and a caller cannot tell from the result whether anything was
// created or tinted.
class zeMenuProcess::zeMenuEntity {
public:
    explicit zeMenuEntity(std::wstring name) : m_Name(std::move(name)) {}
    // Virtual because EntityList deletes the concrete kinds through this base.
    virtual ~zeMenuEntity() = default;
    // The name is also a lookup key: activation compares it with the startup name and with
    // L"ChangeControl". Several kinds use a file, page or event as their name, so names need not
    // be unique.
    const std::wstring& GetName() const { return m_Name; }
    // Creates what the entity stands for; kinds whose activation comes with their widgets or
    // controls answer 1 and create nothing yet.
    virtual int Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance** outInstance,
                         zeIControl* owningControl, std::vector<zeINode*>* outList);
    virtual int SetColour(float r, float g, float b, float a);

    // Set by activation for the entity's update handler: the container it calls, the control in
    // whose state list the entity stands (null outside one).
    zeMenuProcess* m_Owner = nullptr;
    zeIControl* m_OwningControl = nullptr;

protected:
    std::wstring m_Name;
};

// Ties an engine control to the entity that made it, so that the focus pass can change the
// control's state while asking the entity whether it is a push button. Destroying the record frees
// neither.
class zeMenuProcess::zeMenuControl {
public:
    zeMenuControl(zeIControl* control, zeMenuEntity* entity) : m_Control(control), m_Entity(entity) {}
    virtual ~zeMenuControl() = default;
    zeIControl* m_Control;  // not owned
    zeMenuEntity* m_Entity;  // not owned
};

// Kinds that tint their textures through the material manager.
class zeMenuTextured : public zeMenuProcess::zeMenuEntity {
public:
    using zeMenuEntity::zeMenuEntity;
    // Looks each texture up by name on every call instead of caching pointers, so it does nothing
    // for a name the manager does not find and can be called before activation.
    int SetColour(float r, float g, float b, float a) override;
    std::vector<std::wstring> m_Textures;
};

// Placed by a two-component position, unlike the billboard, plane and mesh kinds, which carry a
// third coordinate.
class zeMenuProcess::zeMenuPicture final : public zeMenuTextured {
public:
    using zeMenuTextured::zeMenuTextured;
    int Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance** outInstance, zeIControl* owningControl,
                 std::vector<zeINode*>* outList) override;
    Vec2 m_Position{0, 0};
    Vec2 m_Scale{1, 1};
    // Null in a freshly read record, so reading alone never makes it usable.
    zeIInstance* m_Instance = nullptr;
};

class zeMenuProcess::zeMenuBillboard final : public zeMenuTextured {
public:
    using zeMenuTextured::zeMenuTextured;
    int Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance** outInstance, zeIControl* owningControl,
                 std::vector<zeINode*>* outList) override;
    Vec3 m_Position{0, 0, 0};
    Vec2 m_Scale{1, 1};
};

class zeMenuProcess::zeMenuPlane final : public zeMenuTextured {
public:
    using zeMenuTextured::zeMenuTextured;
    int Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance** outInstance, zeIControl* owningControl,
                 std::vector<zeINode*>* outList) override;
    Vec3 m_Position{0, 0, 0};
    Vec2 m_Scale{1, 1};
    std::uint8_t m_Visible = 1;
};

// The mesh file is kept apart from the inherited texture names; SetColour tints those textures and
// does not touch the mesh.
class zeMenuProcess::zeMenuMesh final : public zeMenuTextured {
public:
    using zeMenuTextured::zeMenuTextured;
    int Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance** outInstance, zeIControl* owningControl,
                 std::vector<zeINode*>* outList) override;
    std::wstring m_MeshFile;
    Vec3 m_Position{0, 0, 0};
    Vec3 m_Scale{1, 1, 1};
    std::uint8_t m_Visible = 1;
};

// The file doubles as the entity name, so a lookup by name must use the file. The record for
// L"click.wav" has that text in both GetName() and m_File.
class zeMenuProcess::zeMenuSound final : public zeMenuEntity {
public:
    explicit zeMenuSound(const std::wstring& file) : zeMenuEntity(file), m_File(file) {}
    int Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance** outInstance, zeIControl* owningControl,
                 std::vector<zeINode*>* outList) override;
    std::wstring m_File;
    zeIInstance* m_Instance = nullptr;    // the audio manager's
    zeIControl* m_Control = nullptr;      // not owned
};

// Overrides neither Activate nor SetColour, so activating the container calls the base versions
// and nothing starts from here.
class zeMenuProcess::zeMenuMusic final : public zeMenuEntity {
public:
    explicit zeMenuMusic(const std::wstring& file) : zeMenuEntity(file), m_File(file) {}
    std::wstring m_File;
};

// Holds the target as a name and, separately, as one typed pointer per kind of control. A handler
// must therefore test which pointer is set before applying the value.
class zeMenuProcess::zeMenuAddValue final : public zeMenuEntity {
public:
    using zeMenuEntity::zeMenuEntity;
    std::wstring m_Target;
    float m_Value = 0;
    std::wstring m_ListName;
    float m_Input = -1.0f;
    int Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance** outInstance, zeIControl* owningControl,
                 std::vector<zeINode*>* outList) override;
    // The first kind found under the target name; the others stay null.
    zeISlider* m_Slider = nullptr;
    zeINumber* m_Number = nullptr;
    zeIList* m_List = nullptr;
    zeIFont* m_Font = nullptr;
    zeIList* m_SecondList = nullptr;
    float m_Timer = 0;
};

// Hooks itself up directly to a page instead of going through SubscribeUpdate, because its handler
// belongs to zePage and not to the container. The record's own address is the delegate object, so
// it must stay alive for as long as the registration does.
class zeMenuProcess::zeMenuChangePage final : public zeMenuEntity {
public:
    // The event is copied twice, once as the entity name and once as m_Event, while the page is
    // moved. An event L"Next" with page L"Options" gives GetName() L"Next" and m_Page L"Options".
    zeMenuChangePage(const std::wstring& event, float value, std::wstring page)
        : zeMenuEntity(event), m_Event(event), m_Value(value), m_Page(std::move(page)) {}
    int Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance** outInstance, zeIControl* owningControl,
                 std::vector<zeINode*>* outList) override;
    std::wstring m_Event;
    float m_Value;
    std::wstring m_Page;
    // Stays null when the container is not a page or there is no hub; in both cases no handler is
    // registered, so the missing pointer is not followed. The inherited m_Owner is not set by this
    // kind.
    zePage* m_OwnerPage = nullptr;  // set on activation
    std::uint8_t m_Reported = 0;    // an unknown page name is reported once
};

// The page has no field of its own: it is the entity name, so GetName() gives the page to act on.
class zeMenuProcess::zeMenuHideShowPage final : public zeMenuEntity {
public:
    zeMenuHideShowPage(std::wstring page, std::uint8_t hide) : zeMenuEntity(std::move(page)), m_Hide(hide) {}
    int Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance** outInstance, zeIControl* owningControl,
                 std::vector<zeINode*>* outList) override;
    std::uint8_t m_Hide;
};

class zeMenuProcess::zeMenuMovePage final : public zeMenuEntity {
public:
    using zeMenuEntity::zeMenuEntity;
    int Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance** outInstance, zeIControl* owningControl,
                 std::vector<zeINode*>* outList) override;
    std::int32_t m_Value = 0;
};

// ChangeProcess, CreateApplicationProcess and CreateProcess: a process by name with two params.
class zeMenuProcessRequest : public zeMenuProcess::zeMenuEntity {
public:
    // The process name is both entity name and m_Process. The constructor sets them together, so
    // later code that changes one has to change the other.
    zeMenuProcessRequest(const std::wstring& process, std::wstring param, std::wstring param2)
        : zeMenuEntity(process), m_Process(process), m_Param(std::move(param)), m_Param2(std::move(param2)) {}
    std::wstring m_Process, m_Param, m_Param2;
};

// The three request kinds share their data but remain separate types, so that each can be paired
// with its own container handler. The inherited constructor leaves m_FullScreen at its default of
// 0, to be set afterwards.
class zeMenuProcess::zeMenuChangeProcess final : public zeMenuProcessRequest {
public:
    using zeMenuProcessRequest::zeMenuProcessRequest;
    int Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance** outInstance, zeIControl* owningControl,
                 std::vector<zeINode*>* outList) override;
    std::uint8_t m_FullScreen = 0;
};

class zeMenuProcess::zeMenuCreateApplicationProcess final : public zeMenuProcessRequest {
public:
    using zeMenuProcessRequest::zeMenuProcessRequest;
    int Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance** outInstance, zeIControl* owningControl,
                 std::vector<zeINode*>* outList) override;
};

class zeMenuProcess::zeMenuCreateProcess final : public zeMenuProcessRequest {
public:
    using zeMenuProcessRequest::zeMenuProcessRequest;
    int Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance** outInstance, zeIControl* owningControl,
                 std::vector<zeINode*>* outList) override;
};

// Takes no name from outside: each instance is called L"Pause", so two of them in one list cannot
// be told apart by name.
class zeMenuProcess::zeMenuPause final : public zeMenuEntity {
public:
    zeMenuPause() : zeMenuEntity(L"Pause"), m_Copy(L"Pause") {}
    int Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance** outInstance, zeIControl* owningControl,
                 std::vector<zeINode*>* outList) override;
    std::wstring m_Copy;
    std::uint8_t m_Pause = 0;
    std::int32_t m_Input = -1;
};

// The menu name is stored both as the entity name and in m_Menu, while m_Pause starts at 0 and has
// to be set after construction.
class zeMenuProcess::zeMenuPauseMenu final : public zeMenuEntity {
public:
    explicit zeMenuPauseMenu(const std::wstring& menu) : zeMenuEntity(menu), m_Menu(menu) {}
    int Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance** outInstance, zeIControl* owningControl,
                 std::vector<zeINode*>* outList) override;
    std::wstring m_Menu;
    std::uint8_t m_Pause = 0;
};

class zeMenuProcess::zeMenuExit final : public zeMenuEntity {
public:
    explicit zeMenuExit(const std::wstring& event) : zeMenuEntity(event), m_Event(event) {}
    int Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance** outInstance, zeIControl* owningControl,
                 std::vector<zeINode*>* outList) override;
    std::wstring m_Event;
    float m_Param = 0;
};

class zeMenuProcess::zeMenuPlayAnimation final : public zeMenuEntity {
public:
    using zeMenuEntity::zeMenuEntity;
    int Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance** outInstance, zeIControl* owningControl,
                 std::vector<zeINode*>* outList) override;
    std::uint8_t m_Forwards = 0;
    std::uint8_t m_Exclusive = 0;
    std::int32_t m_Input = -1;
    std::uint8_t m_Lock = 0;
};

// Records that own child records and pass their colour on to them.
class zeMenuGroup : public zeMenuProcess::zeMenuEntity {
public:
    using zeMenuEntity::zeMenuEntity;
    // Recurses through nested groups, since a child may itself be a group. An empty group simply
    // answers 1.
    int SetColour(float r, float g, float b, float a) override;
    // These children are owned here and are absent from the container's entity list. Activation's
    // name checks therefore miss them: a nested entity cannot be the startup entity or become
    // m_ChangeControl.
    zeMenuProcess::EntityList m_Children;
};

class zeMenuProcess::zeMenuCollectionArray final : public zeMenuGroup {
public:
    using zeMenuGroup::zeMenuGroup;
    int Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance** outInstance, zeIControl* owningControl,
                 std::vector<zeINode*>* outList) override;
    Vec3 m_Position{0, 0, 0};
};

// Keeps one entity list per state instead of a single child list, so it is not a zeMenuGroup.
// SetColour tints all four lists, not just the one for the current state, so a later state change
// does not bring back an untinted look.
class zeMenuProcess::zeMenuButton final : public zeMenuEntity {
public:
    using zeMenuEntity::zeMenuEntity;
    int SetColour(float r, float g, float b, float a) override;
    // Default, Highlighted, Selected, Disabled.
    EntityList m_States[4];
    // Read by the container's focus pass: non-zero lets the button stay selected when the focus
    // goes elsewhere. With 0 it returns to default like other controls.
    std::uint8_t m_PushButton = 0;
    std::int32_t m_MaxCount = 0;
    std::uint8_t m_AutoRepeat = 0;
    std::int32_t m_Counter = 0;
    std::uint32_t m_ActivationValue = 0;
    zeICollection* m_ParentCollection = nullptr;  // not owned
    int Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance** outInstance, zeIControl* owningControl,
                 std::vector<zeINode*>* outList) override;
};

// Has two owned appearance lists, and SetColour covers both.
class zeMenuProcess::zeMenuSlider final : public zeMenuEntity {
public:
    using zeMenuEntity::zeMenuEntity;
    int SetColour(float r, float g, float b, float a) override;
    float m_Width = 0, m_Height = 0;
    EntityList m_Default, m_Highlighted;
    // Kept as names rather than as entities, so the slider's SetColour does not reach them.
    std::vector<std::wstring> m_Dials;
    std::uint8_t m_BarCollision = 1;
    zeICollection* m_ParentCollection = nullptr;  // not owned
    int Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance** outInstance, zeIControl* owningControl,
                 std::vector<zeINode*>* outList) override;
};

// Derives from the textured kind, so its tint goes to the textures listed in m_Textures; the
// value, range and source fields play no part in it.
class zeMenuProcess::zeMenuNumber final : public zeMenuTextured {
public:
    using zeMenuTextured::zeMenuTextured;
    int Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance** outInstance, zeIControl* owningControl,
                 std::vector<zeINode*>* outList) override;
    Vec3 m_Position{0, 0, 0};
    Vec2 m_Scale{1, 1};
    std::uint8_t m_Visible = 1;
    std::uint8_t m_Float = 0;
    std::uint8_t m_Inverse = 0;
    float m_Min = 1.0f, m_Max = 100.0f;
    std::uint8_t m_UsePlane = 0;
    std::wstring m_Source;
    // Integer and float values are separate fields with their own defaults, 50 and 0.5, so setting
    // one does not update the other.
    std::int32_t m_IntValue = 50;
    float m_FloatValue = 0.5f;
};

// The text to show and the data file are separate from the inherited entity name, so changing
// m_Text does not affect lookup by name.
class zeMenuProcess::zeMenuFont final : public zeMenuTextured {
public:
    using zeMenuTextured::zeMenuTextured;
    int Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance** outInstance, zeIControl* owningControl,
                 std::vector<zeINode*>* outList) override;
    std::wstring m_Text;
    std::wstring m_DataFile;
    std::uint8_t m_Centred = 1;
    std::uint8_t m_Reverse = 0;
    std::int32_t m_PerLine = 1000, m_Lines = 1000;
    Vec3 m_Position{0, 0, 0};
    Vec2 m_Scale{1, 1};
    std::uint8_t m_Visible = 1;
    std::uint8_t m_UsePlane = 0;
    float m_Spacing = 1.0f;
};

// Carries a scale as well as a position, which the collection array and the radio button lack; all
// three tint their children through zeMenuGroup.
class zeMenuProcess::zeMenuCollection final : public zeMenuGroup {
public:
    using zeMenuGroup::zeMenuGroup;
    int Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance** outInstance, zeIControl* owningControl,
                 std::vector<zeINode*>* outList) override;
    Vec3 m_Position{0, 0, 0};
    Vec3 m_Scale{1, 1, 1};
};

class zeMenuProcess::zeMenuRadioButton final : public zeMenuGroup {
public:
    using zeMenuGroup::zeMenuGroup;
    int Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance** outInstance, zeIControl* owningControl,
                 std::vector<zeINode*>* outList) override;
    Vec3 m_Position{0, 0, 0};
};

// Rows that are child records are owned through m_Children and tinted with the list. The scroll
// bar and the fonts are held as strings, so the inherited SetColour does not reach them.
class zeMenuProcess::zeMenuList final : public zeMenuGroup {
public:
    using zeMenuGroup::zeMenuGroup;
    std::wstring m_ScrollBar;
    std::wstring m_FontDefault, m_FontHighlighted, m_FontData;
    Vec3 m_Position{0, 0, 0};
    Vec3 m_Scale{1, 1, 1};
    std::uint8_t m_Reverse = 0, m_UsePlane = 0, m_Horizontal = 0, m_IncludePictures = 0, m_OnlyOne = 0;
    Vec2 m_PictureOffset{0, 0};
    Vec2 m_PictureScale{0, 0};
    int Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance** outInstance, zeIControl* owningControl,
                 std::vector<zeINode*>* outList) override;
    zeIList* m_ListControl = nullptr;  // set on activation
    // Starts null, as m_ListControl does, and is separate from m_ScrollBar: the string is a
    // setting, this pointer is running state.
    zeISlider* m_ScrollSlider = nullptr;
};

// The constructor takes a separate name and source, so unlike the sound or exit kinds the name
// says nothing about the source.
class zeMenuProcess::zeMenuRotator final : public zeMenuEntity {
public:
    zeMenuRotator(std::wstring name, std::wstring source) : zeMenuEntity(std::move(name)), m_Source(std::move(source)) {}
    int Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance** outInstance, zeIControl* owningControl,
                 std::vector<zeINode*>* outList) override;
    std::wstring m_Source;
    float m_Angle = 0;
    zeINode* m_Parent = nullptr;  // not owned
};

// The keys are stored by value in this record, which is why the header includes AnimationKeyRecord
// in full instead of declaring it.
class zeMenuProcess::zeMenuAnimation final : public zeMenuEntity {
public:
    using zeMenuEntity::zeMenuEntity;
    int Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance** outInstance, zeIControl* owningControl,
                 std::vector<zeINode*>* outList) override;
    std::vector<AnimationKeyRecord> m_Keys;
    float m_FramesPerKey = 5.0f;
};

// The entity's own name and the name of its target are different strings; looking up the target by
// GetName() would use the wrong one.
class zeMenuProcess::zeMenuScroll final : public zeMenuEntity {
public:
    zeMenuScroll(std::wstring name, std::wstring target) : zeMenuEntity(std::move(name)), m_Target(std::move(target)) {}
    int Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance** outInstance, zeIControl* owningControl,
                 std::vector<zeINode*>* outList) override;
    std::wstring m_Target;
    // These four start null, so a handler has to test them before use.
    zeISlider* m_Slider = nullptr;
    zeINumber* m_Number = nullptr;
    zeIList* m_List = nullptr;
    zeIFont* m_Font = nullptr;
    float m_Speed = 0;
};

// Has no fields beyond the base: its data is the inherited name, and the choice between hiding and
// showing lies in the type, not in a flag.
class zeMenuProcess::zeMenuHide final : public zeMenuEntity {
public:
    using zeMenuEntity::zeMenuEntity;
    int Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance** outInstance, zeIControl* owningControl,
                 std::vector<zeINode*>* outList) override;
};

class zeMenuProcess::zeMenuUnHide final : public zeMenuEntity {
public:
    using zeMenuEntity::zeMenuEntity;
    int Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance** outInstance, zeIControl* owningControl,
                 std::vector<zeINode*>* outList) override;
};

// The fixed name matters: activation recognises this kind by comparing it with L"ChangeControl"
// and stores the record in m_ChangeControl. If the text differed here, that pointer would stay
// null.
class zeMenuProcess::zeMenuChangeControl final : public zeMenuEntity {
public:
    zeMenuChangeControl(std::int32_t previous, std::int32_t next, std::int32_t select)
        : zeMenuEntity(L"ChangeControl"), m_Previous(previous), m_Next(next), m_Select(select) {}
    int Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance** outInstance, zeIControl* owningControl,
                 std::vector<zeINode*>* outList) override;
    std::int32_t m_Previous, m_Next, m_Select;
    float m_RepeatTimer = 0;
};

// Also has a fixed name, but the container does not search for it; the record has no state of its
// own, so its handler must work from the container's fields.
class zeMenuProcess::zeMenuMouseInput final : public zeMenuEntity {
public:
    zeMenuMouseInput() : zeMenuEntity(L"MouseInput") {}
    int Activate(zeMenuProcess* owner, zeIEventManager* hub, zeIInstance** outInstance, zeIControl* owningControl,
                 std::vector<zeINode*>* outList) override;
};

}  // namespace Zelta::GUI
