#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <algorithm>
#include <vector>
#include <stdexcept>

// Sound files made for the tests: a WAV written here, and every other format converted from it
// by ffmpeg, the way a person's files are made.
namespace SoundFiles
{
    // A 16-bit mono WAV of `seconds` at `sampleRate`, each sample given by `at (seconds)`.
    template <typename SampleAt>
    juce::File writeMono (const juce::File& file, double seconds, double sampleRate, SampleAt at)
    {
        file.deleteFile();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file),
                                                                              sampleRate, 1, 16, {}, 0));
        const auto n = (int) (seconds * sampleRate);
        juce::AudioBuffer<float> buffer (1, n);

        for (int i = 0; i < n; ++i)
            buffer.setSample (0, i, (float) at (i / sampleRate));

        writer->writeFromAudioSampleBuffer (buffer, 0, n);
        return file;
    }

    // A sine tone at `frequency`, `seconds` long, at `sampleRate`, 16-bit mono, 0.5 peak; with
    // a `decaySeconds`, it fades as a struck bell does (its level falls by e in that time).
    inline juce::File writeTone (const juce::File& file, double frequency, double seconds, double sampleRate = 44100.0,
                                 double decaySeconds = 0.0)
    {
        return writeMono (file, seconds, sampleRate, [=] (double t)
        {
            return 0.5 * std::sin (juce::MathConstants<double>::twoPi * frequency * t)
                       * (decaySeconds > 0.0 ? std::exp (-t / decaySeconds) : 1.0);
        });
    }

    // A steady tone sweeping from `fromHz` to `toHz`, 0.5 peak: it never repeats itself, so a
    // sound heard again from its start is told from its own continuation, and a gap shows.
    inline juce::File writeSweep (const juce::File& file, double fromHz, double toHz, double seconds, double sampleRate = 44100.0)
    {
        return writeMono (file, seconds, sampleRate, [=] (double t)
        {
            return 0.5 * std::sin (juce::MathConstants<double>::twoPi * (fromHz * t + (toHz - fromHz) * t * t / (2.0 * seconds)));
        });
    }

    // Converts with ffmpeg; the codec follows the extension. A conversion that fails throws,
    // so a test never goes on with a file that is not there (a test framework reports it).
    inline juce::File convert (const juce::File& source, const juce::File& target)
    {
        target.deleteFile();
        juce::ChildProcess ffmpeg;

        if (! ffmpeg.start (juce::StringArray { "ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i",
                                                source.getFullPathName(), target.getFullPathName() }))
            throw std::runtime_error ("ffmpeg could not be started");

        const auto output = ffmpeg.readAllProcessOutput();

        if (! ffmpeg.waitForProcessToFinish (30000) || ffmpeg.getExitCode() != 0 || target.getSize() == 0)
            throw std::runtime_error (("ffmpeg could not make " + target.getFileName() + ": " + output).toStdString());

        return target;
    }

    // The first `bytes` bytes of a file, as a download cut short leaves it.
    inline juce::File truncated (const juce::File& source, const juce::File& target, size_t bytes)
    {
        juce::MemoryBlock data;
        source.loadFileAsData (data);
        data.setSize (juce::jmin (bytes, data.getSize()));
        target.replaceWithData (data.getData(), data.getSize());
        return target;
    }

    // The frequency of a tone in a stretch of samples, from the median time between rising zero
    // crossings: a block the server dropped on a busy machine is one long period among many and
    // leaves the pitch alone (whether a bell is heard whole is a test of its own).
    inline double frequencyOf (const std::vector<float>& samples, size_t start, size_t length, double sampleRate)
    {
        std::vector<double> rises;
        const auto end = std::min (samples.size(), start + length);

        for (size_t i = start + 1; i < end; ++i)
            if (samples[i - 1] < 0.0f && samples[i] >= 0.0f)
                rises.push_back ((double) (i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]));

        if (rises.size() < 3)
            return 0.0;

        std::vector<double> periods;

        for (size_t i = 1; i < rises.size(); ++i)
            periods.push_back (rises[i] - rises[i - 1]);

        std::nth_element (periods.begin(), periods.begin() + (long) periods.size() / 2, periods.end());
        return sampleRate / periods[periods.size() / 2];
    }
}
