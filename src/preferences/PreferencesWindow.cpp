#include "preferences/PreferencesWindow.h"
#include "preferences/PreferencesComponent.h"
#include "desktop/AppIcon.h"

PreferencesWindow::PreferencesWindow()
    : juce::DialogWindow (title, juce::Colours::ivory, true, true)
{
    preferencesComponent = new PreferencesComponent();
    setContentOwned (preferencesComponent, false);
    setResizable (false, false);
    setTitleBarHeight (20);
    addKeyListener (this);

    AppIcon::applyTo (*this);
}

PreferencesWindow::~PreferencesWindow()
{
    // Deleting the panel stops and releases the audio chain first.
    clearContentComponent();
    preferencesComponent = nullptr;
}

void PreferencesWindow::closeButtonPressed()
{
    setVisible (false);
}

void PreferencesWindow::visibilityChanged()
{
    juce::DialogWindow::visibilityChanged();

    // An open window can ring the alarm at any moment: its output must be ready.
    if (preferencesComponent != nullptr)
        preferencesComponent->windowShown (isVisible());
}

bool PreferencesWindow::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Escape hides the window whatever modifier keys are held.
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        setVisible (false);
        return true;
    }

    return false;
}

int  PreferencesWindow::getLeadInSeconds()                  { return preferencesComponent->getLeadInSeconds(); }
int  PreferencesWindow::getMeditationSeconds()              { return preferencesComponent->getMeditationSeconds(); }
void PreferencesWindow::setMeditationSeconds (int seconds)  { preferencesComponent->setMeditationSeconds (seconds); }
bool PreferencesWindow::consumeSettingsChanged()            { return preferencesComponent->consumeSettingsChanged(); }
void PreferencesWindow::playAlarm()                         { preferencesComponent->playAlarm(); }
void PreferencesWindow::ringBell (const Bell& bell)         { preferencesComponent->ringBell (bell); }
void PreferencesWindow::sittingRuns (double secondsToNextBell) { preferencesComponent->sittingRuns (secondsToNextBell); }
void PreferencesWindow::sittingStopped()                    { preferencesComponent->sittingStopped(); }
