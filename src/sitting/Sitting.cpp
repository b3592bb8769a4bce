#include "sitting/Sitting.h"
#include "audio/AlarmPlayer.h"
#include "countdown/Countdown.h"
#include "journal/Journal.h"
#include "plan/SittingPlan.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include "common/Texts.h"

Sitting::Sitting (const CountdownState& countdownToFollow, AlarmPlayer& playerToUse, const SittingPlan& planToRun,
                  Journal& journalToUse, std::vector<WhileSitting*> heldWhileRunning)
    : countdown (countdownToFollow), player (playerToUse), plan (planToRun), journal (journalToUse),
      held (std::move (heldWhileRunning))
{
}

Sitting::~Sitting()
{
    hold (false);

    // Quitting in the middle of a sitting, running or paused, keeps what was sat.
    record (false);
}

// The time is read when a screen reader asks for it, never spoken on a tick (ten a second
// would drown everything else); these moments are spoken as they come.
void Sitting::announce (const char* text)
{
    juce::AccessibilityHandler::postAnnouncement (tr (text), juce::AccessibilityHandler::AnnouncementPriority::high);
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

void Sitting::record (bool completed)
{
    const auto planned = juce::Time::secondsToHighResolutionTicks ((double) plannedMeditationSeconds);
    const auto sat = juce::Time::highResolutionTicksToSeconds (planned - juce::jmax ((juce::int64) 0, countdown.meditationRemaining));
    journal.sittingEnded ((int) sat, completed);
}

int Sitting::runLength (int meditationSeconds) const
{
    return plan.isOpenEnded() ? openEndedLimitSeconds : meditationSeconds;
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
    // A reset by the button, the arrow keys or a changed plan ends a sitting short.
    record (false);
    plannedMeditationSeconds = meditationSeconds;
    openEndedRun = plan.isOpenEnded() && meditationSeconds == openEndedLimitSeconds;
    bells.sittingReset();
}

void Sitting::started()
{
    bells.readSchedule (plan.getBells(), plannedMeditationSeconds);

    // A sitting keeps the computer awake; a pause, a reset, the end or a settings window let
    // it sleep again.
    hold (true);

    // With the chime close, a silent output is looked for now.
    ticked();
}

void Sitting::hold (bool shouldHold)
{
    for (auto* each : held)
        each->setSitting (shouldHold);
}

void Sitting::paused()
{
    hold (false);
    player.setNextBell (std::nullopt);
}

void Sitting::meditationBegan()
{
    player.ring (bells.startBell());
    journal.meditationBegan (openEndedRun ? 0 : plannedMeditationSeconds);
    announce (meditationBeganAnnouncement);
}

void Sitting::meditationTicked (double satBeforeSeconds)
{
    // Like the chime and the end, a tick after the moment itself.
    if (bells.intervalDue (satBeforeSeconds))
        player.ring (bells.intervalBell());
}

void Sitting::ticked()
{
    player.setNextBell (secondsToNextBell());
}

void Sitting::ended()
{
    player.ring (bells.endBell());
    record (true);
    announce (sittingEndedAnnouncement);
}

bool Sitting::bellsChanged()
{
    const auto now = plan.getBells();
    bells.readSchedule (now, plannedMeditationSeconds);
    return bells.prepare (now, player);
}
