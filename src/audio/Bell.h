#pragma once

#include <functional>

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
        // Exactly as stored: a bell read back equals the bell written.
        return sound == other.sound && strikes == other.strikes
            && std::equal_to<>() (gapSeconds, other.gapSeconds) && std::equal_to<>() (gain, other.gain);
    }
};
