#include "desktop/SecondaryWindow.h"
#include "desktop/AppIcon.h"

SecondaryWindow::SecondaryWindow (const juce::String& title)
    : juce::DialogWindow (title, juce::Colours::ivory, true, true)
{
}

SecondaryWindow::~SecondaryWindow()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    removeKeyListener (this);

    // The panel goes while the window is still whole.
    clearContentComponent();

    for (auto& box : textBoxes)
        if (box != nullptr)
            box->removeKeyListener (this);
}

void SecondaryWindow::setUp (juce::Component* contentToOwn, bool sizeToContent, TooltipsOnHover* tooltips)
{
    setContentOwned (contentToOwn, sizeToContent);
    setResizable (false, false);
    setTitleBarHeight (20);
    addKeyListener (this);
    juce::Desktop::getInstance().addFocusChangeListener (this);
    AppIcon::applyTo (*this);

    if (tooltips != nullptr)
        tooltips->watch (*this);
}

void SecondaryWindow::closeButtonPressed()
{
    hide();
}

void SecondaryWindow::hide()
{
    const auto hadTheKeys = isActiveWindow();
    setVisible (false);

    // The keys go back to the program's window below, as most window managers hand them on,
    // so someone on the keyboard (and their screen reader) is back where they were, not nowhere.
    if (! hadTheKeys)
        return;

    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
    {
        if (auto* window = juce::TopLevelWindow::getTopLevelWindow (i); window != this && window->isShowing())
        {
            window->toFront (true);
            return;
        }
    }
}

bool SecondaryWindow::keepsEscape (const juce::TextEditor& box)
{
    return box.onEscapeKey != nullptr && box.getText().isNotEmpty();
}

void SecondaryWindow::globalFocusChanged (juce::Component* focusedComponent)
{
    // A text box takes Escape for itself and hands it to no one: the window listens to each
    // one the keyboard reaches, before the box hears the key.
    auto* box = dynamic_cast<juce::TextEditor*> (focusedComponent);

    if (box == nullptr || ! isParentOf (box))
        return;

    textBoxes.removeIf ([] (const auto& b) { return b == nullptr; });

    if (std::none_of (textBoxes.begin(), textBoxes.end(), [box] (const auto& b) { return b == box; }))
    {
        box->addKeyListener (this);
        textBoxes.add (box);
    }
}

bool SecondaryWindow::keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;

    if (auto* box = dynamic_cast<juce::TextEditor*> (originatingComponent))
    {
        if (keepsEscape (*box))
            return false;

        // A value half typed into a slider's or a file box's text is put back, as Escape there
        // does, rather than kept when the focus leaves it with the window.
        if (auto* label = dynamic_cast<juce::Label*> (box->getParentComponent()); label != nullptr && label->isBeingEdited())
            label->hideEditor (true);
    }

    hide();
    return true;
}

bool SecondaryWindow::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        hide();
        return true;
    }

    return juce::DialogWindow::keyPressed (key);
}
