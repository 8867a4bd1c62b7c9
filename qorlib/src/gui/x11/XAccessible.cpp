// The X11 half of XAccessible: ATK objects that answer from the toolkit's model, carried to the
// AT-SPI2 bus by the ATK bridge, whose D-Bus connection runs on the GLib main context that the
// event loop serves (X11MainContext).
#include "XAccessible.h"

#include <atk-bridge.h>
#include <atk/atk.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "QorPath.h"
#include "X11Display.h"
#include "XWindow.h"

namespace
{
// An ATK object answering for one window or control; the model is null once that has gone.
struct QzObject
{
    // Must stay first: the instance starts with its parent's, which lets Qz cast an AtkObject
    // pointer to this struct.
    AtkObject parent;
    // Set by NativeCreate and cleared by NativeRelease; the callbacks below test it before
    // touching the model.
    XAccessible* pModel;
    // The strings last handed out, which ATK's callers do not free.
    gchar* name;
    gchar* description;
    gchar* keybinding;
    // Made by LinkOf and released by ObjectFinalize.
    AtkHyperlink* pLink; // a link's hyperlink, made on first use
};

// The hyperlink of a link object, which it does not keep alive.
struct QzLink
{
    AtkHyperlink parent;
    // A weak pointer set in LinkOf turns this to null when the object is finalized, which
    // LinkValid and LinkUri test.
    AtkObject* pObject;
};

// The emission hooks that the bridge asked for, by the number handed back.
struct Listener
{
    guint signal;
    // Kept with the signal so that RemoveListener can pass both to g_signal_remove_emission_hook.
    gulong hook;
};

// Set in ObjectClassInit; ObjectStates and ObjectFinalize chain up through it.
AtkObjectClass* s_pObjectParent = nullptr;
// Made on first use by Root and never released; ObjectParent returns it for a model with no
// parent.
AtkObject* s_pRoot = nullptr;
// The shown windows, the application's children, the active one last.
std::vector<XWindow*> s_shown;
std::map<guint, Listener> s_listeners;
// Pre-incremented, so ids start at 1 and 0 can mean that AddListener failed.
guint s_lastListener = 0;

QzObject* Qz(gpointer p)
{
    // Valid only for instances of the types registered in this file.
    return reinterpret_cast<QzObject*>(p);
}

XAccessible* Model(gpointer p)
{
    return Qz(p)->pModel;
}

// Keeps the string for the caller until the next call.
const gchar* Hand(gchar*& slot, const std::string& text)
{
    // The previous string is freed first, so a returned pointer lasts only until the next call for
    // the same slot.
    g_free(slot);
    slot = g_strdup(text.c_str());
    return slot;
}

AtkRole AtkRoleOf(XAccessible::Role role)
{
    switch (role)
    {
    case XAccessible::kRoleFrame:
        return ATK_ROLE_FRAME;
    case XAccessible::kRoleAlert:
        return ATK_ROLE_ALERT;
    case XAccessible::kRoleLabel:
        return ATK_ROLE_LABEL;
    case XAccessible::kRoleText:
        return ATK_ROLE_TEXT;
    case XAccessible::kRoleButton:
        return ATK_ROLE_PUSH_BUTTON;
    case XAccessible::kRoleLink:
        return ATK_ROLE_LINK;
    case XAccessible::kRoleProgress:
        return ATK_ROLE_PROGRESS_BAR;
    default:
        // Roles without their own ATK role are presented as panels.
        return ATK_ROLE_PANEL;
    }
}

// The ATK states of a state bit (two for "enabled", which AT-SPI splits).
std::vector<AtkStateType> AtkStatesOf(unsigned state)
{
    switch (state)
    {
    case XAccessible::kVisible:
        return {ATK_STATE_VISIBLE};
    case XAccessible::kShowing:
        return {ATK_STATE_SHOWING};
    case XAccessible::kEnabled:
        return {ATK_STATE_ENABLED, ATK_STATE_SENSITIVE};
    case XAccessible::kFocusable:
        return {ATK_STATE_FOCUSABLE};
    case XAccessible::kFocused:
        return {ATK_STATE_FOCUSED};
    case XAccessible::kDefault:
        return {ATK_STATE_DEFAULT};
    case XAccessible::kReadOnly:
        return {ATK_STATE_READ_ONLY, ATK_STATE_MULTI_LINE};
    case XAccessible::kModal:
        return {ATK_STATE_MODAL};
    default:
        // A bit with no ATK counterpart yields no states.
        return {};
    }
}

int ShownIndex(const XWindow* pWindow)
{
    auto it = std::find(s_shown.begin(), s_shown.end(), pWindow);
    // A window's place here is also its index under the root, matching RootRefChild.
    return it == s_shown.end() ? -1 : (int)(it - s_shown.begin());
}

// ---- AtkObject

const gchar* ObjectName(AtkObject* obj)
{
    // Null once the model has gone.
    return Model(obj) ? Hand(Qz(obj)->name, Model(obj)->GetName()) : nullptr;
}

const gchar* ObjectDescription(AtkObject* obj)
{
    return Model(obj) ? Hand(Qz(obj)->description, Model(obj)->GetDescription()) : nullptr;
}

AtkRole ObjectRole(AtkObject* obj)
{
    return Model(obj) ? AtkRoleOf(Model(obj)->GetRole()) : ATK_ROLE_INVALID;
}

AtkObject* ObjectParent(AtkObject* obj)
{
    XAccessible* pModel = Model(obj);
    if (!pModel)
        return nullptr;
    XAccessible* pParent = pModel->GetParent();
    // Top-level windows have no parent model, so the application root stands as their parent.
    return pParent ? pParent->GetNative() : s_pRoot;
}

gint ObjectChildCount(AtkObject* obj)
{
    return Model(obj) ? Model(obj)->GetChildCount() : 0;
}

AtkObject* ObjectRefChild(AtkObject* obj, gint i)
{
    XAccessible* pChild = Model(obj) ? Model(obj)->GetChild(i) : nullptr;
    // ref_child hands out a new reference; a null child gives null.
    return pChild ? ATK_OBJECT(g_object_ref(pChild->GetNative())) : nullptr;
}

gint ObjectIndex(AtkObject* obj)
{
    XAccessible* pModel = Model(obj);
    if (!pModel)
        return -1;
    // Controls answer from their model; windows answer from their position among the shown
    // windows.
    return pModel->GetControl() ? pModel->GetIndexInParent() : ShownIndex(pModel->GetWindow());
}

AtkStateSet* ObjectStates(AtkObject* obj)
{
    // Starts from the parent class's set and adds to it.
    AtkStateSet* set = s_pObjectParent->ref_state_set(obj);
    XAccessible* pModel = Model(obj);
    if (!pModel)
    {
        // A gone model reports only DEFUNCT on top of the parent's states.
        atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
        return set;
    }
    const unsigned states = pModel->GetStates();
    // Tests each single bit from 1 up to kModal, so bits above kModal are never reported; states 5
    // adds the ATK states of bits 1 and 4.
    for (unsigned bit = 1; bit <= XAccessible::kModal; bit <<= 1)
        if (states & bit)
            for (AtkStateType state : AtkStatesOf(bit))
                atk_state_set_add_state(set, state);
    // Only the last shown window, which is the active one, gets ACTIVE, and never a control.
    if (!pModel->GetControl() && !s_shown.empty() && s_shown.back() == pModel->GetWindow())
        atk_state_set_add_state(set, ATK_STATE_ACTIVE);
    return set;
}

void ObjectFinalize(GObject* gobj)
{
    QzObject* p = Qz(gobj);
    g_free(p->name);
    g_free(p->description);
    g_free(p->keybinding);
    if (p->pLink)
        g_object_unref(p->pLink);
    // The handed-out strings and the link are released before chaining up.
    G_OBJECT_CLASS(s_pObjectParent)->finalize(gobj);
}

void ObjectClassInit(gpointer klass, gpointer)
{
    // Stored so that the overrides can chain up to AtkObject's own methods.
    s_pObjectParent = ATK_OBJECT_CLASS(g_type_class_peek_parent(klass));
    G_OBJECT_CLASS(klass)->finalize = ObjectFinalize;
    AtkObjectClass* k = ATK_OBJECT_CLASS(klass);
    k->get_name = ObjectName;
    k->get_description = ObjectDescription;
    k->get_role = ObjectRole;
    k->get_parent = ObjectParent;
    k->get_n_children = ObjectChildCount;
    k->ref_child = ObjectRefChild;
    k->get_index_in_parent = ObjectIndex;
    k->ref_state_set = ObjectStates;
}

// ---- AtkComponent: where the object is, in screen pixels

void ComponentExtents(AtkComponent* component, gint* x, gint* y, gint* cx, gint* cy,
                      AtkCoordType coords)
{
    // A gone model reports an empty rectangle at 0, 0.
    XAccessible* pModel = Model(component);
    *x = *y = *cx = *cy = 0;
    if (!pModel)
        return;
    X11Display& display = X11Display::Get();
    XRect rc = pModel->GetScreenRect();
    if (coords == ATK_XY_WINDOW && pModel->GetWindow())
    {
        const XRect rcWindow = pModel->GetWindow()->GetScreenRect();
        // Window coordinates are relative to the window's top-left; a control at left 30 in a
        // window at left 10 becomes 20 before conversion to screen pixels.
        rc.Offset(-rcWindow.left, -rcWindow.top);
    }
    *x = (gint)display.ToScreen(rc.left);
    *y = (gint)display.ToScreen(rc.top);
    *cx = (gint)display.ToScreen(rc.Width());
    *cy = (gint)display.ToScreen(rc.Height());
}

gboolean ComponentGrabFocus(AtkComponent* component)
{
    XAccessible* pModel = Model(component);
    // False when the model has gone.
    return pModel && pModel->Focus();
}

void ComponentInit(gpointer iface, gpointer)
{
    AtkComponentIface* i = static_cast<AtkComponentIface*>(iface);
    i->get_extents = ComponentExtents;
    i->grab_focus = ComponentGrabFocus;
}

// ---- AtkText: a read-only text, offsets in characters

std::string Content(AtkText* text)
{
    return Model(text) ? Model(text)->GetText() : std::string();
}

gchar* Slice(const std::string& content, glong start, glong end)
{
    // Offsets are characters, not bytes. start is clamped to [0, n]; a negative end means the end
    // of the text, otherwise end is clamped to [start, n]. For "héllo", 1 to 3 gives "él", and 4
    // to 2 gives an empty string.
    const glong n = g_utf8_strlen(content.c_str(), -1);
    start = std::clamp(start, 0L, n);
    end = end < 0 ? n : std::clamp(end, start, n);
    const gchar* from = g_utf8_offset_to_pointer(content.c_str(), start);
    const gchar* to = g_utf8_offset_to_pointer(content.c_str(), end);
    return g_strndup(from, (gsize)(to - from));
}

gchar* TextText(AtkText* text, gint start, gint end)
{
    return Slice(Content(text), start, end);
}

gint TextCount(AtkText* text)
{
    // Counts characters, not bytes, as the other text methods do.
    return (gint)g_utf8_strlen(Content(text).c_str(), -1);
}

gunichar TextCharacter(AtkText* text, gint offset)
{
    const std::string content = Content(text);
    // An offset outside the text gives 0.
    if (offset < 0 || offset >= g_utf8_strlen(content.c_str(), -1))
        return 0;
    return g_utf8_get_char(g_utf8_offset_to_pointer(content.c_str(), offset));
}

gint TextCaret(AtkText*)
{
    // The caret is always reported at the start.
    return 0;
}

// The character, word or line (up to and with its line feed) around the offset; sentences and
// paragraphs are taken as lines.
gchar* TextAround(AtkText* text, gint offset, AtkTextGranularity granularity, gint* start,
                  gint* end)
{
    const std::string content = Content(text);
    glong n = 0;
    // Converted to UCS-4 so that characters can be indexed directly; n receives their count.
    gunichar* chars = g_utf8_to_ucs4_fast(content.c_str(), -1, &n);
    // The offset is clamped into [0, n]; an empty text gives 0 to 0.
    glong from = std::clamp((glong)offset, 0L, n), to = from;
    if (granularity == ATK_TEXT_GRANULARITY_CHAR)
        to = std::min(from + 1, n);
    else if (granularity == ATK_TEXT_GRANULARITY_WORD)
    {
        // A word spreads both ways up to whitespace. In "ab cd", offset 4 gives 3 to 5, "cd";
        // offset 2, the blank, gives 0 to 2, "ab".
        while (from > 0 && !g_unichar_isspace(chars[from - 1]))
            from--;
        while (to < n && !g_unichar_isspace(chars[to]))
            to++;
    }
    else
    {
        // A line runs from just after the previous line feed up to and including its own. In
        // "ab\ncd", offset 1 gives 0 to 3, "ab\n".
        while (from > 0 && chars[from - 1] != '\n')
            from--;
        while (to < n && chars[to] != '\n')
            to++;
        to = std::min(to + 1, n);
    }
    // Slice works on the UTF-8 content, so the UCS-4 copy can be freed here.
    g_free(chars);
    *start = (gint)from;
    *end = (gint)to;
    return Slice(content, from, to);
}

gchar* TextAtOffset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start, gint* end)
{
    // Sentence, paragraph and line boundaries all fall back to the line granularity.
    AtkTextGranularity granularity = ATK_TEXT_GRANULARITY_LINE;
    if (boundary == ATK_TEXT_BOUNDARY_CHAR)
        granularity = ATK_TEXT_GRANULARITY_CHAR;
    else if (boundary == ATK_TEXT_BOUNDARY_WORD_START || boundary == ATK_TEXT_BOUNDARY_WORD_END)
        granularity = ATK_TEXT_GRANULARITY_WORD;
    return TextAround(text, offset, granularity, start, end);
}

void TextInit(gpointer iface, gpointer)
{
    AtkTextIface* i = static_cast<AtkTextIface*>(iface);
    i->get_text = TextText;
    i->get_character_count = TextCount;
    i->get_character_at_offset = TextCharacter;
    i->get_caret_offset = TextCaret;
    i->get_string_at_offset = TextAround;
    i->get_text_at_offset = TextAtOffset;
}

// ---- AtkValue: 0 to 100

gdouble Percent(AtkValue* value)
{
    int percent = 0;
    // 0 when the model has gone or GetValue reports no value.
    return Model(value) && Model(value)->GetValue(percent) ? percent : 0;
}

void SetDouble(GValue* out, gdouble v)
{
    g_value_init(out, G_TYPE_DOUBLE);
    g_value_set_double(out, v);
}

void ValueCurrent(AtkValue* value, GValue* out)
{
    SetDouble(out, Percent(value));
}

void ValueMaximum(AtkValue*, GValue* out)
{
    SetDouble(out, 100.0);
}

void ValueMinimum(AtkValue*, GValue* out)
{
    SetDouble(out, 0.0);
}

void ValueAndText(AtkValue* value, gdouble* current, gchar** text)
{
    *current = Percent(value);
    // text may be null; when asked for, no text is given.
    if (text)
        *text = nullptr;
}

AtkRange* ValueRange(AtkValue*)
{
    // A new range, owned by the caller.
    return atk_range_new(0.0, 100.0, nullptr);
}

gdouble ValueIncrement(AtkValue*)
{
    return 1.0;
}

void ValueInit(gpointer iface, gpointer)
{
    AtkValueIface* i = static_cast<AtkValueIface*>(iface);
    i->get_current_value = ValueCurrent;
    i->get_maximum_value = ValueMaximum;
    i->get_minimum_value = ValueMinimum;
    i->get_value_and_text = ValueAndText;
    i->get_range = ValueRange;
    i->get_increment = ValueIncrement;
}

// ---- AtkAction: a control's "click", with the mnemonic as its key binding, or a window's
// "close"

gboolean ActionDo(AtkAction* action, gint i)
{
    // Only action 0 exists; false when it is out of range or the model has gone.
    return i == 0 && Model(action) && Model(action)->DoAction();
}

gint ActionCount(AtkAction* action)
{
    return Model(action) && Model(action)->HasAction() ? 1 : 0;
}

const gchar* ActionName(AtkAction* action, gint i)
{
    if (i != 0 || !Model(action))
        return nullptr;
    // Controls click; windows close.
    return Model(action)->GetControl() ? "click" : "close";
}

const gchar* ActionKeybinding(AtkAction* action, gint i)
{
    if (i != 0 || !Model(action))
        return nullptr;
    const std::string key = Model(action)->GetMnemonic();
    // A mnemonic "S" becomes "<Alt>S"; an empty mnemonic stays empty.
    return Hand(Qz(action)->keybinding, key.empty() ? key : "<Alt>" + key);
}

void ActionInit(gpointer iface, gpointer)
{
    AtkActionIface* i = static_cast<AtkActionIface*>(iface);
    i->do_action = ActionDo;
    i->get_n_actions = ActionCount;
    i->get_name = ActionName;
    i->get_keybinding = ActionKeybinding;
}

// ---- AtkHyperlink: a link's address

QzLink* Link(AtkHyperlink* link)
{
    return reinterpret_cast<QzLink*>(link);
}

gchar* LinkUri(AtkHyperlink* link, gint i)
{
    AtkObject* obj = Link(link)->pObject;
    // Null for any index but 0, or once the object or its model has gone; the caller owns the
    // copy.
    if (i != 0 || !obj || !Model(obj))
        return nullptr;
    return g_strdup(Model(obj)->GetUrl().c_str());
}

AtkObject* LinkObject(AtkHyperlink* link, gint i)
{
    // Hands back the object without a reference.
    return i == 0 ? Link(link)->pObject : nullptr;
}

gint LinkIndex(AtkHyperlink*)
{
    // Serves as both the start and the end index.
    return 0;
}

gboolean LinkValid(AtkHyperlink* link)
{
    return Link(link)->pObject && Model(Link(link)->pObject);
}

gint LinkAnchors(AtkHyperlink*)
{
    return 1;
}

void LinkClassInit(gpointer klass, gpointer)
{
    AtkHyperlinkClass* k = ATK_HYPERLINK_CLASS(klass);
    k->get_uri = LinkUri;
    k->get_object = LinkObject;
    k->get_start_index = LinkIndex;
    k->get_end_index = LinkIndex;
    k->is_valid = LinkValid;
    k->get_n_anchors = LinkAnchors;
}

GType LinkType()
{
    // Registered once, on the first call.
    static GType type = g_type_register_static_simple(ATK_TYPE_HYPERLINK, "QzAccessibleHyperlink",
                                                      sizeof(AtkHyperlinkClass), LinkClassInit,
                                                      sizeof(QzLink), nullptr, GTypeFlags(0));
    return type;
}

AtkHyperlink* LinkOf(AtkHyperlinkImpl* impl)
{
    QzObject* p = Qz(impl);
    if (!p->pLink)
    {
        // Made once per object. The object holds the link's only reference, released in
        // ObjectFinalize, while the link points back through a weak pointer so it does not keep
        // the object alive.
        QzLink* pLink = Link(ATK_HYPERLINK(g_object_new(LinkType(), nullptr)));
        pLink->pObject = ATK_OBJECT(impl);
        g_object_add_weak_pointer(G_OBJECT(impl), reinterpret_cast<gpointer*>(&pLink->pObject));
        p->pLink = &pLink->parent;
    }
    // Each call hands out a new reference.
    return ATK_HYPERLINK(g_object_ref(p->pLink));
}

void HyperlinkImplInit(gpointer iface, gpointer)
{
    static_cast<AtkHyperlinkImplIface*>(iface)->get_hyperlink = LinkOf;
}

// ---- the types: one per set of interfaces

void AddInterface(GType type, GType iface, GInterfaceInitFunc init)
{
    const GInterfaceInfo info = {init, nullptr, nullptr};
    g_type_add_interface_static(type, iface, &info);
}

GType BaseType()
{
    // Registered once. Every subtype derives from this type, so all share the AtkObject overrides
    // and AtkComponent.
    static GType type = []
    {
        GType t = g_type_register_static_simple(ATK_TYPE_OBJECT, "QzAccessible",
                                                sizeof(AtkObjectClass), ObjectClassInit,
                                                sizeof(QzObject), nullptr, GTypeFlags(0));
        AddInterface(t, ATK_TYPE_COMPONENT, ComponentInit);
        return t;
    }();
    return type;
}

GType SubType(const char* name, std::initializer_list<std::pair<GType, GInterfaceInitFunc>> ifaces)
{
    // No class_init: subtypes inherit the parent class's overrides.
    GType type = g_type_register_static_simple(BaseType(), name, sizeof(AtkObjectClass), nullptr,
                                               sizeof(QzObject), nullptr, GTypeFlags(0));
    for (const auto& iface : ifaces)
        AddInterface(type, iface.first, iface.second);
    return type;
}

GType TypeOf(XAccessible::Role role)
{
    // These statics are initialized together on the first call, registering all five subtypes at
    // once.
    static const GType text = SubType("QzAccessibleText", {{ATK_TYPE_TEXT, TextInit}});
    static const GType value = SubType("QzAccessibleValue", {{ATK_TYPE_VALUE, ValueInit}});
    static const GType button = SubType("QzAccessibleButton", {{ATK_TYPE_ACTION, ActionInit}});
    static const GType link =
        SubType("QzAccessibleLink",
                {{ATK_TYPE_ACTION, ActionInit}, {ATK_TYPE_HYPERLINK_IMPL, HyperlinkImplInit}});
    static const GType window =
        SubType("QzAccessibleWindow", {{ATK_TYPE_WINDOW, nullptr}, {ATK_TYPE_ACTION, ActionInit}});
    switch (role)
    {
    case XAccessible::kRoleText:
        return text;
    case XAccessible::kRoleProgress:
        return value;
    case XAccessible::kRoleButton:
        return button;
    case XAccessible::kRoleLink:
        return link;
    case XAccessible::kRoleFrame:
    case XAccessible::kRoleAlert:
        return window;
    default:
        // All other roles get the base type, with AtkComponent only.
        return BaseType();
    }
}

// ---- the application: the root, whose children are the shown windows

const gchar* RootName(AtkObject*)
{
    // Worked out once from the program's path.
    static const std::string name = QorLeafName(QorProgramPath().c_str());
    return name.c_str();
}

gint RootChildCount(AtkObject*)
{
    // The root's children are the shown windows, in s_shown's order.
    return (gint)s_shown.size();
}

AtkObject* RootRefChild(AtkObject*, gint i)
{
    if (i < 0 || (size_t)i >= s_shown.size())
        return nullptr;
    // An index outside the shown windows gives null.
    return ATK_OBJECT(g_object_ref(s_shown[(size_t)i]->GetAccessible()->GetNative()));
}

void RootClassInit(gpointer klass, gpointer)
{
    AtkObjectClass* k = ATK_OBJECT_CLASS(klass);
    k->get_name = RootName;
    k->get_n_children = RootChildCount;
    k->ref_child = RootRefChild;
}

AtkObject* Root()
{
    if (!s_pRoot)
    {
        // The type is registered and the single instance made on the first call only.
        GType type = g_type_register_static_simple(ATK_TYPE_OBJECT, "QzAccessibleApplication",
                                                   sizeof(AtkObjectClass), RootClassInit,
                                                   sizeof(AtkObject), nullptr, GTypeFlags(0));
        s_pRoot = ATK_OBJECT(g_object_new(type, nullptr));
        atk_object_set_role(s_pRoot, ATK_ROLE_APPLICATION);
    }
    return s_pRoot;
}

const gchar* ToolkitName()
{
    return "qorlib";
}

const gchar* ToolkitVersion()
{
    return "1.0";
}

// "window:<signal>" for the windows' signals, else "<any>:<type>:<signal>[:<detail>]".
guint AddListener(GSignalEmissionHook hook, const gchar* event)
{
    // Splits into at most 3 parts: "window:activate" gives "window" and "activate", while
    // "Atk:AtkObject:property-change" gives type "AtkObject" and signal "property-change".
    gchar** parts = g_strsplit(event, ":", 3);
    GType type = 0;
    const gchar* signalName = nullptr;
    if (parts[0] && parts[1] && strcmp(parts[0], "window") == 0)
    {
        type = ATK_TYPE_WINDOW;
        signalName = parts[1];
    }
    else if (parts[0] && parts[1] && parts[2])
    {
        // Returns 0 for an unknown type name, which leaves id 0.
        type = g_type_from_name(parts[1]);
        signalName = parts[2];
    }
    guint id = 0;
    if (type)
    {
        // Signals exist once the class or interface has been made.
        if (G_TYPE_IS_INTERFACE(type))
            g_type_default_interface_ref(type);
        else if (G_TYPE_IS_CLASSED(type))
            g_type_class_ref(type);
        // 0 when the type has no signal of that name.
        const guint signal = g_signal_lookup(signalName, type);
        if (signal)
        {
            const gulong hookId =
                g_signal_add_emission_hook(signal, 0, hook, g_strdup(event), g_free);
            id = ++s_lastListener;
            s_listeners[id] = Listener{signal, hookId};
        }
    }
    g_strfreev(parts);
    // 0 when the type or signal could not be found.
    return id;
}

void RemoveListener(guint id)
{
    auto it = s_listeners.find(id);
    // Unknown ids are ignored.
    if (it == s_listeners.end())
        return;
    g_signal_remove_emission_hook(it->second.signal, it->second.hook);
    s_listeners.erase(it);
}

// A reader can only be listening where a session bus (or the accessibility bus itself) is.
bool BusReachable()
{
    // Either variable, set and not empty, is enough.
    for (const char* name : {"AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS"})
    {
        const char* value = getenv(name);
        if (value && *value)
            return true;
    }
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    struct stat st;
    // Otherwise there must be a socket named "bus" in the runtime directory.
    return runtime && *runtime && stat((std::string(runtime) + "/bus").c_str(), &st) == 0 &&
           S_ISSOCK(st.st_mode);
}
} // namespace

bool XAccessible::NativeStart()
{
    // Only the exact value "1" turns the bridge off.
    const char* off = getenv("NO_AT_BRIDGE");
    if ((off && strcmp(off, "1") == 0) || !BusReachable())
        return false;
    // The class reference is never dropped, which keeps the overrides below in place for ATK's
    // callers.
    AtkUtilClass* util = ATK_UTIL_CLASS(g_type_class_ref(ATK_TYPE_UTIL));
    util->get_root = Root;
    util->get_toolkit_name = ToolkitName;
    util->get_toolkit_version = ToolkitVersion;
    util->add_global_event_listener = AddListener;
    util->remove_global_event_listener = RemoveListener;
    // The interfaces' types exist before the bridge asks for their signals.
    for (Role role : {kRoleText, kRoleProgress, kRoleButton, kRoleLink, kRoleFrame})
        TypeOf(role);
    // Must come before the bridge starts, so that the bridge's D-Bus traffic is polled and
    // dispatched by the event loop.
    X11Display::Get().ServeMainContext();
    // True only when the bridge reports 0.
    return atk_bridge_adaptor_init(nullptr, nullptr) == 0;
}

HACCESSIBLE XAccessible::NativeCreate()
{
    // The type follows the role. The model is set right after creation, before anything can ask
    // the object.
    QzObject* p = Qz(g_object_new(TypeOf(GetRole()), nullptr));
    p->pModel = this;
    AtkObject* obj = ATK_OBJECT(p);
    // The role is stored on the object directly.
    obj->role = AtkRoleOf(GetRole());
    return obj;
}

void XAccessible::NativeRelease()
{
    // Done while the model is still set, so a shown window leaves the root with its signals while
    // it can still answer.
    NativeWindowShown(false);
    // From here every callback answers as if the object had gone, even if others still hold
    // references to it.
    Qz(m_native)->pModel = nullptr;
    atk_object_notify_state_change(m_native, ATK_STATE_DEFUNCT, TRUE);
    // Drops the reference from creation; m_native is cleared so it cannot be used afterwards.
    g_object_unref(m_native);
    m_native = nullptr;
}

void XAccessible::NativeNameChanged()
{
    g_object_notify(G_OBJECT(m_native), "accessible-name");
    // A status line's news is announced: readers speak name changes only of the focus.
    static const bool bAnnounces = g_signal_lookup("announcement", ATK_TYPE_OBJECT) != 0;
    if (bAnnounces && GetRole() == kRoleLabel)
        g_signal_emit_by_name(m_native, "announcement", m_name.c_str());
}

void XAccessible::NativeValueChanged()
{
    g_object_notify(G_OBJECT(m_native), "accessible-value");
    // The new value, with no text.
    g_signal_emit_by_name(m_native, "value-changed", (gdouble)m_value, (gchar*)nullptr);
}

void XAccessible::NativeStateChanged(unsigned state, bool bOn)
{
    // "Enabled" notifies both ENABLED and SENSITIVE.
    for (AtkStateType atkState : AtkStatesOf(state))
        atk_object_notify_state_change(m_native, atkState, bOn);
}

void XAccessible::NativeWindowShown(bool bShown)
{
    // Only windows are the root's children.
    if (m_pControl)
        return;
    const int index = ShownIndex(m_pWindow);
    // Nothing is done when the window is already in the requested state, which keeps it from being
    // listed twice.
    if (bShown == (index >= 0))
        return;
    AtkObject* pRoot = Root();
    if (bShown)
    {
        // The previously active window is deactivated before the new one is appended as the last
        // and active entry.
        if (!s_shown.empty())
            g_signal_emit_by_name(s_shown.back()->GetAccessible()->GetNative(), "deactivate");
        s_shown.push_back(m_pWindow);
        // The index is the new window's place, the last one.
        g_signal_emit_by_name(pRoot, "children-changed::add", (guint)(s_shown.size() - 1),
                              m_native);
        g_signal_emit_by_name(m_native, "create");
        g_signal_emit_by_name(m_native, "activate");
        atk_object_notify_state_change(m_native, ATK_STATE_ACTIVE, TRUE);
        return;
    }
    // The old index is still used for the removal signal after the erase.
    s_shown.erase(s_shown.begin() + index);
    atk_object_notify_state_change(m_native, ATK_STATE_ACTIVE, FALSE);
    g_signal_emit_by_name(m_native, "deactivate");
    g_signal_emit_by_name(pRoot, "children-changed::remove", (guint)index, m_native);
    g_signal_emit_by_name(m_native, "destroy");
    // The window now last becomes the active one.
    if (!s_shown.empty())
        g_signal_emit_by_name(s_shown.back()->GetAccessible()->GetNative(), "activate");
}
