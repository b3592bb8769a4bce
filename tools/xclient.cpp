// A tiny X11 client for the test display.
//   xclient intern          creates the window-manager atoms JUCE looks for at start-up, and
//                           WM_STATE, which JUCE reads from its windows about once a second
//                           (a read of a missing atom is an X error printed each time)
//   xclient close WINDOW    sends the window manager's close request (WM_DELETE_WINDOW)
//   xclient startup FILE PROGRAM [ARGUMENTS...]
//                           runs the program and writes to FILE the milliseconds from its
//                           start to its first window mapped on the screen, then ends it
#include <X11/Xlib.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    double nowMs()
    {
        timespec t {};
        clock_gettime (CLOCK_MONOTONIC, &t);
        return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
    }

    // The root window reports every top-level window mapped, without polling and without
    // a window manager; a program's windows are mapped by it alone.
    int startup (Display* display, const char* file, char** command)
    {
        XSelectInput (display, DefaultRootWindow (display), SubstructureNotifyMask);
        XSync (display, False);

        const auto started = nowMs();
        const auto child = fork();

        if (child == 0)
        {
            close (ConnectionNumber (display));
            execvp (command[0], command);
            _exit (127);
        }

        double mapped = -1.0;

        while (mapped < 0.0 && nowMs() - started < 15000.0)
        {
            pollfd fd { ConnectionNumber (display), POLLIN, 0 };

            if (XPending (display) == 0 && poll (&fd, 1, 100) <= 0)
                continue;

            while (XPending (display) > 0)
            {
                XEvent event;
                XNextEvent (display, &event);

                if (mapped < 0.0 && event.type == MapNotify && ! event.xmap.override_redirect)
                    mapped = nowMs() - started;
            }
        }

        kill (child, SIGTERM);

        for (int i = 0; i < 300 && waitpid (child, nullptr, WNOHANG) == 0; ++i)
            usleep (10000);

        kill (child, SIGKILL);
        waitpid (child, nullptr, 0);

        if (auto* out = std::fopen (file, "w"))
        {
            std::fprintf (out, "%.1f\n", mapped);
            std::fclose (out);
        }

        return mapped < 0.0 ? 1 : 0;
    }
}

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: xclient intern | close WINDOW | startup FILE PROGRAM [ARGUMENTS...]\n");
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

    if (std::strcmp (argv[1], "startup") == 0 && argc > 3)
    {
        const auto result = startup (display, argv[2], argv + 3);
        XCloseDisplay (display);
        return result;
    }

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
