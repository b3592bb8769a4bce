#pragma once

#include "journal/Journal.h"

// Says in a message box that a sitting could not be written to the journal: once, until a
// write succeeds again. Not modal: the countdown goes on behind it.
class JournalWarning final : private juce::ChangeListener
{
public:
    explicit JournalWarning (Journal&);
    ~JournalWarning() override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    Journal& journal;
    bool warned = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JournalWarning)
};
