#include "timer/MainComponent.h"
#include "preferences/PreferencesWindow.h"
#include "preferences/PreferencesComponent.h"
#include "desktop/Fonts.h"
#include "common/DurationText.h"
#include "common/Texts.h"

namespace
{
    // Both buttons are white while released; the toggle turns clear while the countdown runs,
    // so the time and the band show through.
    void styleButton (juce::TextButton& button, const juce::String& tooltip)
    {
        // The buttons have no text; a screen reader names them by their tips.
        button.setTooltip (tooltip);
        button.setTitle (tooltip);
        button.setColour (juce::TextButton::buttonColourId, juce::Colours::white);
        button.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
        button.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight
                                    | juce::Button::ConnectedOnBottom);
    }
}

MainComponent::MainComponent (Clock clockToUse)
    : clock (std::move (clockToUse))
{
    timeLabel = std::make_unique<TimeLabel>();
    addAndMakeVisible (*timeLabel);
    timeLabel->setJustificationType (juce::Justification::centred);

    startStopButton = std::make_unique<juce::TextButton> (juce::String());
    addAndMakeVisible (*startStopButton);
    startStopButton->addListener (this);
    startStopButton->setClickingTogglesState (true);
    styleButton (*startStopButton, tr ("click here to start/stop the timer"));

    resetButton = std::make_unique<juce::TextButton> (juce::String());
    addAndMakeVisible (*resetButton);
    resetButton->addListener (this);
    styleButton (*resetButton, tr ("click here to reset the timer"));

    preferencesWindow = std::make_unique<PreferencesWindow>();
    auto& preferences = preferencesWindow->getPreferencesComponent();
    plan = std::make_unique<SittingPlan> (preferences, practice->getSettings());
    sitting = std::make_unique<Sitting> (countdown, preferences.getAlarmPlayer(), *plan, practice->getJournal(),
                                         practice->heldWhileSitting());
    plan->addChangeListener (this);

    // The buttons of both windows show their tips while the mouse is over them.
    tooltipWindow.watch (*this);
    tooltipWindow.watch (*preferencesWindow);

    addKeyListener (this);
    resetCountdown();
    readyBells();
}

MainComponent::~MainComponent()
{
    removeKeyListener (this);

    // Quitting in the middle of a sitting, running or paused, keeps what was sat.
    plan->removeChangeListener (this);
    sitting.reset();
    plan.reset();

    resetButton.reset();
    startStopButton.reset();
    timeLabel.reset();

    // Takes the preferences panel and the audio chain down with it.
    preferencesWindow.reset();
}

//==============================================================================
void MainComponent::paint (juce::Graphics& g)
{
    const auto band = Countdown::leadInBand (countdown.leadInRemaining, countdown.leadInTotal, getWidth(), getHeight());

    if (! band.isEmpty())
    {
        g.setColour (juce::Colours::grey.withAlpha (0.5f));
        g.fillRect (band);
    }
}

void MainComponent::resized()
{
    const auto layout = Countdown::panelLayout (getWidth(), getHeight());

    timeLabel->setBounds (layout.timeLabel);
    timeLabel->setFont (Fonts::digitsOfHeight (layout.fontHeight));
    startStopButton->setBounds (layout.startStopButton);
    resetButton->setBounds (layout.resetButton);
}

//==============================================================================
bool MainComponent::isRunning() const
{
    return startStopButton->getToggleState();
}

void MainComponent::showMeditationTime()
{
    timeLabel->showText (DurationText::formatTime (sitting->shownTenths()));
    describeTime();
}

void MainComponent::describeTime()
{
    // Read by a screen reader when the person asks (where-am-I), never sent on a tick.
    const auto leadInLeft = isRunning() && countdown.leadInRemaining > 0 ? Countdown::displayTenths (countdown.leadInRemaining) : 0;
    startStopButton->setDescription (DurationText::spoken (sitting->shownTenths(), sitting->countsUp(), leadInLeft));
}

AlarmPlayer& MainComponent::getPlayer() noexcept
{
    return preferencesWindow->getPreferencesComponent().getAlarmPlayer();
}

void MainComponent::resetCountdown()
{
    runPlan = plan->get();

    // Told first: a sitting in progress is recorded as it stood.
    const auto meditationSeconds = sitting->runLength (preferencesWindow->getMeditationSeconds());
    sitting->reset (meditationSeconds);
    Countdown::reset (countdown, preferencesWindow->getLeadInSeconds(), meditationSeconds);
    showMeditationTime();
    repaint();
}

void MainComponent::startCountdown()
{
    Countdown::start (countdown, clock());
    startTimer (100);
    sitting->started();
    describeTime();
}

void MainComponent::pauseCountdown()
{
    sitting->paused();

    // The open preferences window still needs the timer for its polling.
    if (! preferencesWindow->isVisible())
        stopTimer();
}

void MainComponent::timerCallback()
{
    if (isRunning())
    {
        const auto bandBefore = Countdown::leadInBand (countdown.leadInRemaining, countdown.leadInTotal, getWidth(), getHeight());
        const auto satBefore = sitting->satSeconds();

        switch (Countdown::advance (countdown, clock()))
        {
            case CountdownTick::leadIn:
            {
                // Only the rows the band's edges crossed look different.
                const auto bandAfter = Countdown::leadInBand (countdown.leadInRemaining, countdown.leadInTotal, getWidth(), getHeight());

                for (const auto& strip : Countdown::bandChange (bandBefore, bandAfter))
                    repaint (strip);

                describeTime();

                break;
            }

            case CountdownTick::startChime:
                sitting->meditationBegan();
                showMeditationTime();
                break;

            case CountdownTick::meditation:
                sitting->meditationTicked (satBefore);
                showMeditationTime();
                break;

            case CountdownTick::endOfRun:
                sitting->ended();

                if (isRunning())
                    startStopButton->triggerClick();

                resetCountdown();
                break;
        }

        if (isRunning())
            sitting->ticked();

        // Drawn now, in this tick, rather than at the window's next frame: the count costs one
        // wake-up of the program a tick, not two.
        if (auto* peer = getPeer())
            peer->performAnyPendingRepaintsNow();

        return;
    }

    if (preferencesWindow->consumeSettingsChanged())
        resetCountdown();

    if (! preferencesWindow->isVisible())
        stopTimer();
}

void MainComponent::buttonClicked (juce::Button* button)
{
    if (button == startStopButton.get())
    {
        if (isRunning())
        {
            startCountdown();
        }
        else
        {
            pauseCountdown();

            // A lead-in is never resumed, only restarted.
            if (countdown.leadInRemaining > 0)
                resetCountdown();
        }
    }
    else if (button == resetButton.get())
    {
        // An open-ended sitting has no end but this one.
        if (sitting->endsOnReset())
            sitting->ended();

        if (isRunning())
            startStopButton->triggerClick();

        resetCountdown();
    }
}

bool MainComponent::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (isRunning())
        return false;

    int change = 0;
    const auto code = key.getKeyCode();

    if      (code == juce::KeyPress::leftKey)  change = -60;
    else if (code == juce::KeyPress::rightKey) change = 60;
    else if (code == juce::KeyPress::downKey)  change = -3600;
    else if (code == juce::KeyPress::upKey)    change = 3600;
    else return false;

    // Through the plan, which resets the countdown once the time is set.
    plan->setMeditationSeconds (preferencesWindow->getMeditationSeconds() + change);
    return true;
}

void MainComponent::pauseIfRunning()
{
    if (isRunning())
        startStopButton->triggerClick();
}

void MainComponent::readyBells()
{
    if (! sitting->bellsChanged())
        juce::AlertWindow::showMessageBoxAsync (juce::AlertWindow::WarningIcon, tr (PreferencesComponent::fileErrorTitle),
                                                tr (PreferencesComponent::fileErrorText), tr ("ok"));
}

void MainComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    readyBells();

    // Bells changed alone leave the countdown as it is.
    const auto now = plan->get();

    if (now.durations == runPlan.durations && now.openEnded == runPlan.openEnded)
        return;

    // A sitting is never reset under a running countdown; the moved sliders are taken now, not
    // again at a later poll that could end a sitting.
    pauseIfRunning();
    preferencesWindow->consumeSettingsChanged();
    resetCountdown();
}

void MainComponent::showPreferences()
{
    // The posted click arrives once the window is visible, so the timer keeps polling.
    pauseIfRunning();

    preferencesWindow->centreAroundComponent (this, 420, 270);
    preferencesWindow->setVisible (true);
    startTimer (100);
}
