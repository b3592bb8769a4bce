#include "bells/BellsWindow.h"
#include "bells/BellsComponent.h"
#include "desktop/AppIcon.h"

BellsWindow::BellsWindow (Bells& bells, AlarmPlayer& player)
    : juce::DialogWindow (title, juce::Colours::ivory, true, true)
{
    bellsComponent = new BellsComponent (bells, player);
    bellsComponent->setSize (410, 224);
    setContentOwned (bellsComponent, true);
    setResizable (false, false);
    setTitleBarHeight (20);
    addKeyListener (this);

    AppIcon::applyTo (*this);
}

BellsWindow::~BellsWindow()
{
    clearContentComponent();
    bellsComponent = nullptr;
}

void BellsWindow::closeButtonPressed()
{
    setVisible (false);
}

bool BellsWindow::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        setVisible (false);
        return true;
    }

    return false;
}
