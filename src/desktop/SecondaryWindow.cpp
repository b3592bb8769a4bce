#include "desktop/SecondaryWindow.h"
#include "desktop/AppIcon.h"

SecondaryWindow::SecondaryWindow (const juce::String& title)
    : juce::DialogWindow (title, juce::Colours::ivory, true, true)
{
}

SecondaryWindow::~SecondaryWindow()
{
    // The panel goes while the window is still whole.
    clearContentComponent();
}

void SecondaryWindow::setUp (juce::Component* contentToOwn, bool sizeToContent, TooltipsOnHover* tooltips)
{
    setContentOwned (contentToOwn, sizeToContent);
    setResizable (false, false);
    setTitleBarHeight (20);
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

bool SecondaryWindow::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        hide();
        return true;
    }

    return juce::DialogWindow::keyPressed (key);
}
