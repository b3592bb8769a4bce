#include "support/SoundRecorder.h"
#include <algorithm>
#include <functional>

std::vector<juce::int64> SoundRecorder::onsets (bool findRepeats) const
{
    std::vector<juce::int64> result;

    for (auto sample : onsetSamples (findRepeats))
        result.push_back (timeOf (sample));

    return result;
}

SoundRecorder::Whole SoundRecorder::wholeFrom (size_t start, double level, double within) const
{
    const auto data = samples();
    const auto missed = missedStretches();
    const auto window = (size_t) (sampleRate() / 1000.0);
    const auto end = std::min (data.size(), start + (size_t) (within * sampleRate()));
    std::optional<size_t> first, last;
    size_t quiet = 0, longestQuiet = 0;

    const auto missedIn = [&missed] (size_t from, size_t to)
    {
        size_t overlap = 0;

        for (const auto& [a, b] : missed)
            if (a < to && b > from)
                overlap += std::min (b, to) - std::max (a, from);

        return overlap;
    };

    for (size_t w = start; window > 0 && w + window <= end; w += window)
    {
        // Not heard, neither sound nor gap.
        if (missedIn (w, w + window) > 0)
            continue;

        double sum = 0.0;

        for (size_t i = w; i < w + window; ++i)
            sum += (double) data[i] * data[i];

        if (std::sqrt (sum / (double) window) >= level)
        {
            if (! first)
                first = w;

            last = w + window;
            longestQuiet = std::max (longestQuiet, quiet);
            quiet = 0;
        }
        else if (first)
        {
            quiet += window;
        }
    }

    if (! first)
        return {};

    return { (double) (*last - *first) / sampleRate(), 1000.0 * (double) longestQuiet / sampleRate(),
             (double) missedIn (*first, *last) / sampleRate() };
}

std::vector<size_t> SoundRecorder::onsetSamples (bool findRepeats) const
{
    const auto data = samples();
    const auto window = (size_t) (sampleRate() * 0.005);
    std::vector<double> rms;

    for (size_t start = 0; window > 0 && start + window <= data.size(); start += window)
    {
        double sum = 0.0;

        for (size_t i = start; i < start + window; ++i)
            sum += (double) data[i] * data[i];

        rms.push_back (std::sqrt (sum / (double) window));
    }

    // Digital silence a whole window long: a block a busy machine dropped, or the recorder
    // lost, inside a sound as well as the quiet between sounds.
    std::vector<bool> droppedWindow (rms.size());

    for (size_t w = 0; w < rms.size(); ++w)
        droppedWindow[w] = std::all_of (data.begin() + (std::ptrdiff_t) (w * window), data.begin() + (std::ptrdiff_t) ((w + 1) * window),
                                  [] (float x) { return std::equal_to<>() (x, 0.0f); });

    // A sound rising out of quiet: a loud 5 ms window after quieter ones. The window just
    // before is left out of the comparison: a sound that begins near its end lifts it a little,
    // not over the threshold, and a quieter sound would otherwise be missed. Dropped blocks
    // (up to a second of them) are looked past: a sound heard again after one is no new sound.
    std::vector<size_t> starts;
    const size_t lookPast = 200;

    for (size_t i = 0; i < rms.size(); ++i)
    {
        double before = 0.0;
        size_t counted = 0, skipped = 0;

        for (size_t j = i; j >= 2 && counted < 9; --j)
        {
            if (droppedWindow[j - 2] && skipped < lookPast)
            {
                ++skipped;
                continue;
            }

            before = std::max (before, rms[j - 2]);
            ++counted;
        }

        if (rms[i] > 0.05 && rms[i] > 3.0 * before && (starts.empty() || i * window > starts.back() + window * 40))
        {
            auto sample = i * window;

            while (sample < (i + 1) * window && std::abs (data[sample]) < 0.01f)
                ++sample;

            starts.push_back (sample);
        }
    }

    if (findRepeats && ! starts.empty())
    {
        // A sound restarted over its own tail: its first 100 ms again, sample for sample and
        // at the same level, whatever was playing before. Silence inside it (a block a busy
        // machine dropped, or the recorder lost) is left out, up to a fifth of its energy; its
        // first 5 ms and the rest must be heard and match.
        const auto length = (size_t) (sampleRate() * 0.1);
        const auto first = starts.front();

        if (first + length < data.size())
        {
            double templateEnergy = 0.0;

            for (size_t k = 0; k < length; ++k)
                templateEnergy += (double) data[first + k] * data[first + k];

            for (size_t p = first + window * 40; p + length < data.size(); ++p)
            {
                double error = 0.0, dropped = 0.0;
                size_t k = 0;

                for (; k < length && error < templateEnergy * 0.1 && dropped <= templateEnergy * 0.2; ++k)
                {
                    const auto expected = (double) data[first + k];

                    // A dropped block is digital silence, exactly zero.
                    if (std::equal_to<>() (data[p + k], 0.0f))
                    {
                        if (k < window)
                            break;

                        dropped += expected * expected;
                    }
                    else
                    {
                        const auto d = (double) data[p + k] - expected;
                        error += d * d;
                    }
                }

                if (k == length && error < (templateEnergy - dropped) * 0.1 && dropped <= templateEnergy * 0.2)
                {
                    starts.push_back (p);
                    p += window * 40;
                }
            }
        }
    }

    // A restart heard both ways is one start.
    std::sort (starts.begin(), starts.end());
    std::vector<size_t> merged;

    for (auto sample : starts)
        if (merged.empty() || sample > merged.back() + window * 40)
            merged.push_back (sample);

    return merged;
}

SoundRecorder::Heard SoundRecorder::heard (const std::vector<float>& samples, float level, size_t from)
{
    Heard h { samples.size(), 0, 0.0f };

    for (auto i = from; i < samples.size(); ++i)
    {
        const auto magnitude = std::abs (samples[i]);
        h.peak = std::max (h.peak, magnitude);

        if (magnitude > level)
        {
            h.first = std::min (h.first, i);
            h.last = i;
        }
    }

    if (h.first == samples.size())
        h = { 1, 0, h.peak };

    return h;
}
