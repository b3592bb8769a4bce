#include "audio/DeviceHealth.h"

DeviceHealth::Verdict DeviceHealth::judge (juce::int64 frames, double seconds, double sampleRate, int blockSize)
{
    if (sampleRate <= 0.0 || blockSize <= 0 || seconds < 0.0)
        return Verdict::healthy;

    const auto realTime = seconds * sampleRate;

    // A device fills its buffer in a burst when it starts, a few blocks at once; four times
    // real time on top of that is no device that waits for its hardware.
    if ((double) frames > 4.0 * realTime + 16.0 * blockSize)
        return Verdict::tooFast;

    // Under a quarter of real time, over a span long enough for several blocks to be due.
    const auto span = juce::jmax (shortestSlowSpan, 3.0 * blockSize / sampleRate);

    if (seconds >= span && (double) frames < 0.25 * realTime)
        return Verdict::tooSlow;

    return Verdict::healthy;
}

void DeviceHealth::Span::restart (double nowMs, juce::int64 frames)
{
    looks.clear();
    looks.emplace_back (nowMs, frames);
}

std::pair<juce::int64, double> DeviceHealth::Span::look (double nowMs, juce::int64 frames)
{
    if (looks.empty())
        looks.emplace_back (nowMs, frames);

    looks.emplace_back (nowMs, frames);

    while (looks.size() > 2 && nowMs - looks[1].first >= span * 1000.0)
        looks.pop_front();

    return { frames - looks.front().second, (nowMs - looks.front().first) / 1000.0 };
}
