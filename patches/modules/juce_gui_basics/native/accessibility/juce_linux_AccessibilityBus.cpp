/*
  ==============================================================================

   This file is part of the JUCE library.

   The accessibility bridge itself: the desktop's switch on the session bus,
   the connection to the accessibility bus while it is on, and the events sent
   to a reader. Included by juce_linux_Accessibility.cpp, after the keys.

  ==============================================================================
*/

//==============================================================================
// One per application: the session bus's switch, and the accessibility bus while it is on.
class AtspiBridge final : public DeletedAtShutdown
{
public:
    AtspiBridge()  { watchSwitch(); }
    ~AtspiBridge() override
    {
        keys.release (false);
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

    // A value, caret or focus a client sets is set from the message loop once its call is
    // answered (see the objects' later()). Until it is, the bus is read no further, so that the
    // client's next question already sees it, as it would from a toolkit that sets it at once.
    void changeQueued()  { ++changesPending; }

    void changeMade()
    {
        if (changesPending == 0 || --changesPending > 0)
            return;

        // What came meanwhile may already sit in the connections' own queues.
        if (bus != nullptr)
            process (bus);

        if (session != nullptr)
            process (session);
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

    // A reader keeps whether a control can be used as it was told. A disabled control stays
    // among its parent's children, greyed: what changes is its states (see the objects' stateOf).
    void enablementChanged (const AccessibilityHandler& h)
    {
        if (! isOn())
            return;

        const auto enabled = h.getComponent().isEnabled() ? 1 : 0;
        emitObject (pathOf (h), "StateChanged", "enabled", enabled, 0, 'i', 0);
        emitObject (pathOf (h), "StateChanged", "sensitive", enabled, 0, 'i', 0);

        if (h.getCurrentState().isFocusable())
            emitObject (pathOf (h), "StateChanged", "focusable", enabled, 0, 'i', 0);

        // A disabled text editor cannot be typed in either.
        if (auto* text = h.getTextInterface())
        {
            emitObject (pathOf (h), "StateChanged", "editable", text->isReadOnly() ? 0 : 1, 0, 'i', 0);
            emitObject (pathOf (h), "StateChanged", "read-only", text->isReadOnly() ? 1 : 0, 0, 'i', 0);
        }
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
        // text, shows for an announcement. A reader that has the signal may speak that too
        // (Orca 48 does), so it shows only while no one listens for the signal by name, or
        // while the registry has not yet said who listens for what.
        if (announcementsListenedFor())
            return;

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
        watchListeners();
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
        bridge.keys.offer();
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

    //==============================================================================
    // What each client listens for, as the registry keeps it (the events as it writes them:
    // "Object:Announcement:", "Object:StateChanged:Showing", "Object:" for every object event).
    // Asked once the connection is up, after the match for its changes, so that none is missed.
    void watchListeners()
    {
        sd_bus_match_signal_async (bus, nullptr, "org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                                   "org.a11y.atspi.Registry", nullptr, &AtspiBridge::onListenerChanged, nullptr, this);
        sd_bus_call_method_async (bus, nullptr, "org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                                  "org.a11y.atspi.Registry", "GetRegisteredEvents", &AtspiBridge::onListeners, this, "");
    }

    // Each entry is (client, event), with the event's properties after it on newer registries.
    static int onListeners (sd_bus_message* reply, void* self, sd_bus_error*)
    {
        auto& bridge = *static_cast<AtspiBridge*> (self);
        char type = 0;
        const char* contents = nullptr;

        if (sd_bus_message_is_method_error (reply, nullptr)
             || sd_bus_message_peek_type (reply, &type, &contents) <= 0 || type != 'a'
             || (strcmp (contents, "(ss)") != 0 && strcmp (contents, "(ssas)") != 0))
            return 0;

        const auto withProperties = strcmp (contents, "(ssas)") == 0;
        std::vector<Listener> found;

        if (sd_bus_message_enter_container (reply, 'a', contents) < 0)
            return 0;

        while (sd_bus_message_enter_container (reply, 'r', withProperties ? "ssas" : "ss") > 0)
        {
            const char* client = nullptr;
            const char* event = nullptr;

            if (sd_bus_message_read (reply, "ss", &client, &event) < 0
                 || (withProperties && sd_bus_message_skip (reply, "as") < 0)
                 || sd_bus_message_exit_container (reply) < 0)
                return 0;

            found.push_back ({ String::fromUTF8 (client), String::fromUTF8 (event) });
        }

        bridge.listeners = std::move (found);
        bridge.listenersKnown = true;
        return 0;
    }

    static int onListenerChanged (sd_bus_message* signal, void* self, sd_bus_error*)
    {
        auto& bridge = *static_cast<AtspiBridge*> (self);
        const char* client = nullptr;
        const char* event = nullptr;

        if (sd_bus_message_read (signal, "ss", &client, &event) < 0)
            return 0;

        if (sd_bus_message_is_signal (signal, nullptr, "EventListenerRegistered"))
            bridge.listeners.push_back ({ String::fromUTF8 (client), String::fromUTF8 (event) });
        else if (sd_bus_message_is_signal (signal, nullptr, "EventListenerDeregistered"))
            bridge.forgetListeners (String::fromUTF8 (client), String::fromUTF8 (event));

        return 0;
    }

    // The registry forgets every listener of the client that the event stands for: "" for all of
    // them (the client left), "Object:" for its object events, and so on.
    void forgetListeners (const String& client, const String& event)
    {
        const auto parts = StringArray::fromTokens (event, ":", "");

        listeners.erase (std::remove_if (listeners.begin(), listeners.end(), [&] (const Listener& l)
        {
            if (l.client != client)
                return false;

            const auto its = StringArray::fromTokens (l.event, ":", "");

            for (int i = 0; i < parts.size() && parts[i].isNotEmpty(); ++i)
                if (parts[i] != its[i])
                    return false;

            return true;
        }), listeners.end());
    }

    // A client that asked for announcements by name has them, not one that takes every event.
    bool announcementsListenedFor() const
    {
        return listenersKnown && std::any_of (listeners.begin(), listeners.end(), [] (const Listener& l)
        {
            return l.event == "Object:Announcement" || l.event.startsWith ("Object:Announcement:");
        });
    }

    void leave()
    {
        keys.release (true);
        told.clear();
        listeners.clear();
        listenersKnown = false;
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

        while (changesPending == 0 && (result = sd_bus_process (connection, nullptr)) > 0) {}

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
    // References to objects, as the bridge's objects answer with them.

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
    // Adds the objects of juce_linux_AccessibilityObjects.cpp to the bus.
    bool serve();

    // The objects answer with the bridge's names and references.
    friend struct AtspiObjects;

    sd_bus* session = nullptr;
    sd_bus* bus = nullptr;
    Watched sessionWatched, busWatched;
    bool joined = false;
    int changesPending = 0;
    String desktopName, desktopPath;
    int32 applicationId = 0;
    AccessibilityHandler* activeWindow = nullptr;
    String announcement;

    struct Listener { String client, event; };
    std::vector<Listener> listeners;
    bool listenersKnown = false;

    AtspiKeys keys { [this] { return isOn() ? bus : nullptr; }, [this] { watch (bus); } };
};

