/*
  ==============================================================================

   This file is part of the JUCE library.

   The accessibility bridge's keys: each key is handed to the AT-SPI registry
   before the window sees it, so a screen reader can take the keys of its own
   commands. Included by juce_linux_Accessibility.cpp.

  ==============================================================================
*/

class AtspiKeys final : private Timer
{
public:
    // `busNow` is the accessibility bus while the bridge is on it (nullptr otherwise); `sent`
    // is told after each call is queued, so the bus's socket is watched for writing.
    AtspiKeys (std::function<sd_bus*()> busNow, std::function<void()> sent)
        : busNow (std::move (busNow)), sent (std::move (sent))
    {
    }

    // Keys go to the registry before the window sees them, as GTK's and Qt's bridges send
    // them, so a screen reader can take the keys of its own commands. Those it leaves reach
    // the window in the order they were typed. A registry that is slow to answer holds a key
    // for keyWaitMs at most; the count and the bells never wait for it.
    static constexpr int keyWaitMs = 250;

    // While the bridge is on the bus.
    void offer()
    {
        if (auto* windowSystem = XWindowSystem::getInstanceWithoutCreating())
            windowSystem->keyFilter = [this] (LinuxComponentPeer* peer, XEvent& event) { return keyOffered (peer, event); };
    }

    // Leaving the bus: the keys held go to the window, unless the application is going.
    void release (bool deliver)
    {
        if (auto* windowSystem = XWindowSystem::getInstanceWithoutCreating())
            windowSystem->keyFilter = nullptr;

        stopTimer();
        keyCall = sd_bus_slot_unref (keyCall);

        while (! heldKeys.empty())
            deliverFirstKey (! deliver);
    }

private:
    struct HeldKey { LinuxComponentPeer* peer; XEvent event; };

    bool keyOffered (LinuxComponentPeer* peer, XEvent& event)
    {
        if (&event == replayed || busNow() == nullptr)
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

            if (sd_bus_call_method_async (busNow(), &keyCall, "org.a11y.atspi.Registry",
                                          "/org/a11y/atspi/registry/deviceeventcontroller",
                                          "org.a11y.atspi.DeviceEventController", "NotifyListenersSync",
                                          &AtspiKeys::onKeyAnswered, this, "(uinnisb)",
                                          (uint32) (key.type == KeyPressEventType ? 0 : 1), (int32) sym,
                                          (int16) key.keycode, (int16) key.state, (int32) key.time,
                                          eventString.toRawUTF8(), isText ? 1 : 0) < 0)
            {
                keyCall = nullptr;
                deliverFirstKey (false);
                continue;
            }

            startTimer (keyWaitMs);
            sent();
        }
    }

    static int onKeyAnswered (sd_bus_message* reply, void* self, sd_bus_error*)
    {
        int consumed = 0;

        if (! sd_bus_message_is_method_error (reply, nullptr))
            sd_bus_message_read (reply, "b", &consumed);

        static_cast<AtspiKeys*> (self)->keyAnswered (consumed != 0);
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

    std::function<sd_bus*()> busNow;
    std::function<void()> sent;
    std::deque<HeldKey> heldKeys;
    sd_bus_slot* keyCall = nullptr;
    const XEvent* replayed = nullptr;

    JUCE_DECLARE_NON_COPYABLE (AtspiKeys)
};
