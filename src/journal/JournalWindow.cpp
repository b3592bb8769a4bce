#include "journal/JournalWindow.h"
#include "journal/JournalComponent.h"
#include "desktop/AppIcon.h"

JournalWindow::JournalWindow (Journal& journal, juce::PropertySet& practiceSettings)
    : juce::DialogWindow (title, juce::Colours::ivory, true, true)
{
    journalComponent = new JournalComponent (journal, practiceSettings);
    journalComponent->setSize (440, 440);
    setContentOwned (journalComponent, true);
    setResizable (false, false);
    setTitleBarHeight (20);
    addKeyListener (this);

    AppIcon::applyTo (*this);
}

JournalWindow::~JournalWindow()
{
    clearContentComponent();
    journalComponent = nullptr;
}

void JournalWindow::closeButtonPressed()
{
    setVisible (false);
}

void JournalWindow::visibilityChanged()
{
    juce::DialogWindow::visibilityChanged();

    // The panel read the file when it was made, just before it was first shown.
    if (isVisible() && journalComponent != nullptr && std::exchange (shownBefore, true))
        journalComponent->refresh();
}

bool JournalWindow::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        setVisible (false);
        return true;
    }

    return false;
}
