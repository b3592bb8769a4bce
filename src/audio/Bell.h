#pragma once

// One bell as it is rung: which sound, how many strikes, how far apart, and how loud.
struct Bell
{
    enum class Sound { alarm, interval };

    Sound sound = Sound::alarm;
    int strikes = 1;
    double gapSeconds = 5.0;
    float gain = 1.0f;   // of the file's own level

    bool operator== (const Bell& other) const noexcept
    {
        return sound == other.sound && strikes == other.strikes
            && gapSeconds == other.gapSeconds && gain == other.gain;
    }
};
