#pragma once

#include <juce_core/juce_core.h>

// Seconds as the countdown's high-resolution ticks.
inline juce::int64 ticks (double seconds) { return juce::Time::secondsToHighResolutionTicks (seconds); }
