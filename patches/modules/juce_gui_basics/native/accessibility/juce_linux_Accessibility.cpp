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

  ==============================================================================
*/

#include <systemd/sd-bus.h>
#include <poll.h>
#include <deque>
#include <set>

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
// One per application: the session bus's switch, and the accessibility bus while it is on.
class AtspiBridge final : public DeletedAtShutdown,
                          private Timer
{
public:
    AtspiBridge()  { watchSwitch(); }
    ~AtspiBridge() override
    {
    releaseKeys (false);
    leave();
    drop (session);
    clearSingletonInstance();
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (AtspiBridge)

    bool isOn() const noexcept  { return bus != nullptr && joined; }

    static AtspiBridge* running()
    {
        auto* bridge = getInstanceWithoutCreating();
        return bridge != nullptr && bridge->isOn() ? bridge : nullptr;
    }

    //==============================================================================
    // Events, sent only while a reader may be listening.
    void focusChanged (const AccessibilityHandler& h)
    {
        if (! isOn())
            return;

        if (! h.hasFocus (false))
        {
            // The focus left h: for another control (which says so next), or for another
            // program's window, whose activation the reader hears from that program. Ours is
            // then no longer active, so coming back to it is announced.
            emitObject (pathOf (h), "StateChanged", "focused", 0, 0, 'i', 0);
            MessageManager::callAsync ([]
            {
                if (auto* bridge = running(); bridge != nullptr && ! Process::isForegroundProcess())
                    bridge->activate (nullptr);
            });
            return;
        }

        activate (topLevelOf (h));
        emitObject (pathOf (h), "StateChanged", "focused", 1, 0, 'i', 0);
    }

    // A window is told once, once it shows: JUCE opens a window again when it makes its peer
    // anew (a popup menu does as it is shown), and one not yet visible has no place among the
    // application's children.
    void windowOpened (const AccessibilityHandler& h)
    {
        if (! isOn())
            return;

        MessageManager::callAsync ([id = AccessibilityNativeHandle::idOf (h)]
        {
            if (auto* bridge = running())
                if (auto* window = atspi::handlerFor (id))
                    bridge->tellOpened (*window);
        });
    }

    void windowClosed (const AccessibilityHandler& h)
    {
        if (! isOn() || told.erase (AccessibilityNativeHandle::idOf (h)) == 0)
            return;

        emitChildrenChanged ("remove", h);
        emitWindow (h, "Destroy");

        if (activeWindow == &h)
        {
            // A popup menu closed: the window under it has the keys again, and nothing else
            // would tell the reader so.
            activeWindow = nullptr;
            MessageManager::callAsync ([]
            {
                if (auto* bridge = running())
                    bridge->activateKeyboardWindow();
            });
        }
    }

    void forgotten (const AccessibilityHandler& h)
    {
        if (activeWindow == &h)
            activeWindow = nullptr;
    }

    void valueChanged (const AccessibilityHandler& h)
    {
        if (! isOn())
            return;

        if (atspi::hasRangedValue (h))
            emitObject (pathOf (h), "PropertyChange", "accessible-value", 0, 0, 'd',
                        h.getValueInterface()->getCurrentValue());
        else if (atspi::hasText (h))
            emitObject (pathOf (h), "TextChanged", "insert", 0, atspi::textOf (h).length(), 's',
                        atspi::textOf (h));
        else if (const auto state = h.getCurrentState(); state.isCheckable())
        {
            // A reader keeps each object's states and changes them only as it is told, so a
            // button that went down must say so: a toggle button "pressed", a tick box "checked".
            emitObject (pathOf (h), "StateChanged", atspi::roleOf (h) == atspi::roleToggleButton ? "pressed" : "checked",
                        state.isChecked() ? 1 : 0, 0, 'i', 0);
        }
    }

    // A reader keeps whether a control can be used, and a window's controls, as it was told.
    // JUCE lists only the enabled ones among their parent's children, so a control enabled or
    // disabled comes or goes there too (a removed child is found by itself, not its index).
    void enablementChanged (const AccessibilityHandler& h)
    {
        if (! isOn())
            return;

        const auto enabled = h.getComponent().isEnabled();
        emitObject (pathOf (h), "StateChanged", "enabled", enabled ? 1 : 0, 0, 'i', 0);
        emitObject (pathOf (h), "StateChanged", "sensitive", enabled ? 1 : 0, 0, 'i', 0);

        if (auto* parent = h.getParent(); parent != nullptr && h.getComponent().isShowing())
            emitChildChanged (pathOf (*parent), enabled ? "add" : "remove", enabled ? indexAmongSiblings (h) : -1, h);
    }

    void titleChanged (const AccessibilityHandler& h)
    {
        if (isOn())
            emitObject (pathOf (h), "PropertyChange", "accessible-name", 0, 0, 's', h.getTitle());
    }

    void announce (const String& text, AccessibilityHandler::AnnouncementPriority priority)
    {
        if (! isOn())
            return;

        // Politeness as ATK has it: 1 polite, 2 assertive.
        emitObject (atspi::rootPath, "Announcement", "", priority == AccessibilityHandler::AnnouncementPriority::high ? 2 : 1, 0,
                    's', text);

        // Readers before the Announcement signal (Orca 43) speak a notification as it shows,
        // without moving their focus: the application's own notification object, named by the
        // text, shows for each announcement.
        announcement = text;
        emitObject (atspi::announcerPath, "PropertyChange", "accessible-name", 0, 0, 's', text);
        emitObject (atspi::announcerPath, "StateChanged", "showing", 1, 0, 'i', 0);
    }

    private:
    std::set<uint32> told;

    void tellOpened (const AccessibilityHandler& window)
    {
        if (! window.getComponent().isVisible() || ! told.insert (AccessibilityNativeHandle::idOf (window)).second)
            return;

        emitChildrenChanged ("add", window);
        emitWindow (window, "Create");
    }

    void activate (AccessibilityHandler* window)
    {
        if (window == activeWindow)
            return;

        if (activeWindow != nullptr && atspi::handlerFor (AccessibilityNativeHandle::idOf (*activeWindow)) == activeWindow)
        {
            emitObject (pathOf (*activeWindow), "StateChanged", "active", 0, 0, 'i', 0);
            emitWindow (*activeWindow, "Deactivate");
        }

        activeWindow = window;

        if (window != nullptr)
        {
            emitObject (pathOf (*window), "StateChanged", "active", 1, 0, 'i', 0);
            emitWindow (*window, "Activate");
        }
    }

    //==============================================================================
    // Keys go to the registry before the window sees them, as GTK's and Qt's bridges send
    // them, so a screen reader can take the keys of its own commands. Those it leaves reach
    // the window in the order they were typed. A registry that is slow to answer holds a key
    // for keyWaitMs at most; the count and the bells never wait for it.
    static constexpr int keyWaitMs = 250;

    struct HeldKey { LinuxComponentPeer* peer; XEvent event; };

    void offerKeys()
    {
        if (auto* windowSystem = XWindowSystem::getInstanceWithoutCreating())
            windowSystem->keyFilter = [this] (LinuxComponentPeer* peer, XEvent& event) { return keyOffered (peer, event); };
    }

    bool keyOffered (LinuxComponentPeer* peer, XEvent& event)
    {
        if (&event == replayed || ! isOn())
            return false;

        // The release half of an auto-repeat: the window ignores it, and so does the reader.
        if (event.xany.type == KeyRelease && isAutoRepeatRelease (event.xkey))
            return false;

        heldKeys.push_back ({ peer, event });
        sendNextKey();
        return true;
    }

    static bool isAutoRepeatRelease (const XKeyEvent& key)
    {
        auto* display = XWindowSystem::getInstance()->getDisplay();
        auto* x = X11Symbols::getInstance();
        XWindowSystemUtilities::ScopedXLock xLock;

        if (display == nullptr || x->xPending (display) == 0)
            return false;

        XEvent next;
        x->xPeekEvent (display, &next);
        return next.type == KeyPressEventType && next.xkey.keycode == key.keycode && next.xkey.time == key.time;
    }

    void sendNextKey()
    {
        while (keyCall == nullptr && ! heldKeys.empty())
        {
            auto key = heldKeys.front().event.xkey;
            char text[32] = {};
            KeySym sym = 0;
            String name;

            {
                XWindowSystemUtilities::ScopedXLock xLock;
                X11Symbols::getInstance()->xLookupString (&key, text, (int) sizeof (text) - 1, &sym, nullptr);

                if (auto* symName = X11Symbols::getInstance()->xKeysymToString (sym))
                    name = symName;
            }

            // As ATK reports a key: its printable text, or else its name ("KP_Enter", "Up").
            const auto isText = (unsigned char) text[0] >= 0x20 && text[0] != 0x7f;
            const auto eventString = isText ? String::fromUTF8 (text) : name;

            if (sd_bus_call_method_async (bus, &keyCall, "org.a11y.atspi.Registry",
                                          "/org/a11y/atspi/registry/deviceeventcontroller",
                                          "org.a11y.atspi.DeviceEventController", "NotifyListenersSync",
                                          &AtspiBridge::onKeyAnswered, this, "(uinnisb)",
                                          (uint32) (key.type == KeyPressEventType ? 0 : 1), (int32) sym,
                                          (int16) key.keycode, (int16) key.state, (int32) key.time,
                                          eventString.toRawUTF8(), isText ? 1 : 0) < 0)
            {
                keyCall = nullptr;
                deliverFirstKey (false);
                continue;
            }

            startTimer (keyWaitMs);
            watch (bus);
        }
    }

    static int onKeyAnswered (sd_bus_message* reply, void* self, sd_bus_error*)
    {
        int consumed = 0;

        if (! sd_bus_message_is_method_error (reply, nullptr))
            sd_bus_message_read (reply, "b", &consumed);

        static_cast<AtspiBridge*> (self)->keyAnswered (consumed != 0);
        return 0;
    }

    void keyAnswered (bool consumed)
    {
        stopTimer();
        keyCall = sd_bus_slot_unref (keyCall);
        deliverFirstKey (consumed);
        sendNextKey();
    }

    // The registry did not answer in time: the key goes to the window all the same.
    void timerCallback() override
    {
        if (keyCall != nullptr)
            keyAnswered (false);
        else
            stopTimer();
    }

    void deliverFirstKey (bool consumed)
    {
        if (heldKeys.empty())
            return;

        auto key = heldKeys.front();
        heldKeys.pop_front();

        if (consumed || ! ComponentPeer::isValidPeer (key.peer))
            return;

        if (auto* windowSystem = XWindowSystem::getInstanceWithoutCreating())
        {
            // Only this event passes the filter: keys typed meanwhile (a modal loop may run in
            // here) are offered to the registry in turn.
            const ScopedValueSetter<const XEvent*> passing (replayed, &key.event);
            windowSystem->handleWindowMessage (key.peer, key.event);
        }
    }

    // Leaving the bus: the keys held go to the window, unless the application is going.
    void releaseKeys (bool deliver)
    {
        if (auto* windowSystem = XWindowSystem::getInstanceWithoutCreating())
            windowSystem->keyFilter = nullptr;

        stopTimer();
        keyCall = sd_bus_slot_unref (keyCall);

        while (! heldKeys.empty())
            deliverFirstKey (! deliver);
    }

    //==============================================================================
    // The switch on the session bus.
    void watchSwitch()
    {
        if (sd_bus_open_user (&session) < 0)
        {
            session = nullptr;
            return;
        }

        sd_bus_match_signal_async (session, nullptr, "org.a11y.Bus", "/org/a11y/bus",
                                   "org.freedesktop.DBus.Properties", "PropertiesChanged",
                                   &AtspiBridge::onSwitchChanged, nullptr, this);
        sd_bus_call_method_async (session, nullptr, "org.a11y.Bus", "/org/a11y/bus",
                                  "org.freedesktop.DBus.Properties", "Get",
                                  &AtspiBridge::onSwitchRead, this, "ss", "org.a11y.Status", "IsEnabled");
        process (session);
    }

    static int onSwitchRead (sd_bus_message* reply, void* self, sd_bus_error*)
    {
        int enabled = 0;

        if (! sd_bus_message_is_method_error (reply, nullptr)
             && sd_bus_message_read (reply, "v", "b", &enabled) >= 0)
            static_cast<AtspiBridge*> (self)->switched (enabled != 0);

        return 0;
    }

    static int onSwitchChanged (sd_bus_message* signal, void* self, sd_bus_error*)
    {
        const char* interface = nullptr;

        if (sd_bus_message_read (signal, "s", &interface) < 0 || strcmp (interface, "org.a11y.Status") != 0)
            return 0;

        if (sd_bus_message_enter_container (signal, 'a', "{sv}") < 0)
            return 0;

        while (sd_bus_message_enter_container (signal, 'e', "sv") > 0)
        {
            const char* name = nullptr;
            int enabled = 0;

            if (sd_bus_message_read (signal, "s", &name) >= 0 && strcmp (name, "IsEnabled") == 0
                 && sd_bus_message_read (signal, "v", "b", &enabled) >= 0)
                static_cast<AtspiBridge*> (self)->switched (enabled != 0);
            else
                sd_bus_message_skip (signal, "v");

            sd_bus_message_exit_container (signal);
        }

        return 0;
    }

    void switched (bool on)
    {
        if (! on)
        {
            leave();
            return;
        }

        if (bus != nullptr)
            return;

        sd_bus_call_method_async (session, nullptr, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                  "GetAddress", &AtspiBridge::onAddress, this, "");
    }

    static int onAddress (sd_bus_message* reply, void* self, sd_bus_error*)
    {
        const char* address = nullptr;

        if (! sd_bus_message_is_method_error (reply, nullptr)
             && sd_bus_message_read (reply, "s", &address) >= 0)
            static_cast<AtspiBridge*> (self)->join (address);

        return 0;
    }

    //==============================================================================
    // The accessibility bus.
    void join (const char* address)
    {
        if (bus != nullptr || address == nullptr || *address == 0)
            return;

        if (sd_bus_new (&bus) < 0)
        {
            bus = nullptr;
            return;
        }

        // Our name on the bus comes with the reply to Hello; asking for it sooner would wait
        // for that reply here. The Embed goes out once sd-bus says the connection is up.
        if (sd_bus_set_address (bus, address) < 0 || sd_bus_set_bus_client (bus, 1) < 0
             || sd_bus_set_connected_signal (bus, 1) < 0
             || sd_bus_add_filter (bus, nullptr, &AtspiBridge::onBusMessage, this) < 0
             || sd_bus_start (bus) < 0 || ! serve())
        {
            drop (bus);
            return;
        }

        process (bus);
    }

    static int onBusMessage (sd_bus_message* m, void* self, sd_bus_error*)
    {
        if (sd_bus_message_is_signal (m, "org.freedesktop.DBus.Local", "Connected"))
            static_cast<AtspiBridge*> (self)->embed();

        return 0;
    }

    void embed()
    {
        sd_bus_call_method_async (bus, nullptr, "org.a11y.atspi.Registry", atspi::rootPath,
                                  "org.a11y.atspi.Socket", "Embed", &AtspiBridge::onEmbedded, this,
                                  "(so)", uniqueName(), atspi::rootPath);
    }

    static int onEmbedded (sd_bus_message* reply, void* self, sd_bus_error*)
    {
        auto& bridge = *static_cast<AtspiBridge*> (self);
        const char* name = nullptr;
        const char* path = nullptr;

        if (sd_bus_message_is_method_error (reply, nullptr)
             || sd_bus_message_read (reply, "(so)", &name, &path) < 0)
            return 0;

        bridge.desktopName = name;
        bridge.desktopPath = path;
        bridge.joined = true;
        bridge.offerKeys();
        bridge.catchUp();
        return 0;
    }

    // Nothing is sent before the registry has answered: the windows already open, and the
    // active one with its focus, are told now, so a reader hears the window that just opened.
    void catchUp()
    {
        for (auto* window : windows())
            tellOpened (*window);

        activateKeyboardWindow();
    }

    // The window with the keyboard told active, and its focused control focused, if no window
    // is told active yet.
    void activateKeyboardWindow()
    {
        if (activeWindow != nullptr || ! Process::isForegroundProcess())
            return;

        for (auto* c = Component::getCurrentlyFocusedComponent(); c != nullptr; c = c->getParentComponent())
        {
            if (auto* h = c->getAccessibilityHandler(); h != nullptr && h->hasFocus (false))
            {
                focusChanged (*h);
                return;
            }
        }

        for (int i = 0; i < ComponentPeer::getNumPeers(); ++i)
            if (auto* peer = ComponentPeer::getPeer (i); peer != nullptr && peer->isFocused() && peer->getComponent().isShowing())
            {
                if (auto* window = peer->getComponent().getAccessibilityHandler())
                {
                    activate (window);
                    return;
                }
            }
    }

    void leave()
    {
        releaseKeys (true);
        told.clear();
        joined = false;
        activeWindow = nullptr;
        drop (bus);
    }

    // Closed without flushing: nothing is worth waiting for a bus that does not read.
    void drop (sd_bus*& connection)
    {
        if (connection == nullptr)
            return;

        auto& watched = watchOf (connection);

        if (watched.fd >= 0)
            LinuxEventLoop::unregisterFdCallback (watched.fd);

        watched = {};
        sd_bus_close_unref (connection);
        connection = nullptr;
    }

    // The connection's messages are handled whenever its socket has some.
    void process (sd_bus* connection)
    {
        int result = 0;

        while ((result = sd_bus_process (connection, nullptr)) > 0) {}

        if (result < 0)
        {
            // The bus went away: accessibility is off until the switch says otherwise.
            if (connection == bus)
                leave();
            else if (connection == session)
            {
                leave();
                drop (session);
            }

            return;
        }

        watch (connection);
    }

    // The socket is waited on for what the connection needs now: input always, and room to
    // write while output is queued. Nothing here blocks: a bus that stops reading holds up
    // only its own messages, never the message thread.
    void watch (sd_bus* connection)
    {
        auto& watched = watchOf (connection);
        const auto needed = sd_bus_get_events (connection);
        const auto events = (short) (POLLIN | (needed > 0 ? needed : 0));
        const auto fd = sd_bus_get_fd (connection);

        if (fd == watched.fd && events == watched.events)
            return;

        if (watched.fd >= 0)
            LinuxEventLoop::unregisterFdCallback (watched.fd);

        watched = { fd, events };

        if (fd < 0)
            return;

        LinuxEventLoop::registerFdCallback (fd, [this, connection] (int)
        {
            // The event loop may still call a callback of this round after it was
            // unregistered: a connection dropped meanwhile is not touched.
            if (connection == bus || connection == session)
                process (connection);
        }, events);
    }

    struct Watched { int fd = -1; short events = 0; };
    Watched& watchOf (sd_bus* connection)  { return connection == bus ? busWatched : sessionWatched; }

    // Asked only once the connection is up (see join), when it needs no reply.
    const char* uniqueName() const
    {
        const char* name = nullptr;
        return bus != nullptr && sd_bus_get_unique_name (bus, &name) >= 0 ? name : "";
    }

    //==============================================================================
    // Objects: the application at the root path, each handler at the prefix and its id.
    bool serve()
    {
        return sd_bus_add_object_vtable (bus, nullptr, atspi::cachePath, atspi::cacheInterface, cacheTable, this) >= 0
            && sd_bus_add_object_vtable (bus, nullptr, atspi::rootPath, atspi::accessibleInterface, rootAccessibleTable, this) >= 0
            && sd_bus_add_object_vtable (bus, nullptr, atspi::rootPath, atspi::applicationInterface, rootApplicationTable, this) >= 0
            && sd_bus_add_object_vtable (bus, nullptr, atspi::announcerPath, atspi::accessibleInterface, announcerTable, this) >= 0
            && sd_bus_add_fallback_vtable (bus, nullptr, atspi::objectPrefix, atspi::accessibleInterface, accessibleTable, &AtspiBridge::findIf<any>, this) >= 0
            && sd_bus_add_fallback_vtable (bus, nullptr, atspi::objectPrefix, atspi::actionInterface, actionTable, &AtspiBridge::findIf<hasActions>, this) >= 0
            && sd_bus_add_fallback_vtable (bus, nullptr, atspi::objectPrefix, atspi::valueInterface, valueTable, &AtspiBridge::findIf<atspi::hasRangedValue>, this) >= 0
            && sd_bus_add_fallback_vtable (bus, nullptr, atspi::objectPrefix, atspi::textInterface, textTable, &AtspiBridge::findIf<atspi::hasText>, this) >= 0
            && sd_bus_add_fallback_vtable (bus, nullptr, atspi::objectPrefix, atspi::componentInterface, componentTable, &AtspiBridge::findIf<any>, this) >= 0;
    }

    static AccessibilityHandler* handlerAt (const char* path)
    {
        const auto text = String (path);

        if (! text.startsWith (String (atspi::objectPrefix) + "/"))
            return nullptr;

        const auto idText = text.fromLastOccurrenceOf ("/", false, false);

        if (idText.isEmpty() || ! idText.containsOnly ("0123456789"))
            return nullptr;

        return atspi::handlerFor ((uint32) idText.getLargeIntValue());
    }

    template <bool (*has) (const AccessibilityHandler&)>
    static int findIf (sd_bus*, const char* path, const char*, void*, void** found, sd_bus_error*)
    {
        if (auto* h = handlerAt (path); h != nullptr && has (*h))
        {
            *found = h;
            return 1;
        }

        return 0;
    }

    static bool any (const AccessibilityHandler&)  { return true; }
    static bool hasActions (const AccessibilityHandler& h)  { return ! atspi::actionsOf (h).empty(); }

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

    //==============================================================================
    // Replies.
    static AtspiBridge& bridgeOf (void* self)  { return *static_cast<AtspiBridge*> (self); }
    static AccessibilityHandler& handlerOf (void* found)  { return *static_cast<AccessibilityHandler*> (found); }

    int appendReference (sd_bus_message* m, const AccessibilityHandler* h) const
    {
        const auto path = h != nullptr ? pathOf (*h) : String (atspi::rootPath);
        return sd_bus_message_append (m, "(so)", uniqueName(), path.toRawUTF8());
    }

    int appendParentOf (sd_bus_message* m, const AccessibilityHandler& h) const
    {
        // A window's parent is the application.
        if (auto* parent = h.getParent())
            return appendReference (m, parent);

        return appendReference (m, nullptr);
    }

    int appendDesktop (sd_bus_message* m) const
    {
        if (desktopName.isNotEmpty())
            return sd_bus_message_append (m, "(so)", desktopName.toRawUTF8(), desktopPath.toRawUTF8());

        return sd_bus_message_append (m, "(so)", "", atspi::nullPath);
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

    int replyWithReferences (sd_bus_message* call, const std::vector<AccessibilityHandler*>& list) const
    {
        return reply (call, [&] (sd_bus_message* m)
        {
            auto result = sd_bus_message_open_container (m, 'a', "(so)");

            for (auto* h : list)
                if (result >= 0)
                    result = appendReference (m, h);

            return result >= 0 ? sd_bus_message_close_container (m) : result;
        });
    }

    static int replyWithState (sd_bus_message* call, uint64 bits)
    {
        return reply (call, [bits] (sd_bus_message* m)
        {
            return sd_bus_message_append (m, "au", 2, (uint32) (bits & 0xffffffff), (uint32) (bits >> 32));
        });
    }

    static int replyWithInterfaces (sd_bus_message* call, const StringArray& names)
    {
        return reply (call, [&] (sd_bus_message* m)
        {
            auto result = sd_bus_message_open_container (m, 'a', "s");

            for (auto& name : names)
                if (result >= 0)
                    result = sd_bus_message_append (m, "s", name.toRawUTF8());

            return result >= 0 ? sd_bus_message_close_container (m) : result;
        });
    }

    static int appendString (sd_bus_message* m, const String& s)  { return sd_bus_message_append (m, "s", s.toRawUTF8()); }

    //==============================================================================
    // Nothing is sent ahead to a reader's cache: it asks for what it needs when it needs it.
    static int emptyCache (sd_bus_message* call, void*, sd_bus_error*)
    {
        return sd_bus_reply_method_return (call, "a((so)(so)(so)iiassusau)", 0);
    }

    //==============================================================================
    // The application.
    static int rootName (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void*, sd_bus_error*)
    {
        return appendString (m, applicationName());
    }

    static int emptyString (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void*, sd_bus_error*)
    {
        return appendString (m, {});
    }

    static int rootParent (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void* self, sd_bus_error*)
    {
        return bridgeOf (self).appendDesktop (m);
    }

    static int rootChildCount (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void*, sd_bus_error*)
    {
        return sd_bus_message_append (m, "i", (int32) windows().size());
    }

    static int locale (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void*, sd_bus_error*)
    {
        return appendString (m, SystemStats::getUserLanguage());
    }

    static int rootChildAtIndex (sd_bus_message* call, void* self, sd_bus_error*)
    {
        int32 index = 0;
        sd_bus_message_read (call, "i", &index);
        const auto list = windows();
        auto* child = isPositiveAndBelow (index, list.size()) ? list[(size_t) index] : nullptr;

        return reply (call, [&] (sd_bus_message* m)
        {
            return child != nullptr ? bridgeOf (self).appendReference (m, child)
                                    : sd_bus_message_append (m, "(so)", bridgeOf (self).uniqueName(), atspi::nullPath);
        });
    }

    static int rootChildren (sd_bus_message* call, void* self, sd_bus_error*)
    {
        return bridgeOf (self).replyWithReferences (call, windows());
    }

    static int rootIndexInParent (sd_bus_message* call, void*, sd_bus_error*)
    {
        return sd_bus_reply_method_return (call, "i", -1);
    }

    static int noRelations (sd_bus_message* call, void*, sd_bus_error*)
    {
        return sd_bus_reply_method_return (call, "a(ua(so))", 0);
    }

    static int rootRole (sd_bus_message* call, void*, sd_bus_error*)
    {
        return sd_bus_reply_method_return (call, "u", (uint32) atspi::roleApplication);
    }

    static int rootRoleName (sd_bus_message* call, void*, sd_bus_error*)
    {
        return sd_bus_reply_method_return (call, "s", "application");
    }

    static int rootState (sd_bus_message* call, void*, sd_bus_error*)
    {
        return replyWithState (call, 0);
    }

    static int toolkitAttributes (sd_bus_message* call, void*, sd_bus_error*)
    {
        return sd_bus_reply_method_return (call, "a{ss}", 1, "toolkit", "JUCE");
    }

    static int rootApplicationReference (sd_bus_message* call, void* self, sd_bus_error*)
    {
        return reply (call, [self] (sd_bus_message* m) { return bridgeOf (self).appendReference (m, nullptr); });
    }

    static int rootInterfaces (sd_bus_message* call, void*, sd_bus_error*)
    {
        return replyWithInterfaces (call, { atspi::accessibleInterface, atspi::applicationInterface });
    }

    // The notification object: no child, not among the application's children, showing.
    static int announcementName (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void* self, sd_bus_error*)
    {
        return appendString (m, bridgeOf (self).announcement);
    }

    static int announcerParent (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void* self, sd_bus_error*)
    {
        return bridgeOf (self).appendReference (m, nullptr);
    }

    static int noChildCount (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void*, sd_bus_error*)
    {
        return sd_bus_message_append (m, "i", 0);
    }

    static int noChildAtIndex (sd_bus_message* call, void* self, sd_bus_error*)
    {
        return sd_bus_reply_method_return (call, "(so)", bridgeOf (self).uniqueName(), atspi::nullPath);
    }

    static int noChildren (sd_bus_message* call, void*, sd_bus_error*)
    {
        return sd_bus_reply_method_return (call, "a(so)", 0);
    }

    static int announcerRole (sd_bus_message* call, void*, sd_bus_error*)
    {
        return sd_bus_reply_method_return (call, "u", (uint32) atspi::roleNotification);
    }

    static int announcerRoleName (sd_bus_message* call, void*, sd_bus_error*)
    {
        return sd_bus_reply_method_return (call, "s", "notification");
    }

    static int announcerState (sd_bus_message* call, void*, sd_bus_error*)
    {
        return replyWithState (call, (uint64) 1 << atspi::stateShowing | (uint64) 1 << atspi::stateVisible);
    }

    static int announcerInterfaces (sd_bus_message* call, void*, sd_bus_error*)
    {
        return replyWithInterfaces (call, { atspi::accessibleInterface });
    }

    static int toolkitName (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void*, sd_bus_error*)
    {
        return appendString (m, "JUCE");
    }

    static int toolkitVersion (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void*, sd_bus_error*)
    {
        return appendString (m, SystemStats::getJUCEVersion().fromFirstOccurrenceOf ("v", false, false));
    }

    static int atspiVersion (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void*, sd_bus_error*)
    {
        return appendString (m, "2.1");
    }

    static int getApplicationId (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void* self, sd_bus_error*)
    {
        return sd_bus_message_append (m, "i", bridgeOf (self).applicationId);
    }

    static int setApplicationId (sd_bus*, const char*, const char*, const char*, sd_bus_message* value, void* self, sd_bus_error*)
    {
        return sd_bus_message_read (value, "i", &bridgeOf (self).applicationId);
    }

    static int applicationLocale (sd_bus_message* call, void*, sd_bus_error*)
    {
        return sd_bus_reply_method_return (call, "s", SystemStats::getUserLanguage().toRawUTF8());
    }

    //==============================================================================
    // Accessible, for handlers.
    static int name (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void* found, sd_bus_error*)
    {
        return appendString (m, handlerOf (found).getTitle());
    }

    static int description (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void* found, sd_bus_error*)
    {
        return appendString (m, handlerOf (found).getDescription());
    }

    static int help (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void* found, sd_bus_error*)
    {
        return appendString (m, handlerOf (found).getHelp());
    }

    static int accessibleId (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void* found, sd_bus_error*)
    {
        return appendString (m, handlerOf (found).getComponent().getComponentID());
    }

    static int parent (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void* found, sd_bus_error*)
    {
        return getInstanceWithoutCreating()->appendParentOf (m, handlerOf (found));
    }

    static int childCount (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void* found, sd_bus_error*)
    {
        return sd_bus_message_append (m, "i", (int32) handlerOf (found).getChildren().size());
    }

    static int childAtIndex (sd_bus_message* call, void* found, sd_bus_error*)
    {
        int32 index = 0;
        sd_bus_message_read (call, "i", &index);
        const auto children = handlerOf (found).getChildren();
        auto* child = isPositiveAndBelow (index, children.size()) ? children[(size_t) index] : nullptr;
        auto* bridge = getInstanceWithoutCreating();

        return reply (call, [&] (sd_bus_message* m)
        {
            return child != nullptr ? bridge->appendReference (m, child)
                                    : sd_bus_message_append (m, "(so)", bridge->uniqueName(), atspi::nullPath);
        });
    }

    static int children (sd_bus_message* call, void* found, sd_bus_error*)
    {
        return getInstanceWithoutCreating()->replyWithReferences (call, handlerOf (found).getChildren());
    }

    static int32 indexAmongSiblings (const AccessibilityHandler& h)
    {
        const auto siblings = h.getParent() != nullptr ? h.getParent()->getChildren() : windows();
        const auto it = std::find (siblings.begin(), siblings.end(), &h);

        return it != siblings.end() ? (int32) (it - siblings.begin()) : -1;
    }

    static int indexInParent (sd_bus_message* call, void* found, sd_bus_error*)
    {
        return sd_bus_reply_method_return (call, "i", indexAmongSiblings (handlerOf (found)));
    }

    static int role (sd_bus_message* call, void* found, sd_bus_error*)
    {
        return sd_bus_reply_method_return (call, "u", atspi::roleOf (handlerOf (found)));
    }

    static int roleName (sd_bus_message* call, void* found, sd_bus_error*)
    {
        return sd_bus_reply_method_return (call, "s", atspi::roleNameOf (atspi::roleOf (handlerOf (found))).toRawUTF8());
    }

    static uint64 stateOf (const AccessibilityHandler& h)
    {
        uint64 bits = 0;
        const auto set = [&bits] (int bit) { bits |= (uint64) 1 << bit; };
        const auto& c = h.getComponent();
        const auto state = h.getCurrentState();

        if (c.isEnabled())          { set (atspi::stateEnabled); set (atspi::stateSensitive); }
        if (c.isVisible())          set (atspi::stateVisible);
        if (c.isShowing())          set (atspi::stateShowing);
        if (state.isFocusable())    set (atspi::stateFocusable);
        if (h.hasFocus (false))     set (atspi::stateFocused);
        if (state.isSelectable())   set (atspi::stateSelectable);
        if (state.isSelected())     set (atspi::stateSelected);
        if (state.isMultiSelectable()) set (atspi::stateMultiSelectable);
        if (state.isExpandable())   set (atspi::stateExpandable);
        if (state.isExpanded())     set (atspi::stateExpanded);
        if (state.isCollapsed())    set (atspi::stateCollapsed);

        // What JUCE changes without telling (a label's text, any description) is transient, so
        // a reader asks for it anew each time instead of keeping what it read once.
        if (atspi::roleOf (h) == atspi::roleLabel || h.getDescription().isNotEmpty())
            set (atspi::stateTransient);

        if (state.isCheckable())
        {
            set (atspi::stateCheckable);

            // A toggle button says "pressed"; a check box, "checked". Only one of them: a
            // reader speaks each.
            if (state.isChecked())
                set (atspi::roleOf (h) == atspi::roleToggleButton ? atspi::statePressed : atspi::stateChecked);
        }

        if (c.getParentComponent() == nullptr)
        {
            if (c.hasKeyboardFocus (true))
                set (atspi::stateActive);

            if (c.isCurrentlyModal (false))
                set (atspi::stateModal);
        }

        if (auto* text = h.getTextInterface())
        {
            if (! text->isReadOnly())
                set (atspi::stateEditable);
            else
                set (atspi::stateReadOnly);

            set (atspi::stateSingleLine);
        }
        else if (atspi::hasText (h))
        {
            set (atspi::stateReadOnly);
        }

        return bits;
    }

    static int state (sd_bus_message* call, void* found, sd_bus_error*)
    {
        return replyWithState (call, stateOf (handlerOf (found)));
    }

    static int applicationReference (sd_bus_message* call, void*, sd_bus_error*)
    {
        return reply (call, [] (sd_bus_message* m) { return getInstanceWithoutCreating()->appendReference (m, nullptr); });
    }

    static int interfaces (sd_bus_message* call, void* found, sd_bus_error*)
    {
        auto& h = handlerOf (found);
        StringArray names { atspi::accessibleInterface, atspi::componentInterface };

        if (hasActions (h))              names.add (atspi::actionInterface);
        if (atspi::hasRangedValue (h))   names.add (atspi::valueInterface);
        if (atspi::hasText (h))          names.add (atspi::textInterface);

        return replyWithInterfaces (call, names);
    }

    //==============================================================================
    // Action. An action runs after its reply has gone: it may open a modal loop.
    static int actionCount (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void* found, sd_bus_error*)
    {
        return sd_bus_message_append (m, "i", (int32) atspi::actionsOf (handlerOf (found)).size());
    }

    static const atspi::ActionName* actionAt (sd_bus_message* call, void* found)
    {
        int32 index = -1;
        sd_bus_message_read (call, "i", &index);
        const auto list = atspi::actionsOf (handlerOf (found));
        return isPositiveAndBelow (index, list.size()) ? list[(size_t) index] : nullptr;
    }

    static int actionName (sd_bus_message* call, void* found, sd_bus_error*)
    {
        auto* action = actionAt (call, found);
        return sd_bus_reply_method_return (call, "s", action != nullptr ? action->name : "");
    }

    static int actionDescription (sd_bus_message* call, void* found, sd_bus_error*)
    {
        auto* action = actionAt (call, found);
        return sd_bus_reply_method_return (call, "s", action != nullptr ? action->description : "");
    }

    static int actionKeyBinding (sd_bus_message* call, void*, sd_bus_error*)
    {
        return sd_bus_reply_method_return (call, "s", "");
    }

    static int actionList (sd_bus_message* call, void* found, sd_bus_error*)
    {
        const auto list = atspi::actionsOf (handlerOf (found));

        return reply (call, [&] (sd_bus_message* m)
        {
            auto result = sd_bus_message_open_container (m, 'a', "(sss)");

            for (auto* action : list)
                if (result >= 0)
                    result = sd_bus_message_append (m, "(sss)", action->name, action->description, "");

            return result >= 0 ? sd_bus_message_close_container (m) : result;
        });
    }

    // What a client asks a handler to do runs after the call was answered, from the message
    // loop: a listener may open a modal loop, and the bus cannot be read again from inside
    // its own dispatch. A handler gone by then is left alone.
    template <typename Change>
    static void later (void* found, Change change)
    {
        MessageManager::callAsync ([handlerId = AccessibilityNativeHandle::idOf (handlerOf (found)), change]
        {
            if (auto* h = atspi::handlerFor (handlerId))
                change (*h);
        });
    }

    static int doAction (sd_bus_message* call, void* found, sd_bus_error*)
    {
        auto* action = actionAt (call, found);

        if (action != nullptr)
            later (found, [type = action->type] (AccessibilityHandler& h) { h.getActions().invoke (type); });

        return sd_bus_reply_method_return (call, "b", action != nullptr);
    }

    //==============================================================================
    // Value.
    static int valueProperty (sd_bus*, const char*, const char*, const char* property, sd_bus_message* m, void* found, sd_bus_error*)
    {
        auto* value = handlerOf (found).getValueInterface();
        const auto range = value->getRange();
        const auto p = String (property);

        if (p == "Text")
            return appendString (m, value->getCurrentValueAsString());

        const auto number = p == "MinimumValue"     ? range.getMinimumValue()
                          : p == "MaximumValue"     ? range.getMaximumValue()
                          : p == "MinimumIncrement" ? range.getInterval()
                                                    : value->getCurrentValue();
        return sd_bus_message_append (m, "d", number);
    }

    static int setCurrentValue (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void* found, sd_bus_error* error)
    {
        double newValue = 0.0;
        auto result = sd_bus_message_read (m, "d", &newValue);
        auto* value = handlerOf (found).getValueInterface();

        if (result < 0)
            return result;

        if (value->isReadOnly())
            return sd_bus_error_set_const (error, SD_BUS_ERROR_PROPERTY_READ_ONLY, "The value is read-only");

        later (found, [newValue] (AccessibilityHandler& h)
        {
            if (auto* v = h.getValueInterface())
                v->setValue (newValue);
        });
        return 0;
    }

    //==============================================================================
    // Text.
    static int characterCount (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void* found, sd_bus_error*)
    {
        return sd_bus_message_append (m, "i", (int32) atspi::textOf (handlerOf (found)).length());
    }

    static int caretOffset (sd_bus*, const char*, const char*, const char*, sd_bus_message* m, void* found, sd_bus_error*)
    {
        auto* text = handlerOf (found).getTextInterface();
        return sd_bus_message_append (m, "i", (int32) (text != nullptr ? text->getTextInsertionOffset() : 0));
    }

    static int getText (sd_bus_message* call, void* found, sd_bus_error*)
    {
        int32 start = 0, end = -1;
        sd_bus_message_read (call, "ii", &start, &end);
        const auto all = atspi::textOf (handlerOf (found));
        const auto range = atspi::clipped (all, start, end);
        return sd_bus_reply_method_return (call, "s", all.substring (range.getStart(), range.getEnd()).toRawUTF8());
    }

    static int characterAtOffset (sd_bus_message* call, void* found, sd_bus_error*)
    {
        int32 offset = 0;
        sd_bus_message_read (call, "i", &offset);
        const auto all = atspi::textOf (handlerOf (found));
        return sd_bus_reply_method_return (call, "i", isPositiveAndBelow (offset, all.length()) ? (int32) all[offset] : 0);
    }

    // A character, or (for words, sentences, lines and paragraphs) the whole text: the
    // texts here are single lines.
    static int stringAtOffset (sd_bus_message* call, void* found, sd_bus_error*)
    {
        int32 offset = 0;
        uint32 granularity = 0;
        sd_bus_message_read (call, "iu", &offset, &granularity);
        const auto all = atspi::textOf (handlerOf (found));
        const auto range = granularity == 0 ? atspi::clipped (all, offset, offset + 1) : atspi::clipped (all, 0, -1);

        return sd_bus_reply_method_return (call, "sii", all.substring (range.getStart(), range.getEnd()).toRawUTF8(),
                                           (int32) range.getStart(), (int32) range.getEnd());
    }

    static int noTextAround (sd_bus_message* call, void*, sd_bus_error*)
    {
        return sd_bus_reply_method_return (call, "sii", "", 0, 0);
    }

    static int selectionCount (sd_bus_message* call, void* found, sd_bus_error*)
    {
        auto* text = handlerOf (found).getTextInterface();
        return sd_bus_reply_method_return (call, "i", text != nullptr && ! text->getSelection().isEmpty() ? 1 : 0);
    }

    static int selection (sd_bus_message* call, void* found, sd_bus_error*)
    {
        auto* text = handlerOf (found).getTextInterface();
        const auto range = text != nullptr ? text->getSelection() : Range<int>();
        return sd_bus_reply_method_return (call, "ii", (int32) range.getStart(), (int32) range.getEnd());
    }

    static int setCaret (sd_bus_message* call, void* found, sd_bus_error*)
    {
        int32 offset = 0;
        sd_bus_message_read (call, "i", &offset);

        if (handlerOf (found).getTextInterface() != nullptr)
        {
            later (found, [offset] (AccessibilityHandler& h)
            {
                if (auto* text = h.getTextInterface())
                    text->setSelection ({ offset, offset });
            });
            return sd_bus_reply_method_return (call, "b", 1);
        }

        return sd_bus_reply_method_return (call, "b", 0);
    }

    static int noTextAttributes (sd_bus_message* call, void*, sd_bus_error*)
    {
        return sd_bus_reply_method_return (call, "a{ss}", 0);
    }

    static int noTextAttributeRun (sd_bus_message* call, void* found, sd_bus_error*)
    {
        return sd_bus_reply_method_return (call, "a{ss}ii", 0, 0, (int32) atspi::textOf (handlerOf (found)).length());
    }

    static Rectangle<int> inCoordinates (const AccessibilityHandler& h, Rectangle<int> screenArea, uint32 coordinates)
    {
        if (coordinates == atspi::windowCoordinates)
            if (auto* top = h.getComponent().getTopLevelComponent())
                return screenArea - top->getScreenPosition();

        if (coordinates == atspi::parentCoordinates)
            if (auto* p = h.getComponent().getParentComponent())
                return screenArea - p->getScreenPosition();

        return screenArea;
    }

    static int rangeExtents (sd_bus_message* call, void* found, sd_bus_error*)
    {
        auto& h = handlerOf (found);
        int32 start = 0, end = 0;
        uint32 coordinates = 0;

        if (call != nullptr && strcmp (sd_bus_message_get_member (call), "GetCharacterExtents") == 0)
        {
            sd_bus_message_read (call, "iu", &start, &coordinates);
            end = start + 1;
        }
        else
        {
            sd_bus_message_read (call, "iiu", &start, &end, &coordinates);
        }

        auto area = h.getComponent().getScreenBounds();

        if (auto* text = h.getTextInterface())
            area = text->getTextBounds ({ start, end }).getBounds();

        area = inCoordinates (h, area, coordinates);
        return sd_bus_reply_method_return (call, "iiii", area.getX(), area.getY(), area.getWidth(), area.getHeight());
    }

    static int offsetAtPoint (sd_bus_message* call, void* found, sd_bus_error*)
    {
        auto& h = handlerOf (found);
        int32 x = 0, y = 0;
        uint32 coordinates = 0;
        sd_bus_message_read (call, "iiu", &x, &y, &coordinates);
        const auto origin = inCoordinates (h, {}, coordinates).getPosition();
        auto* text = h.getTextInterface();
        return sd_bus_reply_method_return (call, "i", text != nullptr ? text->getOffsetAtPoint (Point<int> (x, y) - origin) : -1);
    }

    //==============================================================================
    // Component.
    static int extents (sd_bus_message* call, void* found, sd_bus_error*)
    {
        uint32 coordinates = 0;
        sd_bus_message_read (call, "u", &coordinates);
        auto& h = handlerOf (found);
        const auto area = inCoordinates (h, h.getComponent().getScreenBounds(), coordinates);
        return sd_bus_reply_method_return (call, "(iiii)", area.getX(), area.getY(), area.getWidth(), area.getHeight());
    }

    static int position (sd_bus_message* call, void* found, sd_bus_error*)
    {
        uint32 coordinates = 0;
        sd_bus_message_read (call, "u", &coordinates);
        auto& h = handlerOf (found);
        const auto area = inCoordinates (h, h.getComponent().getScreenBounds(), coordinates);
        return sd_bus_reply_method_return (call, "ii", area.getX(), area.getY());
    }

    static int size (sd_bus_message* call, void* found, sd_bus_error*)
    {
        const auto& c = handlerOf (found).getComponent();
        return sd_bus_reply_method_return (call, "ii", c.getWidth(), c.getHeight());
    }

    static Point<int> screenPointFrom (sd_bus_message* call, const AccessibilityHandler& h)
    {
        int32 x = 0, y = 0;
        uint32 coordinates = 0;
        sd_bus_message_read (call, "iiu", &x, &y, &coordinates);
        return Point<int> (x, y) - inCoordinates (h, {}, coordinates).getPosition();
    }

    static int contains (sd_bus_message* call, void* found, sd_bus_error*)
    {
        auto& h = handlerOf (found);
        const auto point = screenPointFrom (call, h);
        return sd_bus_reply_method_return (call, "b", h.getComponent().getScreenBounds().contains (point) ? 1 : 0);
    }

    static int accessibleAtPoint (sd_bus_message* call, void* found, sd_bus_error*)
    {
        auto& h = handlerOf (found);
        auto* child = h.getChildAt (screenPointFrom (call, h));
        auto* bridge = getInstanceWithoutCreating();

        return reply (call, [&] (sd_bus_message* m)
        {
            return child != nullptr ? bridge->appendReference (m, child)
                                    : sd_bus_message_append (m, "(so)", bridge->uniqueName(), atspi::nullPath);
        });
    }

    static int layer (sd_bus_message* call, void* found, sd_bus_error*)
    {
        const auto topLevel = handlerOf (found).getComponent().getParentComponent() == nullptr;
        return sd_bus_reply_method_return (call, "u", (uint32) (topLevel ? atspi::windowLayer : atspi::widgetLayer));
    }

    static int zOrder (sd_bus_message* call, void*, sd_bus_error*)
    {
        return sd_bus_reply_method_return (call, "n", (int16) -1);
    }

    static int grabFocus (sd_bus_message* call, void* found, sd_bus_error*)
    {
        const auto& h = handlerOf (found);
        const auto focusable = h.hasFocus (false) || (h.getCurrentState().isFocusable() && ! h.isIgnored());
        later (found, [] (AccessibilityHandler& handler) { handler.grabFocus(); });
        return sd_bus_reply_method_return (call, "b", focusable ? 1 : 0);
    }

    static int alpha (sd_bus_message* call, void* found, sd_bus_error*)
    {
        return sd_bus_reply_method_return (call, "d", (double) handlerOf (found).getComponent().getAlpha());
    }

    //==============================================================================
    // Signals: "siiva{sv}", the event's detail, two numbers, a value and no properties.
    template <typename Value>
    void emit (const String& path, const char* interface, const char* member, const char* detail,
               int32 one, int32 two, char type, Value v)
    {
        sd_bus_message* m = nullptr;
        const char contents[] = { type, 0 };

        auto result = sd_bus_message_new_signal (bus, &m, path.toRawUTF8(), interface, member);

        if (result >= 0) result = sd_bus_message_append (m, "sii", detail, one, two);
        if (result >= 0) result = sd_bus_message_append (m, "v", contents, v);
        if (result >= 0) result = sd_bus_message_append (m, "a{sv}", 0);
        if (result >= 0) sd_bus_send (bus, m, nullptr);

        sd_bus_message_unref (m);
        watch (bus);
    }

    void emitObject (const String& path, const char* member, const char* detail, int32 one, int32 two, char type, const String& text)
    {
        emit (path, atspi::objectEvents, member, detail, one, two, type, text.toRawUTF8());
    }

    template <typename Number>
    void emitObject (const String& path, const char* member, const char* detail, int32 one, int32 two, char type, Number n)
    {
        emit (path, atspi::objectEvents, member, detail, one, two, type, n);
    }

    void emitWindow (const AccessibilityHandler& h, const char* member)
    {
        emit (pathOf (h), atspi::windowEvents, member, "", 0, 0, 's', h.getTitle().toRawUTF8());
    }

    void emitChildrenChanged (const char* change, const AccessibilityHandler& window)
    {
        emitChildChanged (atspi::rootPath, change, windowIndexOf (window), window);
    }

    void emitChildChanged (const String& parentPath, const char* change, int32 index, const AccessibilityHandler& child)
    {
        sd_bus_message* m = nullptr;
        const auto path = pathOf (child);

        auto result = sd_bus_message_new_signal (bus, &m, parentPath.toRawUTF8(), atspi::objectEvents, "ChildrenChanged");

        if (result >= 0) result = sd_bus_message_append (m, "sii", change, index, 0);
        if (result >= 0) result = sd_bus_message_append (m, "v", "(so)", uniqueName(), path.toRawUTF8());
        if (result >= 0) result = sd_bus_message_append (m, "a{sv}", 0);
        if (result >= 0) sd_bus_send (bus, m, nullptr);

        sd_bus_message_unref (m);
        watch (bus);
    }

    //==============================================================================
    static const sd_bus_vtable cacheTable[];
    static const sd_bus_vtable rootAccessibleTable[];
    static const sd_bus_vtable rootApplicationTable[];
    static const sd_bus_vtable announcerTable[];
    static const sd_bus_vtable accessibleTable[];
    static const sd_bus_vtable actionTable[];
    static const sd_bus_vtable valueTable[];
    static const sd_bus_vtable textTable[];
    static const sd_bus_vtable componentTable[];

    sd_bus* session = nullptr;
    sd_bus* bus = nullptr;
    Watched sessionWatched, busWatched;
    bool joined = false;
    String desktopName, desktopPath;
    int32 applicationId = 0;
    AccessibilityHandler* activeWindow = nullptr;
    std::deque<HeldKey> heldKeys;
    sd_bus_slot* keyCall = nullptr;
    const XEvent* replayed = nullptr;
    String announcement;
    };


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

const sd_bus_vtable AtspiBridge::cacheTable[]
{
    SD_BUS_VTABLE_START (0),
    SD_BUS_METHOD ("GetItems", "", "a((so)(so)(so)iiassusau)", emptyCache, 0),
    SD_BUS_VTABLE_END
};

const sd_bus_vtable AtspiBridge::rootAccessibleTable[]
{
    SD_BUS_VTABLE_START (0),
    SD_BUS_PROPERTY ("Name", "s", rootName, 0, 0),
    SD_BUS_PROPERTY ("Description", "s", emptyString, 0, 0),
    SD_BUS_PROPERTY ("HelpText", "s", emptyString, 0, 0),
    SD_BUS_PROPERTY ("AccessibleId", "s", emptyString, 0, 0),
    SD_BUS_PROPERTY ("Parent", "(so)", rootParent, 0, 0),
    SD_BUS_PROPERTY ("ChildCount", "i", rootChildCount, 0, 0),
    SD_BUS_PROPERTY ("Locale", "s", locale, 0, 0),
    SD_BUS_METHOD ("GetChildAtIndex", "i", "(so)", rootChildAtIndex, 0),
    SD_BUS_METHOD ("GetChildren", "", "a(so)", rootChildren, 0),
    SD_BUS_METHOD ("GetIndexInParent", "", "i", rootIndexInParent, 0),
    SD_BUS_METHOD ("GetRelationSet", "", "a(ua(so))", noRelations, 0),
    SD_BUS_METHOD ("GetRole", "", "u", rootRole, 0),
    SD_BUS_METHOD ("GetRoleName", "", "s", rootRoleName, 0),
    SD_BUS_METHOD ("GetLocalizedRoleName", "", "s", rootRoleName, 0),
    SD_BUS_METHOD ("GetState", "", "au", rootState, 0),
    SD_BUS_METHOD ("GetAttributes", "", "a{ss}", toolkitAttributes, 0),
    SD_BUS_METHOD ("GetApplication", "", "(so)", rootApplicationReference, 0),
    SD_BUS_METHOD ("GetInterfaces", "", "as", rootInterfaces, 0),
    SD_BUS_VTABLE_END
};

const sd_bus_vtable AtspiBridge::announcerTable[]
{
    SD_BUS_VTABLE_START (0),
    SD_BUS_PROPERTY ("Name", "s", announcementName, 0, 0),
    SD_BUS_PROPERTY ("Description", "s", emptyString, 0, 0),
    SD_BUS_PROPERTY ("HelpText", "s", emptyString, 0, 0),
    SD_BUS_PROPERTY ("AccessibleId", "s", emptyString, 0, 0),
    SD_BUS_PROPERTY ("Parent", "(so)", announcerParent, 0, 0),
    SD_BUS_PROPERTY ("ChildCount", "i", noChildCount, 0, 0),
    SD_BUS_PROPERTY ("Locale", "s", locale, 0, 0),
    SD_BUS_METHOD ("GetChildAtIndex", "i", "(so)", noChildAtIndex, 0),
    SD_BUS_METHOD ("GetChildren", "", "a(so)", noChildren, 0),
    SD_BUS_METHOD ("GetIndexInParent", "", "i", rootIndexInParent, 0),
    SD_BUS_METHOD ("GetRelationSet", "", "a(ua(so))", noRelations, 0),
    SD_BUS_METHOD ("GetRole", "", "u", announcerRole, 0),
    SD_BUS_METHOD ("GetRoleName", "", "s", announcerRoleName, 0),
    SD_BUS_METHOD ("GetLocalizedRoleName", "", "s", announcerRoleName, 0),
    SD_BUS_METHOD ("GetState", "", "au", announcerState, 0),
    SD_BUS_METHOD ("GetAttributes", "", "a{ss}", toolkitAttributes, 0),
    SD_BUS_METHOD ("GetApplication", "", "(so)", rootApplicationReference, 0),
    SD_BUS_METHOD ("GetInterfaces", "", "as", announcerInterfaces, 0),
    SD_BUS_VTABLE_END
};

const sd_bus_vtable AtspiBridge::rootApplicationTable[]
{
    SD_BUS_VTABLE_START (0),
    SD_BUS_PROPERTY ("ToolkitName", "s", toolkitName, 0, 0),
    SD_BUS_PROPERTY ("Version", "s", toolkitVersion, 0, 0),
    SD_BUS_PROPERTY ("AtspiVersion", "s", atspiVersion, 0, 0),
    SD_BUS_WRITABLE_PROPERTY ("Id", "i", getApplicationId, setApplicationId, 0, 0),
    SD_BUS_METHOD ("GetLocale", "u", "s", applicationLocale, 0),
    SD_BUS_VTABLE_END
};

const sd_bus_vtable AtspiBridge::accessibleTable[]
{
    SD_BUS_VTABLE_START (0),
    SD_BUS_PROPERTY ("Name", "s", name, 0, 0),
    SD_BUS_PROPERTY ("Description", "s", description, 0, 0),
    SD_BUS_PROPERTY ("HelpText", "s", help, 0, 0),
    SD_BUS_PROPERTY ("AccessibleId", "s", accessibleId, 0, 0),
    SD_BUS_PROPERTY ("Parent", "(so)", parent, 0, 0),
    SD_BUS_PROPERTY ("ChildCount", "i", childCount, 0, 0),
    SD_BUS_PROPERTY ("Locale", "s", locale, 0, 0),
    SD_BUS_METHOD ("GetChildAtIndex", "i", "(so)", childAtIndex, 0),
    SD_BUS_METHOD ("GetChildren", "", "a(so)", children, 0),
    SD_BUS_METHOD ("GetIndexInParent", "", "i", indexInParent, 0),
    SD_BUS_METHOD ("GetRelationSet", "", "a(ua(so))", noRelations, 0),
    SD_BUS_METHOD ("GetRole", "", "u", role, 0),
    SD_BUS_METHOD ("GetRoleName", "", "s", roleName, 0),
    SD_BUS_METHOD ("GetLocalizedRoleName", "", "s", roleName, 0),
    SD_BUS_METHOD ("GetState", "", "au", state, 0),
    SD_BUS_METHOD ("GetAttributes", "", "a{ss}", toolkitAttributes, 0),
    SD_BUS_METHOD ("GetApplication", "", "(so)", applicationReference, 0),
    SD_BUS_METHOD ("GetInterfaces", "", "as", interfaces, 0),
    SD_BUS_VTABLE_END
};

const sd_bus_vtable AtspiBridge::actionTable[]
{
    SD_BUS_VTABLE_START (0),
    SD_BUS_PROPERTY ("NActions", "i", actionCount, 0, 0),
    SD_BUS_METHOD ("GetDescription", "i", "s", actionDescription, 0),
    SD_BUS_METHOD ("GetName", "i", "s", actionName, 0),
    SD_BUS_METHOD ("GetLocalizedName", "i", "s", actionName, 0),
    SD_BUS_METHOD ("GetKeyBinding", "i", "s", actionKeyBinding, 0),
    SD_BUS_METHOD ("GetActions", "", "a(sss)", actionList, 0),
    SD_BUS_METHOD ("DoAction", "i", "b", doAction, 0),
    SD_BUS_VTABLE_END
};

const sd_bus_vtable AtspiBridge::valueTable[]
{
    SD_BUS_VTABLE_START (0),
    SD_BUS_PROPERTY ("MinimumValue", "d", valueProperty, 0, 0),
    SD_BUS_PROPERTY ("MaximumValue", "d", valueProperty, 0, 0),
    SD_BUS_PROPERTY ("MinimumIncrement", "d", valueProperty, 0, 0),
    SD_BUS_PROPERTY ("Text", "s", valueProperty, 0, 0),
    SD_BUS_WRITABLE_PROPERTY ("CurrentValue", "d", valueProperty, setCurrentValue, 0, 0),
    SD_BUS_VTABLE_END
};

const sd_bus_vtable AtspiBridge::textTable[]
{
    SD_BUS_VTABLE_START (0),
    SD_BUS_PROPERTY ("CharacterCount", "i", characterCount, 0, 0),
    SD_BUS_PROPERTY ("CaretOffset", "i", caretOffset, 0, 0),
    SD_BUS_METHOD ("GetText", "ii", "s", getText, 0),
    SD_BUS_METHOD ("GetCharacterAtOffset", "i", "i", characterAtOffset, 0),
    SD_BUS_METHOD ("GetStringAtOffset", "iu", "sii", stringAtOffset, 0),
    SD_BUS_METHOD ("GetTextAtOffset", "iu", "sii", stringAtOffset, 0),
    SD_BUS_METHOD ("GetTextBeforeOffset", "iu", "sii", noTextAround, 0),
    SD_BUS_METHOD ("GetTextAfterOffset", "iu", "sii", noTextAround, 0),
    SD_BUS_METHOD ("SetCaretOffset", "i", "b", setCaret, 0),
    SD_BUS_METHOD ("GetNSelections", "", "i", selectionCount, 0),
    SD_BUS_METHOD ("GetSelection", "i", "ii", selection, 0),
    SD_BUS_METHOD ("GetCharacterExtents", "iu", "iiii", rangeExtents, 0),
    SD_BUS_METHOD ("GetRangeExtents", "iiu", "iiii", rangeExtents, 0),
    SD_BUS_METHOD ("GetOffsetAtPoint", "iiu", "i", offsetAtPoint, 0),
    SD_BUS_METHOD ("GetDefaultAttributes", "", "a{ss}", noTextAttributes, 0),
    SD_BUS_METHOD ("GetDefaultAttributeSet", "", "a{ss}", noTextAttributes, 0),
    SD_BUS_METHOD ("GetAttributeRun", "ib", "a{ss}ii", noTextAttributeRun, 0),
    SD_BUS_METHOD ("GetAttributes", "i", "a{ss}ii", noTextAttributeRun, 0),
    SD_BUS_VTABLE_END
};

const sd_bus_vtable AtspiBridge::componentTable[]
{
    SD_BUS_VTABLE_START (0),
    SD_BUS_METHOD ("Contains", "iiu", "b", contains, 0),
    SD_BUS_METHOD ("GetAccessibleAtPoint", "iiu", "(so)", accessibleAtPoint, 0),
    SD_BUS_METHOD ("GetExtents", "u", "(iiii)", extents, 0),
    SD_BUS_METHOD ("GetPosition", "u", "ii", position, 0),
    SD_BUS_METHOD ("GetSize", "", "ii", size, 0),
    SD_BUS_METHOD ("GetLayer", "", "u", layer, 0),
    SD_BUS_METHOD ("GetMDIZOrder", "", "n", zOrder, 0),
    SD_BUS_METHOD ("GrabFocus", "", "b", grabFocus, 0),
    SD_BUS_METHOD ("GetAlpha", "", "d", alpha, 0),
    SD_BUS_VTABLE_END
};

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
