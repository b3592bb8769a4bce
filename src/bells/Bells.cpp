/*
 * Turns one sitting's bell settings into moments and tells, tick by tick, when one is passed.
 * readSchedule computes the moments; intervalDue then checks the stretch since the time it last
 * saw.
 */
#include "bells/Bells.h"
#include "bells/BellSchedule.h"

bool Bells::prepare (const BellSettings::Practice& bells, AlarmPlayer& player)
{
    practice = bells;
    player.setStrikeVoices (juce::jmax (practice.startStrikes, practice.intervalStrikes, practice.endStrikes));

    // Empty until the first call, the optional equals no path then, so even an empty path reaches
    // the player once.
    if (triedIntervalFile == practice.intervalFile)
        return true;

    // Set before loading, so a failed file returns false once, then true while the path stays.
    triedIntervalFile = practice.intervalFile;
    const auto& path = practice.intervalFile;

    if (path.isEmpty())
        return player.loadIntervalSound ({});

    // Only a full path names a file; anything else in the file is not one.
    if (! juce::File::isAbsolutePath (path))
    {
        player.loadIntervalSound ({});
        return false;
    }

    return player.loadIntervalSound (juce::File (path));
}

void Bells::sittingReset()
{
    heardUpTo = 0.0;
}

void Bells::readSchedule (const BellSettings::Practice& bells, int meditationLength)
{
    practice = bells;
    meditationSeconds = meditationLength;
    moments = BellSchedule::moments (practice.intervalEverySeconds, practice.intervalTimes, meditationSeconds,
                                     practice.intervalStrikes, practice.strikeGapSeconds);
}

double Bells::untilNextBell (double satSeconds) const
{
    return BellSchedule::untilNextBell (moments, satSeconds, meditationSeconds);
}

bool Bells::intervalDue (double satSeconds)
{
    const auto due = BellSchedule::isDue (moments, heardUpTo, satSeconds);
    // With a moment at 300, ticks at 299.5 and 300.2 ring it once; the next looks only past 300.2.
    heardUpTo = juce::jmax (heardUpTo, satSeconds);
    return due;
}
