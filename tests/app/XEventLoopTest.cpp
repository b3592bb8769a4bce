#include <gtest/gtest.h>
// After gtest: Xlib's macros clash with its names.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include "support/MessageLoop.h"

namespace
{
    struct ClosableWindow final : juce::DocumentWindow
    {
        ClosableWindow() : juce::DocumentWindow ("pump", juce::Colours::white, juce::DocumentWindow::allButtons, true)
        {
            centreWithSize (200, 100);
            setVisible (true);
        }

        void closeButtonPressed() override { ++closeRequests; }

        int closeRequests = 0;
    };

    // Sends the window manager's close request to the window and makes a round trip right
    // after it, the way JUCE's own property reads do: the request lands in Xlib's queue and
    // the connection's socket is left empty.
    void strandCloseRequest (juce::Component& window)
    {
        auto* display = juce::XWindowSystem::getInstance()->getDisplay();
        auto* x11 = juce::X11Symbols::getInstance();
        juce::XWindowSystemUtilities::ScopedXLock lock;

        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = (::Window) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle();
        event.xclient.message_type = x11->xInternAtom (display, "WM_PROTOCOLS", True);
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long) x11->xInternAtom (display, "WM_DELETE_WINDOW", True);
        event.xclient.data.l[1] = CurrentTime;
        x11->xSendEvent (display, event.xclient.window, False, NoEventMask, &event);
        x11->xSync (display, False);
    }

    int eventsInXlibQueue()
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        return juce::X11Symbols::getInstance()->xEventsQueued (juce::XWindowSystem::getInstance()->getDisplay(), QueuedAlready);
    }
}

// JUCE reads X events only when its connection's socket has data; events a round trip moved
// into Xlib's queue must still be handled, by the message loop itself.
TEST (XEventLoop, DeliversACloseRequestStrandedInXlibsQueue)
{
    ClosableWindow window;
    MessageLoop::run (300);   // let the mapping and first paint settle
    ASSERT_EQ (window.closeRequests, 0);

    strandCloseRequest (window);
    ASSERT_GT (eventsInXlibQueue(), 0);

    // Nothing arrives on the socket now, so only the loop's look at Xlib's queue can deliver it.
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return window.closeRequests == 1; }, 1000));
    EXPECT_EQ (eventsInXlibQueue(), 0);

    MessageLoop::run (200);
    EXPECT_EQ (window.closeRequests, 1);   // handed on once, not again on the next turn
}
