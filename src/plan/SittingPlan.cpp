/*
 * Joins two stores into one plan: durations live behind DurationSettings, bells and the open-ended
 * flag in the practice's property set. Nothing is cached, so get() reads both afresh. The setters
 * write first and broadcast synchronously last, so a listener that calls get() already sees the
 * whole change.
 */
#include "plan/SittingPlan.h"

SittingPlan::SittingPlan (DurationSettings& durationsToUse, juce::PropertySet& practiceSettings)
    : durations (durationsToUse), practice (practiceSettings)
{
}

Plan SittingPlan::get() const
{
    return { durations.getDurations(), getBells(), isOpenEnded() };
}

void SittingPlan::set (const Plan& plan)
{
    BellSettings::write (practice, plan.bells);
    practice.setValue (PlanSettings::openEndedKey, plan.openEnded ? "1" : "0");
    durations.setDurations (plan.durations);
    sendSynchronousChangeMessage();
}

void SittingPlan::setBells (const BellSettings::Practice& bells)
{
    if (bells == getBells())
        return;

    // Both sides pass through the same writer, so they compare as stored text. Going from one
    // start strike to two writes startStrikes alone, and a missing key whose default still holds
    // stays missing.
    juce::PropertySet before, after;
    BellSettings::write (before, getBells());
    BellSettings::write (after, bells);

    const auto& keys = after.getAllProperties().getAllKeys();

    for (const auto& key : keys)
        if (after.getValue (key) != before.getValue (key))
            practice.setValue (key, after.getValue (key));

    sendSynchronousChangeMessage();
}

void SittingPlan::setOpenEnded (bool openEnded)
{
    if (openEnded == isOpenEnded())
        return;

    practice.setValue (PlanSettings::openEndedKey, openEnded ? "1" : "0");
    sendSynchronousChangeMessage();
}

void SittingPlan::setMeditationSeconds (int totalSeconds)
{
    // Written only when the flag is set, so a sitting that already has an end gains no extra key.
    if (isOpenEnded())
        practice.setValue (PlanSettings::openEndedKey, "0");

    durations.setMeditationSeconds (totalSeconds);
    sendSynchronousChangeMessage();
}
