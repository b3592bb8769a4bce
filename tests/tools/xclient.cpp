// A tiny X11 client for the test display.
//   xclient intern          creates the window-manager atoms JUCE looks for at start-up, and
//                           WM_STATE, which JUCE reads from its windows about once a second
//                           (a read of a missing atom is an X error printed each time)
//   xclient close WINDOW    sends the window manager's close request (WM_DELETE_WINDOW)
#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: xclient intern | close WINDOW\n");
        return 2;
    }

    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
    {
        std::fprintf (stderr, "xclient: cannot open display\n");
        return 1;
    }

    auto protocols = XInternAtom (display, "WM_PROTOCOLS", False);
    auto deleteWindow = XInternAtom (display, "WM_DELETE_WINDOW", False);
    XInternAtom (display, "WM_TAKE_FOCUS", False);
    XInternAtom (display, "WM_STATE", False);

    if (std::strcmp (argv[1], "close") == 0 && argc > 2)
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = (Window) std::strtoul (argv[2], nullptr, 0);
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long) deleteWindow;
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent (display, event.xclient.window, False, NoEventMask, &event);
    }

    XSync (display, False);
    XCloseDisplay (display);
    return 0;
}
