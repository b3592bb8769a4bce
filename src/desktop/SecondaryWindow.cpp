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
    setVisible (false);
}

bool SecondaryWindow::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        setVisible (false);
        return true;
    }

    return juce::DialogWindow::keyPressed (key);
}
