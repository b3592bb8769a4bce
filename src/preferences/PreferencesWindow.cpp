/*
 * Hosts the preferences panel and passes the timer's requests on to it. Showing or hiding the
 * window tells the panel whether audio output is wanted, while nextBellIn tells it when the next
 * bell is due. The panel lives from the constructor to the destructor, and the forwarding calls
 * rely on that.
 */
#include "preferences/PreferencesWindow.h"
#include "preferences/PreferencesComponent.h"

PreferencesWindow::PreferencesWindow()
    : SecondaryWindow (title)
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

// These forwarders do not test for null, so they must not be called once the destructor has begun.
int  PreferencesWindow::getLeadInSeconds()                  { return preferencesComponent->getLeadInSeconds(); }
int  PreferencesWindow::getMeditationSeconds()              { return preferencesComponent->getMeditationSeconds(); }
void PreferencesWindow::setMeditationSeconds (int seconds)  { preferencesComponent->setMeditationSeconds (seconds); }
bool PreferencesWindow::consumeSettingsChanged()            { return preferencesComponent->consumeSettingsChanged(); }
void PreferencesWindow::playAlarm()                         { preferencesComponent->playAlarm(); }
void PreferencesWindow::ringBell (const Bell& bell)         { preferencesComponent->ringBell (bell); }
AlarmPlayer& PreferencesWindow::getAlarmPlayer()            { return preferencesComponent->getAlarmPlayer(); }
std::array<int, 5> PreferencesWindow::getDurations()        { return preferencesComponent->getDurations(); }
void PreferencesWindow::setDurations (const std::array<int, 5>& values) { preferencesComponent->setDurations (values); }

void PreferencesWindow::nextBellIn (std::optional<double> secondsAway)
{
    // No value means no bell is coming, which differs from 0 seconds, a bell due now.
    if (secondsAway.has_value())
        preferencesComponent->sittingRuns (*secondsAway);
    else
        preferencesComponent->sittingStopped();
}
