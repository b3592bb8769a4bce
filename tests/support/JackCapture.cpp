#include "support/JackCapture.h"

JackCapture::JackCapture (int seconds)
{
    client = jack_client_open ("kalmora-test-capture", JackNoStartServer, nullptr);

    if (client == nullptr)
        return;

    recording.resize ((size_t) jack_get_sample_rate (client) * (size_t) seconds);
    input = jack_port_register (client, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_set_process_callback (client, process, this);
    jack_activate (client);
}

JackCapture::~JackCapture()
{
    if (client != nullptr)
    {
        jack_deactivate (client);
        jack_client_close (client);
    }
}

int JackCapture::process (jack_nframes_t frames, void* self)
{
    auto& c = *static_cast<JackCapture*> (self);
    const auto* in = static_cast<const float*> (jack_port_get_buffer (c.input, frames));
    auto done = c.recorded.load();

    if (c.firstTime.load() < 0)
    {
        // When this cycle's first sample was due; the server keeps real time from here on.
        jack_nframes_t cycleFrames = 0;
        jack_time_t usecs = 0, nextUsecs = 0;
        float period = 0;
        jack_get_cycle_times (c.client, &cycleFrames, &usecs, &nextUsecs, &period);
        c.firstTime = (juce::int64) usecs;
    }

    const auto n = std::min ((size_t) frames, c.recording.size() - done);
    std::copy (in, in + n, c.recording.begin() + (std::ptrdiff_t) done);
    c.recorded = done + n;
    return 0;
}

bool JackCapture::connectTo (const juce::String& clientName, int timeoutMs)
{
    if (client == nullptr)
        return false;

    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (juce::Time::getMillisecondCounter() < end)
    {
        // JACK renames a second client of the same name ("Kalmora-01"): wait until exactly one
        // is there, so a program that has just quit is not taken for the one that started.
        const auto pattern = "^" + clientName + "(-[0-9]+)?:";

        if (auto** ports = jack_get_ports (client, pattern.toRawUTF8(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput))
        {
            juce::StringArray clients;

            for (auto** p = ports; *p != nullptr; ++p)
                clients.addIfNotAlreadyThere (juce::String (*p).upToFirstOccurrenceOf (":", false, false));

            const auto ok = clients.size() == 1 && jack_connect (client, ports[0], jack_port_name (input)) == 0;
            jack_free (ports);

            if (ok)
                return true;
        }

        juce::Thread::sleep (50);
    }

    return false;
}

juce::int64 JackCapture::now() const
{
    return client != nullptr ? (juce::int64) jack_get_time() : 0;
}

double JackCapture::sampleRate() const
{
    return client != nullptr ? (double) jack_get_sample_rate (client) : 0.0;
}

std::vector<float> JackCapture::samples() const
{
    return { recording.begin(), recording.begin() + (std::ptrdiff_t) recorded.load() };
}

std::vector<juce::int64> JackCapture::onsets (bool findRepeats) const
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

    // A sound rising out of quiet: a loud 5 ms window after quieter ones.
    std::vector<size_t> starts;

    for (size_t i = 0; i < rms.size(); ++i)
    {
        double before = 0.0;

        for (size_t j = i >= 10 ? i - 10 : 0; j < i; ++j)
            before = std::max (before, rms[j]);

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
        // at the same level, whatever was playing before.
        const auto length = (size_t) (sampleRate() * 0.1);
        const auto first = starts.front();

        if (first + length < data.size())
        {
            double templateEnergy = 0.0;

            for (size_t k = 0; k < length; ++k)
                templateEnergy += (double) data[first + k] * data[first + k];

            for (size_t p = first + window * 40; p + length < data.size(); ++p)
            {
                double error = 0.0;

                for (size_t k = 0; k < length && error < templateEnergy * 0.1; ++k)
                {
                    const auto d = (double) data[p + k] - data[first + k];
                    error += d * d;
                }

                if (error < templateEnergy * 0.1)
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

    std::vector<juce::int64> result;

    for (auto sample : merged)
        result.push_back (firstTime.load() + (juce::int64) ((double) sample * 1.0e6 / sampleRate()));

    return result;
}
