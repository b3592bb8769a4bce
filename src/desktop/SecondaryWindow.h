#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "desktop/TooltipsOnHover.h"

// A window of the program beside the main one, in the preferences window's look: an ivory,
// non-modal dialog with a 20-pixel title bar and the program's icon, not resizable. Its close
// button and Escape (whatever modifier keys are held, and wherever the keyboard focus is in it,
// a text box included) only hide it, so what it holds stays alive.
class SecondaryWindow : public juce::DialogWindow,
                        public juce::KeyListener,
                        private juce::FocusChangeListener
{
public:
    explicit SecondaryWindow (const juce::String& title);
    ~SecondaryWindow() override;

    void closeButtonPressed() override;

    // Escape hides the window; every other key is left alone. The listener hears the keys that
    // reach the window and those typed into its text boxes, before the boxes take them.
    using juce::DialogWindow::keyPressed;
    bool keyPressed (const juce::KeyPress&) override;
    bool keyPressed (const juce::KeyPress&, juce::Component* originatingComponent) override;

protected:
    // Takes the panel as the window's content (sized to it, or the panel to the window),
    // then gives the window its look; the panel's tips show while the mouse is over it.
    void setUp (juce::Component* contentToOwn, bool sizeToContent, TooltipsOnHover* tooltips = nullptr);

private:
    void hide();

    // Whether Escape in this text box is the box's own (a search box that clears itself on
    // Escape, while it holds text) rather than the window's.
    static bool keepsEscape (const juce::TextEditor&);
    void globalFocusChanged (juce::Component* focusedComponent) override;

    // The text boxes of the window this listens to, those a slider or a box makes while it is
    // edited included; gone ones drop out.
    juce::Array<juce::Component::SafePointer<juce::TextEditor>> textBoxes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SecondaryWindow)
};
