#include "sitting/Sitting.h"
#include "preferences/PreferencesComponent.h"

Sitting::Sitting (const CountdownState& countdownToFollow, BellOutput& outputToUse, DurationSettings& durationsToUse)
    : countdown (countdownToFollow), output (outputToUse), durations (durationsToUse)
{
}

Sitting::~Sitting()
{
    // Quitting in the middle of a sitting, running or paused, keeps what was sat.
    record (false);
}

// The time is read when a screen reader asks for it, never spoken on a tick (ten a second
// would drown everything else); these moments are spoken as they come.
void Sitting::announce (const char* text)
{
    juce::AccessibilityHandler::postAnnouncement (text, juce::AccessibilityHandler::AnnouncementPriority::high);
}

double Sitting::satSeconds() const
{
    return plannedMeditationSeconds - juce::Time::highResolutionTicksToSeconds (countdown.meditationRemaining);
}

double Sitting::secondsToNextBell() const
{
    if (countdown.startChimePending)
        return juce::jmax (0.0, juce::Time::highResolutionTicksToSeconds (countdown.leadInRemaining));

    return bells.untilNextBell (satSeconds());
}

void Sitting::tellPlayer()
{
    output.nextBellIn (running ? std::optional<double> (secondsToNextBell()) : std::nullopt);
}

void Sitting::record (bool completed)
{
    const auto planned = juce::Time::secondsToHighResolutionTicks ((double) plannedMeditationSeconds);
    const auto sat = juce::Time::highResolutionTicksToSeconds (planned - juce::jmax ((juce::int64) 0, countdown.meditationRemaining));
    journal.sittingEnded ((int) sat, completed);
}

bool Sitting::isOpenEnded()
{
    return BellSettings::isOpenEnded (practiceSettings.get());
}

void Sitting::setOpenEnded (bool openEnded)
{
    if (openEnded == isOpenEnded())
        return;

    practiceSettings.get().setValue (BellSettings::openEndedKey, openEnded ? "1" : "0");
    tellListeners ([] (Listener& l) { l.settingsReplaced(); });
    tellListeners ([] (Listener& l) { l.resetRequested(); });
}

int Sitting::runLength (int meditationSeconds)
{
    return isOpenEnded() ? openEndedLimitSeconds : meditationSeconds;
}

juce::int64 Sitting::shownTenths() const
{
    if (openEndedRun)
        return Countdown::displayTenths (juce::Time::secondsToHighResolutionTicks ((double) plannedMeditationSeconds)
                                         - countdown.meditationRemaining);

    return Countdown::displayTenths (countdown.meditationRemaining);
}

bool Sitting::endsOnReset() const
{
    return openEndedRun && ! countdown.startChimePending;
}

void Sitting::reset (int meditationSeconds)
{
    // A reset by the button, the arrow keys or changed durations ends a sitting short.
    record (false);
    plannedMeditationSeconds = meditationSeconds;
    openEndedRun = isOpenEnded() && meditationSeconds == openEndedLimitSeconds;
    bells.sittingReset();
}

void Sitting::started()
{
    running = true;
    bells.readSchedule (plannedMeditationSeconds);

    // A sitting keeps the computer awake; a pause, a reset, the end or a settings window let
    // it sleep again.
    sleepInhibitor.setInhibited (true);

    // With the chime close, a silent output is looked for now.
    tellPlayer();
}

void Sitting::paused()
{
    running = false;
    sleepInhibitor.setInhibited (false);
    tellPlayer();
}

void Sitting::meditationBegan()
{
    output.ringBell (bells.startBell());
    journal.meditationBegan (openEndedRun ? 0 : plannedMeditationSeconds);
    announce (meditationBeganAnnouncement);
}

void Sitting::meditationTicked (double satBeforeSeconds)
{
    // Like the chime and the end, a tick after the moment itself.
    if (bells.intervalDue (satBeforeSeconds))
        output.ringBell (bells.intervalBell());
}

void Sitting::ticked()
{
    if (running)
        tellPlayer();
}

void Sitting::ended()
{
    output.ringBell (bells.endBell());
    record (true);
    announce (sittingEndedAnnouncement);
}

void Sitting::bellsChanged()
{
    bells.readSchedule (plannedMeditationSeconds);

    if (! bells.prepare (output.getAlarmPlayer()))
        juce::AlertWindow::showMessageBoxAsync (juce::AlertWindow::WarningIcon, PreferencesComponent::fileErrorTitle,
                                                PreferencesComponent::fileErrorText, "ok");
}

void Sitting::addListener (Listener* listener)
{
    if (std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back (listener);
}

void Sitting::removeListener (Listener* listener)
{
    listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
}

template <typename Call>
void Sitting::tellListeners (Call&& call)
{
    // A listener may remove another (or itself) while it is told: only those still listening
    // hear of it.
    const auto toTell = listeners;

    for (auto* listener : toTell)
        if (std::find (listeners.begin(), listeners.end(), listener) != listeners.end())
            call (*listener);
}

void Sitting::requestPause()
{
    tellListeners ([] (Listener& l) { l.pauseRequested(); });
}

SavedSitting Sitting::current()
{
    auto now = SavedSittings::read (practiceSettings.get());
    now.durations = durations.getDurations();
    return now;
}

void Sitting::choose (int index)
{
    const auto& all = savedSittings.getAll();

    if (running || ! juce::isPositiveAndBelow (index, (int) all.size()))
        return;

    const auto chosen = all[(size_t) index];
    BellSettings::write (practiceSettings.get(), chosen.bells);
    practiceSettings.get().setValue (BellSettings::openEndedKey, chosen.openEnded ? "1" : "0");
    durations.setDurations (chosen.durations);
    savedSittings.setInForce (chosen.name);

    bellsChanged();
    tellListeners ([] (Listener& l) { l.settingsReplaced(); });
    tellListeners ([] (Listener& l) { l.resetRequested(); });
}

void Sitting::saveAs (const juce::String& name)
{
    auto now = current();
    now.name = name;
    savedSittings.save (now);
}

int Sitting::inForce()
{
    const auto at = savedSittings.indexOf (savedSittings.getInForceName());

    if (at < 0 || ! savedSittings.getAll()[(size_t) at].setsTheSameAs (current()))
        return -1;

    return at;
}
