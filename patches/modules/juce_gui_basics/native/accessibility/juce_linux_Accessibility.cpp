/*
  ==============================================================================

   This file is part of the JUCE library.

   JUCE's accessibility tree served to AT-SPI, the Linux desktop's accessibility
   interface (Orca, magnifiers, test tools), over D-Bus with sd-bus.

   The bridge follows the desktop's switch: it asks the session bus whether
   accessibility is on (org.a11y.Status.IsEnabled) and watches it change. While
   it is off, or with no session bus, nothing more happens. While it is on, the
   application joins the accessibility bus's registry and answers for every
   handler: Accessible, Application, Action, Value, Text and Component. Keys
   are handed to the registry before the window sees them, so a screen reader
   can take its own. All of it runs on the message thread, from JUCE's event
   loop; no call waits for a reply.

   This file holds what the parts share and JUCE's hooks into them; the parts
   are the keys (juce_linux_AccessibilityKeys.cpp), the bridge with its buses
   and events (juce_linux_AccessibilityBus.cpp) and the objects a reader asks
   about (juce_linux_AccessibilityObjects.cpp).

  ==============================================================================
*/

#include <systemd/sd-bus.h>
#include <poll.h>
#include <deque>
#include <set>
#include <typeinfo>

namespace juce
{

// What JUCE 7 and JUCE 8 name differently: the internal events the bridge is told of, and the
// application's name.
#if JUCE_MAJOR_VERSION >= 8
 using BridgeEvent = detail::AccessibilityHelpers::Event;
 static String applicationName()  { return detail::AccessibilityHelpers::getApplicationOrPluginName(); }
#else
 using BridgeEvent = InternalAccessibilityEvent;
 static String applicationName()  { return getAccessibleApplicationOrPluginName(); }
#endif

namespace atspi
{
    // AtspiRole, AtspiStateType, AtspiCoordType and AtspiComponentLayer.
    enum Role : uint32
    {
        roleAlert = 2, roleCheckBox = 7, roleComboBox = 11, roleDialog = 16, roleFrame = 23,
        roleImage = 27, roleLabel = 29, roleList = 31, roleListItem = 32, roleMenuBar = 34,
        roleMenuItem = 35, rolePanel = 39, rolePopupMenu = 41, roleProgressBar = 42,
        rolePushButton = 43, roleRadioButton = 44, roleScrollBar = 48, roleSlider = 51,
        roleTable = 55, roleTableCell = 56, roleColumnHeader = 10, roleToggleButton = 62,
        roleToolTip = 64, roleTree = 65, roleUnknown = 67, roleWindow = 69, roleApplication = 75,
        roleEntry = 79, roleLink = 88, roleTableRow = 90, roleTreeItem = 91, roleNotification = 101,
        roleStatic = 116
    };

    enum State : int
    {
        stateActive = 1, stateChecked = 4, stateCollapsed = 5, stateEditable = 7, stateEnabled = 8,
        stateExpandable = 9, stateExpanded = 10, stateFocusable = 11, stateFocused = 12,
        stateModal = 16, stateMultiLine = 17, stateMultiSelectable = 18, statePressed = 20,
        stateSelectable = 22, stateSelected = 23, stateSensitive = 24, stateShowing = 25,
        stateSingleLine = 26, stateTransient = 28, stateVisible = 30, stateCheckable = 41, stateReadOnly = 43
    };

    enum Coordinates : uint32 { screenCoordinates = 0, windowCoordinates = 1, parentCoordinates = 2 };
    enum Layer : uint32 { widgetLayer = 3, windowLayer = 7 };

    constexpr auto objectPrefix = "/org/a11y/atspi/accessible";
    constexpr auto rootPath     = "/org/a11y/atspi/accessible/root";
    constexpr auto nullPath     = "/org/a11y/atspi/null";
    constexpr auto cachePath    = "/org/a11y/atspi/cache";
    constexpr auto announcerPath = "/org/a11y/atspi/accessible/announcer";

    constexpr auto cacheInterface       = "org.a11y.atspi.Cache";
    constexpr auto accessibleInterface  = "org.a11y.atspi.Accessible";
    constexpr auto applicationInterface = "org.a11y.atspi.Application";
    constexpr auto actionInterface      = "org.a11y.atspi.Action";
    constexpr auto valueInterface       = "org.a11y.atspi.Value";
    constexpr auto textInterface        = "org.a11y.atspi.Text";
    constexpr auto componentInterface   = "org.a11y.atspi.Component";
    constexpr auto objectEvents         = "org.a11y.atspi.Event.Object";
    constexpr auto windowEvents         = "org.a11y.atspi.Event.Window";

    static uint32 roleOf (const AccessibilityHandler& handler)
    {
        switch (handler.getRole())
        {
            // JUCE has no role of its own for a button that stays down: it is a checkable button.
            case AccessibilityRole::button:        return handler.getCurrentState().isCheckable() ? roleToggleButton
                                                                                                  : rolePushButton;
            case AccessibilityRole::toggleButton:  return roleCheckBox;  // JUCE's ToggleButton is a tick box
            case AccessibilityRole::radioButton:   return roleRadioButton;
            case AccessibilityRole::comboBox:      return roleComboBox;
            case AccessibilityRole::image:         return roleImage;
            case AccessibilityRole::slider:        return roleSlider;
            case AccessibilityRole::label:         return roleLabel;
            case AccessibilityRole::staticText:    return roleStatic;
            case AccessibilityRole::editableText:  return roleEntry;
            case AccessibilityRole::menuItem:      return roleMenuItem;
            case AccessibilityRole::menuBar:       return roleMenuBar;
            case AccessibilityRole::popupMenu:     return rolePopupMenu;
            case AccessibilityRole::table:         return roleTable;
            case AccessibilityRole::tableHeader:   return roleColumnHeader;
            case AccessibilityRole::column:        return roleColumnHeader;
            case AccessibilityRole::row:           return roleTableRow;
            case AccessibilityRole::cell:          return roleTableCell;
            case AccessibilityRole::hyperlink:     return roleLink;
            case AccessibilityRole::list:          return roleList;
            case AccessibilityRole::listItem:      return roleListItem;
            case AccessibilityRole::tree:          return roleTree;
            case AccessibilityRole::treeItem:      return roleTreeItem;
            case AccessibilityRole::progressBar:   return roleProgressBar;
            case AccessibilityRole::group:         return rolePanel;
            case AccessibilityRole::dialogWindow:  return roleDialog;
            case AccessibilityRole::window:        return roleFrame;
            case AccessibilityRole::scrollBar:     return roleScrollBar;
            case AccessibilityRole::tooltip:       return roleToolTip;
            case AccessibilityRole::splashScreen:  return roleWindow;
            case AccessibilityRole::unspecified:   return rolePanel;
            case AccessibilityRole::ignored:       break;
        }

        return roleUnknown;
    }

    static String roleNameOf (uint32 role)
    {
        switch (role)
        {
            case rolePushButton:   return "push button";
            case roleToggleButton: return "toggle button";
            case roleCheckBox:     return "check box";
            case roleRadioButton:  return "radio button";
            case roleComboBox:     return "combo box";
            case roleImage:        return "image";
            case roleSlider:       return "slider";
            case roleLabel:        return "label";
            case roleStatic:       return "static";
            case roleEntry:        return "entry";
            case roleMenuItem:     return "menu item";
            case roleMenuBar:      return "menu bar";
            case rolePopupMenu:    return "popup menu";
            case roleTable:        return "table";
            case roleColumnHeader: return "column header";
            case roleTableRow:     return "table row";
            case roleTableCell:    return "table cell";
            case roleLink:         return "link";
            case roleList:         return "list";
            case roleListItem:     return "list item";
            case roleTree:         return "tree";
            case roleTreeItem:     return "tree item";
            case roleProgressBar:  return "progress bar";
            case rolePanel:        return "panel";
            case roleDialog:       return "dialog";
            case roleFrame:        return "frame";
            case roleScrollBar:    return "scroll bar";
            case roleToolTip:      return "tool tip";
            case roleWindow:       return "window";
            case roleApplication:  return "application";
            default:               break;
        }

        return "unknown";
    }

    // The AT-SPI actions a handler's actions are offered as, in a fixed order.
    struct ActionName { AccessibilityActionType type; const char* name; const char* description; };

    static constexpr ActionName actionNames[]
    {
        { AccessibilityActionType::press,    "click",    "Presses it" },
        { AccessibilityActionType::toggle,   "toggle",   "Toggles it" },
        { AccessibilityActionType::focus,    "focus",    "Gives it the keyboard focus" },
        { AccessibilityActionType::showMenu, "showMenu", "Shows its menu" }
    };

    static std::vector<const ActionName*> actionsOf (const AccessibilityHandler& handler)
    {
        std::vector<const ActionName*> result;

        for (const auto& action : actionNames)
            if (handler.getActions().contains (action.type))
                result.push_back (&action);

        return result;
    }

    // A value with a range is offered as a Value; one that is only text, as read-only Text.
    static bool hasRangedValue (const AccessibilityHandler& handler)
    {
        auto* value = handler.getValueInterface();
        return value != nullptr && value->getRange().isValid();
    }

    // A button's text value ("On", "Off") is its state, which states say.
    static bool hasText (const AccessibilityHandler& handler)
    {
        const auto isButton = handler.getRole() == AccessibilityRole::button
                           || handler.getRole() == AccessibilityRole::toggleButton
                           || handler.getRole() == AccessibilityRole::radioButton;

        return handler.getTextInterface() != nullptr
            || (handler.getValueInterface() != nullptr && ! hasRangedValue (handler) && ! isButton);
    }

    static String textOf (const AccessibilityHandler& handler)
    {
        if (auto* text = handler.getTextInterface())
            return text->getText ({ 0, text->getTotalNumCharacters() });

        if (auto* value = handler.getValueInterface())
            return value->getCurrentValueAsString();

        return {};
    }

    // JUCE makes every handler focusable; a disabled one is not, as the keyboard skips it.
    static bool focusable (const AccessibilityHandler& handler)
    {
        return handler.getCurrentState().isFocusable() && handler.getComponent().isEnabled();
    }

    // The character range a text offset asks for, clipped to the text.
    static Range<int> clipped (const String& text, int start, int end)
    {
        const auto length = text.length();
        start = jlimit (0, length, start);
        end = end < 0 ? length : jlimit (start, length, end);
        return { start, end };
    }
}

//==============================================================================
namespace atspi
{
    // Every handler by the number in its object's path.
    static std::map<uint32, AccessibilityHandler*>& handlers()
    {
        static std::map<uint32, AccessibilityHandler*> map;
        return map;
    }

    static AccessibilityHandler* handlerFor (uint32 handlerId)
    {
        const auto it = handlers().find (handlerId);
        return it != handlers().end() ? it->second : nullptr;
    }
}

// A handler's object on the bus is named by the number its native part holds.
class AccessibilityNativeHandle
{
public:
    static uint32 idOf (const AccessibilityHandler&);
};

//==============================================================================
namespace atspi
{

static String pathOf (const AccessibilityHandler& h)
{
    return String (atspi::objectPrefix) + "/" + String (AccessibilityNativeHandle::idOf (h));
}


// The top-level handlers the application's root lists: every window on the screen.
static std::vector<AccessibilityHandler*> windows()
{
    std::vector<AccessibilityHandler*> result;

    for (int i = 0; i < ComponentPeer::getNumPeers(); ++i)
        if (auto* peer = ComponentPeer::getPeer (i))
            if (peer->getComponent().isVisible())
                if (auto* h = peer->getComponent().getAccessibilityHandler())
                    result.push_back (h);

    return result;
}


// A window's place among the application's children; one closing counts even if it was
// hidden first. Found by its component: one closing from its destructor must not be asked
// for a handler, which would make a new one.
static int32 windowIndexOf (const AccessibilityHandler& window)
{
    int32 index = 0;

    for (int i = 0; i < ComponentPeer::getNumPeers(); ++i)
    {
        if (auto* peer = ComponentPeer::getPeer (i))
        {
            const auto& c = peer->getComponent();

            if (&c == &window.getComponent())
                return index;

            if (c.isAccessible() && c.isVisible())
                ++index;
        }
    }

    return -1;
}


static AccessibilityHandler* topLevelOf (const AccessibilityHandler& h)
{
    if (auto* top = h.getComponent().getTopLevelComponent())
        return top->getAccessibilityHandler();

    return nullptr;
}


// A handler's children as a reader finds them. JUCE lists them by the focus traverser, which
// leaves out a disabled component and all inside it; a greyed control is listed on every
// toolkit, named and only not sensitive, so this walk is the traverser's with those kept. A
// component with a traverser of its own is listed as that gives.
static void inFocusOrder (Component& parent, std::vector<Component*>& found)
{
    std::vector<Component*> local;

    for (auto* c : parent.getChildren())
        if (c->isVisible())
            local.push_back (c);

    const auto place = [] (const Component* c)
    {
        const auto order = c->getExplicitFocusOrder();
        return std::make_tuple (order > 0 ? order : std::numeric_limits<int>::max(),
                                c->isAlwaysOnTop() ? 0 : 1, c->getY(), c->getX());
    };

    std::stable_sort (local.begin(), local.end(), [&] (auto* a, auto* b) { return place (a) < place (b); });

    for (auto* c : local)
    {
        found.push_back (c);

        if (! c->isFocusContainer())
            inFocusOrder (*c, found);
    }
}

static AccessibilityHandler* enclosingHandler (Component* c)
{
    for (; c != nullptr; c = c->getParentComponent())
        if (auto* h = c->getAccessibilityHandler())
            return h;

    return nullptr;
}

static std::vector<AccessibilityHandler*> childrenOf (AccessibilityHandler&);

static bool stands (const AccessibilityHandler& h)  { return ! h.isIgnored() && h.isVisibleWithinParent(); }

// An ignored or hidden handler is stood for by the first of its descendants that is not.
static AccessibilityHandler* firstStanding (const std::vector<AccessibilityHandler*>& list)
{
    for (auto* h : list)
        if (stands (*h))
            return h;

    for (auto* h : list)
        if (auto* found = firstStanding (childrenOf (*h)))
            return found;

    return nullptr;
}

static std::vector<AccessibilityHandler*> childrenOf (AccessibilityHandler& h)
{
    auto& component = h.getComponent();

    if (! component.isFocusContainer() && component.getParentComponent() != nullptr)
        return {};

    std::vector<Component*> components;

    if (auto traverser = component.createFocusTraverser())
    {
        if (auto& t = *traverser; typeid (t) == typeid (FocusTraverser))
        {
            inFocusOrder (component, components);
        }
        else
        {
            components = traverser->getAllComponents (&component);
            components.insert (components.begin(), traverser->getDefaultComponent (&component));
        }
    }

    std::vector<AccessibilityHandler*> children;

    for (auto* c : components)
    {
        auto* handler = enclosingHandler (c);

        if (handler == nullptr || ! handler->getCurrentState().isFocusable() || ! h.isParentOf (handler))
            continue;

        if (auto* shown = stands (*handler) ? handler : firstStanding (childrenOf (*handler)))
            if (std::find (children.begin(), children.end(), shown) == children.end())
                children.push_back (shown);
    }

    return children;
}


static int32 indexAmongSiblings (const AccessibilityHandler& h)
{
    const auto siblings = h.getParent() != nullptr ? childrenOf (*h.getParent()) : windows();
    const auto it = std::find (siblings.begin(), siblings.end(), &h);

    return it != siblings.end() ? (int32) (it - siblings.begin()) : -1;
}


template <typename Append>
static int reply (sd_bus_message* call, Append&& append)
{
    sd_bus_message* m = nullptr;
    auto result = sd_bus_message_new_method_return (call, &m);

    if (result >= 0)
        result = append (m);

    if (result >= 0)
        result = sd_bus_send (nullptr, m, nullptr);

    sd_bus_message_unref (m);
    return result;
}

#include "juce_linux_AccessibilityKeys.cpp"
#include "juce_linux_AccessibilityBus.cpp"
#include "juce_linux_AccessibilityObjects.cpp"
} // namespace atspi

using atspi::AtspiBridge;

//==============================================================================
class AccessibilityHandler::AccessibilityNativeImpl
{
public:
    explicit AccessibilityNativeImpl (AccessibilityHandler& handler)
        : id (++lastId)
    {
        atspi::handlers()[id] = &handler;
        AtspiBridge::getInstance();
    }

    ~AccessibilityNativeImpl()
    {
        atspi::handlers().erase (id);
    }

    const uint32 id;

private:
    static inline uint32 lastId = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AccessibilityNativeImpl)
};

uint32 AccessibilityNativeHandle::idOf (const AccessibilityHandler& h)
{
    return h.nativeImpl != nullptr ? h.nativeImpl->id : 0;
}


JUCE_IMPLEMENT_SINGLETON (AtspiBridge)

//==============================================================================
#if JUCE_MAJOR_VERSION >= 8
void detail::AccessibilityHelpers::notifyAccessibilityEvent (const AccessibilityHandler& handler, Event eventType)
#else
void notifyAccessibilityEventInternal (const AccessibilityHandler& handler, InternalAccessibilityEvent eventType)
#endif
{
    auto* bridge = AtspiBridge::getInstanceWithoutCreating();

    if (bridge == nullptr)
        return;

    switch (eventType)
    {
        case BridgeEvent::focusChanged:     bridge->focusChanged (handler); break;
        case BridgeEvent::windowOpened:     bridge->windowOpened (handler); break;
        case BridgeEvent::windowClosed:     bridge->windowClosed (handler); break;
        case BridgeEvent::elementDestroyed: bridge->forgotten (handler); break;
        case BridgeEvent::enablementChanged: bridge->enablementChanged (handler); break;
        case BridgeEvent::elementCreated:
        case BridgeEvent::elementMovedOrResized: break;
    }
}

void AccessibilityHandler::notifyAccessibilityEvent (AccessibilityEvent event) const
{
    auto* bridge = AtspiBridge::running();

    if (bridge == nullptr)
        return;

    switch (event)
    {
        case AccessibilityEvent::valueChanged:
        case AccessibilityEvent::textChanged:   bridge->valueChanged (*this); break;
        case AccessibilityEvent::titleChanged:  bridge->titleChanged (*this); break;
        case AccessibilityEvent::structureChanged:
        case AccessibilityEvent::textSelectionChanged:
        case AccessibilityEvent::rowSelectionChanged: break;
    }
}

void AccessibilityHandler::postAnnouncement (const String& announcementString, AnnouncementPriority priority)
{
    if (auto* bridge = AtspiBridge::running())
        bridge->announce (announcementString, priority);
}

#if JUCE_MAJOR_VERSION >= 8
// On the accessibility bus, a screen reader may be listening.
bool AccessibilityHandler::areAnyAccessibilityClientsActive()
{
    return AtspiBridge::running() != nullptr;
}
#endif

// Nothing outside the bridge reaches a handler's D-Bus object directly.
AccessibilityNativeHandle* AccessibilityHandler::getNativeImplementation() const
{
    return nullptr;
}

} // namespace juce
