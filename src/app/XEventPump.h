#pragma once

#include <juce_events/juce_events.h>

// JUCE reads X events only when its display connection's socket has data. Any round trip made
// elsewhere (a window property read, a pointer query) pulls events that arrive meanwhile into
// Xlib's queue and empties the socket, so those events wait for the next one to come: a close
// request or a key press could sit there until the mouse moves. This watches Xlib's queue from
// the message thread and hands anything stranded in it to JUCE's own event handling.
class XEventPump final : private juce::Timer
{
public:
    XEventPump();
    ~XEventPump() override;

private:
    // Handles the events waiting in Xlib's queue now, if there are any.
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE (XEventPump)
};
