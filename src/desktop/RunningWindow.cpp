/*
 * Opens a short-lived connection to the X server, walks the top-level windows and asks for the
 * first one whose class and title both match exactly to be activated. The helpers copy what they
 * read and free what Xlib allocated for it; a text property that cannot be read comes back empty.
 * The result tells whether a window was found and asked for, not whether it has come to the front.
 */
#include "desktop/RunningWindow.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
    // Only 8-bit data is taken as text. Xlib counts the length in 32-bit units, so 1024 reads at
    // most 4096 bytes.
    juce::String textProperty (Display* display, Window window, const char* name)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        juce::String text;

        if (XGetWindowProperty (display, window, XInternAtom (display, name, False), 0, 1024, False, AnyPropertyType,
                                &type, &format, &count, &after, &data) == Success && data != nullptr && format == 8)
            text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) count);

        // Xlib can return data in a format the test above turns down, so freeing it does not
        // depend on that test.
        if (data != nullptr)
            XFree (data);

        return text;
    }

    // JUCE writes the title as UTF-8 into WM_NAME, which XFetchName does not read.
    juce::String titleOf (Display* display, Window window)
    {
        const auto title = textProperty (display, window, "_NET_WM_NAME");
        return title.isNotEmpty() ? title : textProperty (display, window, "WM_NAME");
    }

    bool hasClass (Display* display, Window window, const juce::String& windowClass)
    {
        XClassHint hint {};

        if (XGetClassHint (display, window, &hint) == 0)
            return false;

        // A successful call leaves both strings to the caller, so the comparison is made before
        // they are freed and only its result is kept.
        const auto matches = hint.res_class != nullptr && windowClass == hint.res_class;
        XFree (hint.res_name);
        XFree (hint.res_class);
        return matches;
    }

    bool isShown (Display* display, Window window)
    {
        // IsViewable takes the window and all its ancestors being mapped: one that is mapped
        // inside an unmapped frame does not count as shown.
        XWindowAttributes attributes {};
        return XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
    }

    // The top-level windows of clients, as the window manager keeps them or, without one, the
    // root's children.
    std::vector<Window> topLevels (Display* display, Window root)
    {
        std::vector<Window> windows;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;

        if (XGetWindowProperty (display, root, XInternAtom (display, "_NET_CLIENT_LIST", False), 0, 4096, False, XA_WINDOW,
                                &type, &format, &count, &after, &data) == Success && data != nullptr && count > 0)
        {
            // Xlib hands 32-bit items back as an array of longs, the size of a Window, so the list
            // is copied straight from the buffer.
            auto* list = reinterpret_cast<Window*> (data);
            windows.assign (list, list + count);
        }
        else
        {
            Window rootReturn = 0, parent = 0, *children = nullptr;
            unsigned int childCount = 0;

            if (XQueryTree (display, root, &rootReturn, &parent, &children, &childCount) != 0 && children != nullptr)
            {
                windows.assign (children, children + childCount);
                XFree (children);
            }
        }

        if (data != nullptr)
            XFree (data);

        return windows;
    }
}

bool RunningWindow::bringForward (const juce::String& windowClass, const juce::String& title)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    const auto root = DefaultRootWindow (display);
    auto found = false;

    for (auto window : topLevels (display, root))
    {
        if (! hasClass (display, window, windowClass) || titleOf (display, window) != title)
            continue;

        // A window manager raises, unminimises and focuses it on this request; without one,
        // it is mapped and raised directly.
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom (display, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2;   // as a pager asks: the person's own wish
        event.xclient.data.l[1] = CurrentTime;
        // Sent to the root with these masks, the message reaches the window manager, which listens
        // there, rather than the window's own client.
        XSendEvent (display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);

        if (! isShown (display, window))
            XMapWindow (display, window);

        XRaiseWindow (display, window);
        found = true;
        break;
    }

    // The server has worked through the requests when this returns, before the connection they
    // were made on is closed.
    XSync (display, False);
    XCloseDisplay (display);
    return found;
}
