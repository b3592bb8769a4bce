/*
 * Moves a Plan in and out of one property set: durations and bells go through their own readers
 * and writers, and only the open-ended flag is turned into text here.
 */
#include "plan/Plan.h"
#include "common/SettingsFile.h"

bool PlanSettings::isOpenEnded (const juce::PropertySet& settings)
{
    // White space around the 1 is ignored; a missing key or other text reads as false.
    return settings.getValue (openEndedKey).trim() == "1";
}

Plan PlanSettings::read (const juce::PropertySet& settings)
{
    return { SettingsFile::readDurations (settings), BellSettings::read (settings), isOpenEnded (settings) };
}

void PlanSettings::write (juce::PropertySet& settings, const Plan& plan)
{
    SettingsFile::writeDurations (settings, plan.durations);
    BellSettings::write (settings, plan.bells);
    settings.setValue (openEndedKey, plan.openEnded ? "1" : "0");
}
