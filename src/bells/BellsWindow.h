#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Bells;
class BellsComponent;
class AlarmPlayer;

// The non-modal window around the Bells panel, in the preferences window's look. Closing or
// Escape only hides it.
class BellsWindow final : public juce::DialogWindow,
                          public juce::KeyListener
{
public:
    static constexpr const char* title = "Bells";

    BellsWindow (Bells&, AlarmPlayer&);
    ~BellsWindow() override;

    void closeButtonPressed() override;

    using juce::DialogWindow::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    BellsComponent& getBellsComponent() noexcept { return *bellsComponent; }

private:
    BellsComponent* bellsComponent = nullptr; // owned as the content component

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BellsWindow)
};
