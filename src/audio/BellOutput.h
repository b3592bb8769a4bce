#pragma once

#include "audio/AlarmPlayer.h"

// Where a sitting's bells sound: the alarm player, reached through whoever owns it.
class BellOutput
{
public:
    virtual ~BellOutput() = default;

    virtual void ringBell (const Bell&) = 0;

    // The next bell of a running sitting is so many seconds away (told on every tick), or
    // none is due because nothing runs: the player keeps its output ready accordingly.
    virtual void nextBellIn (std::optional<double> secondsAway) = 0;

    virtual AlarmPlayer& getAlarmPlayer() = 0;
};
