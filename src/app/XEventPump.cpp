// The X11 declarations JUCE keeps out of its public header.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#include "app/XEventPump.h"

namespace
{
    // A stranded event waits at most this long; checking costs no system call.
    constexpr int checkIntervalMs = 50;
}

XEventPump::XEventPump()
{
    startTimer (checkIntervalMs);
}

XEventPump::~XEventPump()
{
    stopTimer();
}

void XEventPump::timerCallback()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

    if (display == nullptr)
        return;

    auto* x11 = juce::X11Symbols::getInstance();
    int queued = 0;
    int connection = 0;

    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        queued = x11->xEventsQueued (display, QueuedAlready);
        connection = x11->xConnectionNumber (display);
    }

    if (queued == 0)
        return;

    // The same callback the event loop runs when the socket is readable: it handles every
    // event Xlib holds.
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (connection);
}
