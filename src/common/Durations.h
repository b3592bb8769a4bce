#pragma once

// The five durations a person sets, as the preferences' sliders hold them.
struct Durations
{
    int leadInMinutes = 0, leadInSeconds = 0, hours = 0, minutes = 0, seconds = 0;

    int leadInTotal() const noexcept      { return leadInMinutes * 60 + leadInSeconds; }
    int meditationTotal() const noexcept  { return hours * 3600 + minutes * 60 + seconds; }

    // A lead-in and a meditation of so many seconds, split as the sliders show them.
    static Durations of (int leadInSeconds, int meditationSeconds) noexcept
    {
        return { leadInSeconds / 60, leadInSeconds % 60,
                 meditationSeconds / 3600, meditationSeconds / 60 % 60, meditationSeconds % 60 };
    }

    bool operator== (const Durations& o) const noexcept
    {
        return leadInMinutes == o.leadInMinutes && leadInSeconds == o.leadInSeconds && hours == o.hours
            && minutes == o.minutes && seconds == o.seconds;
    }

    bool operator!= (const Durations& o) const noexcept  { return ! operator== (o); }
};
