#include "preferences/PreferencesWindow.h"
#include "preferences/PreferencesComponent.h"
#include "common/Texts.h"

PreferencesWindow::PreferencesWindow()
    : SecondaryWindow (tr (title))
{
    preferencesComponent = new PreferencesComponent();
    setUp (preferencesComponent, false);
}

PreferencesWindow::~PreferencesWindow()
{
    // Deleting the panel stops and releases the audio chain first.
    clearContentComponent();
    // The content component was just deleted, so the pointer is cleared for the null test in
    // visibilityChanged.
    preferencesComponent = nullptr;
}

void PreferencesWindow::visibilityChanged()
{
    SecondaryWindow::visibilityChanged();

    // An open window can ring the alarm at any moment: its output must be ready.
    if (preferencesComponent != nullptr)
        preferencesComponent->windowShown (isVisible());
}

int  PreferencesWindow::getLeadInSeconds()                  { return preferencesComponent->getLeadInSeconds(); }
int  PreferencesWindow::getMeditationSeconds()              { return preferencesComponent->getMeditationSeconds(); }
void PreferencesWindow::setMeditationSeconds (int seconds)  { preferencesComponent->setMeditationSeconds (seconds); }
bool PreferencesWindow::consumeSettingsChanged()            { return preferencesComponent->consumeSettingsChanged(); }
void PreferencesWindow::playAlarm()                         { preferencesComponent->playAlarm(); }
