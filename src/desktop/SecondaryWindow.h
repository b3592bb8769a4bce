#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "desktop/TooltipsOnHover.h"

// A window of the program beside the main one, in the preferences window's look: an ivory,
// non-modal dialog with a 20-pixel title bar and the program's icon, not resizable. Its close
// button and Escape (whatever modifier keys are held) only hide it, so what it holds stays
// alive.
class SecondaryWindow : public juce::DialogWindow
{
public:
    explicit SecondaryWindow (const juce::String& title);
    ~SecondaryWindow() override;

    void closeButtonPressed() override;

    using juce::DialogWindow::keyPressed;
    bool keyPressed (const juce::KeyPress&) override;

protected:
    // Takes the panel as the window's content (sized to it, or the panel to the window),
    // then gives the window its look; the panel's tips show while the mouse is over it.
    void setUp (juce::Component* contentToOwn, bool sizeToContent, TooltipsOnHover* tooltips = nullptr);

private:
    void hide();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SecondaryWindow)
};
