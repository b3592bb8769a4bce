/*
 * Keeps the global scale factor in step with the desktop's settings. Connection holds an X
 * connection of its own and turns its events into a single answer, whether to read again; the
 * message loop calls serve when its socket is readable, which finds the settings daemon anew,
 * reads the settings and applies the scale that DesktopScale works out. Without a display nothing
 * is watched, and the scale comes from default settings and the environment. applyScale needs no
 * connection and can be called on its own.
 */
#include "desktop/ScaleFollower.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>

// Owns the display it is given and closes it when destroyed. The selection's name ends in the
// screen number, as in _XSETTINGS_S0 for screen 0, so each screen has its own daemon.
struct ScaleFollower::Connection
{
    explicit Connection (::Display* d)
        : display (d),
          root (DefaultRootWindow (d)),
          settingsSelection (XInternAtom (d, ("_XSETTINGS_S" + juce::String (DefaultScreen (d))).toRawUTF8(), False)),
          settingsProperty (XInternAtom (d, "_XSETTINGS_SETTINGS", False)),
          manager (XInternAtom (d, "MANAGER", False))
    {
        // The resource database is a property of the root; a new XSETTINGS daemon announces
        // itself to the root with a MANAGER message.
        XSelectInput (display, root, PropertyChangeMask | StructureNotifyMask);
    }

    ~Connection() { XCloseDisplay (display); }

    // The daemon's window, watched for its settings and its end.
    void findOwner()
    {
        // The server is held between the two requests: otherwise the owner could go after it was
        // looked up and before its events were selected, and its end would go unnoticed.
        XGrabServer (display);
        owner = XGetSelectionOwner (display, settingsSelection);

        if (owner != None)
            XSelectInput (display, owner, PropertyChangeMask | StructureNotifyMask);

        XUngrabServer (display);
        XSync (display, False);
    }

    // The property's bytes, or none if the window is None, the property is missing or its format
    // is not 8-bit. The length is in 32-bit units, so up to 4 MiB are read.
    std::vector<unsigned char> property (Window window, Atom name, Atom type)
    {
        std::vector<unsigned char> bytes;
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;

        if (window != None
            && XGetWindowProperty (display, window, name, 0, 1 << 20, False, type, &actualType, &format, &count, &after, &data) == Success
            && data != nullptr && format == 8)
            bytes.assign (data, data + count);

        if (data != nullptr)
            XFree (data);

        return bytes;
    }

    // Each source is read afresh, and one that is absent leaves empty input for the parsers;
    // without a primary display, monitorDpi keeps its default.
    DesktopScale::Settings read()
    {
        DesktopScale::Settings settings;
        const auto xsettings = property (owner, settingsProperty, AnyPropertyType);
        settings.xsettings = DesktopScale::integerSettingsOf (xsettings.data(), xsettings.size());

        const auto resources = property (root, XA_RESOURCE_MANAGER, XA_STRING);
        settings.resourceDpi = DesktopScale::resourceNumber (juce::String::fromUTF8 (reinterpret_cast<const char*> (resources.data()),
                                                                                      (int) resources.size()),
                                                             "Xft.dpi");

        if (auto* primary = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            settings.monitorDpi = primary->dpi;

        return settings;
    }

    // Whether anything that may change the scale came in.
    bool takeEvents()
    {
        // The queue is emptied even once a change is found, so a burst of events leads to one new
        // reading rather than one each.
        auto changed = false;

        while (XPending (display) > 0)
        {
            XEvent event {};
            XNextEvent (display, &event);

            // The root's other properties change too, so only the resource database counts there,
            // and of the daemon's only its settings.
            if (event.type == PropertyNotify)
                changed |= (event.xproperty.window == root && event.xproperty.atom == XA_RESOURCE_MANAGER)
                        || (event.xproperty.window == owner && event.xproperty.atom == settingsProperty);
            else if (event.type == ClientMessage && event.xclient.message_type == manager
                     && (Atom) event.xclient.data.l[1] == settingsSelection)
                changed = true;
            else if (event.type == DestroyNotify && event.xdestroywindow.window == owner && owner != None)
                changed = true;
        }

        return changed;
    }

    ::Display* display;
    // None until findOwner has run, and again whenever no daemon holds the selection.
    Window root, owner = None;
    Atom settingsSelection, settingsProperty, manager;
};

ScaleFollower::ScaleFollower()
{
    if (auto* display = XOpenDisplay (nullptr))
    {
        // The owner has to be known before the first reading below, or its settings would be
        // missed.
        connection = std::make_unique<Connection> (display);
        connection->findOwner();
        juce::LinuxEventLoop::registerFdCallback (ConnectionNumber (display), [this] (int) { serve(); });
    }

    readAndApply();
}

ScaleFollower::~ScaleFollower()
{
    // The callback uses this object and the display's socket, so it is taken off while the
    // connection, a member destroyed after this body, is still open.
    if (connection != nullptr)
        juce::LinuxEventLoop::unregisterFdCallback (ConnectionNumber (connection->display));
}

void ScaleFollower::serve()
{
    // Replies to our own requests can bring events into Xlib's queue, where no readable socket
    // would announce them: take them until none is left.
    while (connection->takeEvents())
    {
        // The event may have announced a new daemon or the old one's end, so the owner is looked
        // up before its settings are read.
        connection->findOwner();
        readAndApply();
    }
}

void ScaleFollower::readAndApply()
{
    const auto settings = connection != nullptr ? connection->read() : DesktopScale::Settings {};
    const auto newScale = DesktopScale::scaleOf (settings, DesktopScale::environmentOfProcess());

    // The desktop's own factor is compared as well, since applyScale can change it without
    // touching scale.
    if (! juce::approximatelyEqual (newScale, scale) || ! juce::approximatelyEqual ((float) newScale, juce::Desktop::getInstance().getGlobalScaleFactor()))
    {
        scale = newScale;
        applyScale (scale);
    }
}

void ScaleFollower::applyScale (double factor)
{
    auto& desktop = juce::Desktop::getInstance();
    const auto before = (double) desktop.getGlobalScaleFactor();

    if (juce::approximatelyEqual (before, factor))
        return;

    // The change makes JUCE measure every window again from its size on the screen, which would
    // change its size in logical pixels: each is given back its own.
    std::vector<std::pair<juce::Component::SafePointer<juce::Component>, juce::Rectangle<int>>> windows;

    // The bounds are noted before the factor changes, as afterwards they would already be the
    // newly measured ones.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i))
            windows.emplace_back (window, window->getBounds());

    desktop.setGlobalScaleFactor ((float) factor);

    for (auto& [window, bounds] : windows)
    {
        // The safe pointer turns null if the window was deleted while the new factor was being
        // applied.
        if (window == nullptr)
            continue;

        // Logical coordinates shrink as the factor grows: from 1 to 2, a centre at (600, 400)
        // moves to (300, 200), the same place on the screen, while the width and height stay as
        // they were.
        auto placed = bounds.withCentre ((bounds.getCentre().toDouble() * (before / factor)).roundToInt());

        // A window is moved inside the user area only if it fits there whole, because constraining
        // a larger one would shrink it.
        if (auto* display = desktop.getDisplays().getDisplayForRect (placed))
            if (display->userArea.getWidth() >= placed.getWidth() && display->userArea.getHeight() >= placed.getHeight())
                placed = placed.constrainedWithin (display->userArea);

        window->setBounds (placed);
        window->repaint();
    }
}
