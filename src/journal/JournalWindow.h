#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Journal;
class JournalComponent;

// The non-modal window around the journal panel, in the preferences window's look. Closing or
// Escape only hides it; it reads the journal again each time it is shown.
class JournalWindow final : public juce::DialogWindow,
                            public juce::KeyListener
{
public:
    static constexpr const char* title = "Journal";

    JournalWindow (Journal&, juce::PropertySet& practiceSettings);
    ~JournalWindow() override;

    void closeButtonPressed() override;
    void visibilityChanged() override;

    using juce::DialogWindow::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    JournalComponent& getJournalComponent() noexcept { return *journalComponent; }

private:
    JournalComponent* journalComponent = nullptr; // owned as the content component
    bool shownBefore = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JournalWindow)
};
