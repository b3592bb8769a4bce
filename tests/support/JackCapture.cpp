#include "support/JackCapture.h"
#include <algorithm>
#include <iostream>
#include <mutex>
#include <unistd.h>

JackCapture::JackCapture (int seconds, const juce::String& serverName)
    : server (serverName)
{
    if (! openClient())
        return;

    rate = (double) jack_get_sample_rate (client);
    recording.resize ((size_t) rate * (size_t) seconds);
    // Enough for blocks of 64 frames, the smallest a server is run with.
    blocks.resize (recording.size() / 64 + 1);
    missed.resize (4096);
    jack_activate (client);
}

bool JackCapture::openClient()
{
    if (server.isNotEmpty())
        client = jack_client_open ("kalmora-test-capture", (jack_options_t) (JackNoStartServer | JackServerName),
                                   nullptr, server.toRawUTF8());
    else
        client = jack_client_open ("kalmora-test-capture", JackNoStartServer, nullptr);

    if (client == nullptr)
        return false;

    input = jack_port_register (client, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_set_process_callback (client, process, this);
    jack_on_info_shutdown (client, [] (jack_status_t code, const char*, void* self)
    {
        auto& capture = *static_cast<JackCapture*> (self);
        capture.shutdownCode = (int) code;
        capture.shutDown = true;
    }, this);
    return true;
}

// On a loaded machine the server can drop the recorder's client while it runs on: then it keeps
// its frame count, so a new client records on where the old one stopped, the time between
// missed. A server that was stopped (its socket gone) is asked nothing more.
void JackCapture::reopenDroppedClient()
{
    const auto socket = juce::File ("/dev/shm/jack_" + (server.isNotEmpty() ? server : juce::String ("default"))
                                    + "_" + juce::String ((int) getuid()) + "_0");

    if (! socket.exists())
    {
        stopFollowing = true;
        return;
    }

    const std::lock_guard<std::mutex> guard (clientLock);
    jack_client_close (client);
    client = nullptr;
    shutDown = false;

    if (openClient())
    {
        jack_activate (client);
        std::cerr << "the JACK server dropped the recorder's client as too slow; it records again\n";
    }
    else
    {
        stopFollowing = true;
    }
}

JackCapture::~JackCapture()
{
    stopFollowing = true;

    if (follower.joinable())
        follower.join();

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
    const auto frame = jack_last_frame_time (c.client);

    if (! c.started)
    {
        c.firstFrame = frame;
        c.started = true;
    }

    // Each block where the server's frame count puts it: cycles this client missed (a busy
    // machine) stay silent and are counted, instead of moving every later sound earlier.
    const auto done = c.recorded.load();
    const auto at = std::min ((size_t) (jack_nframes_t) (frame - c.firstFrame), c.recording.size());

    if (at > done)
    {
        c.lostFrames += at - done;

        if (const auto m = c.missedCount.load(); m < c.missed.size())
        {
            c.missed[m] = { done, at };
            c.missedCount = m + 1;
        }
    }

    const auto from = std::max (at, done);
    const auto n = std::min ((size_t) frames - std::min ((size_t) frames, from - at), c.recording.size() - from);
    std::copy (in + (from - at), in + (from - at) + n, c.recording.begin() + (std::ptrdiff_t) from);

    if (const auto b = c.blockCount.load(); n > 0 && b < c.blocks.size())
    {
        // When this cycle began, as the server took it (not its filtered estimate, which trails
        // a late cycle), on the tests' clock read beside JACK's own.
        const auto sinceStart = (double) jack_frames_since_cycle_start (c.client) * 1.0e6 / jack_get_sample_rate (c.client);
        const auto began = (juce::int64) jack_get_time() - (juce::int64) sinceStart;
        c.blocks[b] = { at, began + (now() - (juce::int64) jack_get_time()) };
        c.blockCount = b + 1;
    }

    c.recorded = from + n;
    return 0;
}

juce::int64 JackCapture::timeOf (size_t sample) const
{
    const auto count = blockCount.load();

    if (count == 0)
        return 0;

    // The last block that starts at or before the sample; a sample in a missed stretch is timed
    // from the block before it.
    const auto end = blocks.begin() + (std::ptrdiff_t) count;
    auto block = std::upper_bound (blocks.begin(), end, sample, [] (size_t s, const Block& b) { return s < b.at; });

    if (block != blocks.begin())
        --block;

    return block->time + (juce::int64) (((double) sample - (double) block->at) * 1.0e6 / sampleRate());
}

std::vector<std::pair<size_t, size_t>> JackCapture::missedStretches() const
{
    return { missed.begin(), missed.begin() + (std::ptrdiff_t) missedCount.load() };
}

double JackCapture::lostSeconds() const
{
    return rate > 0.0 ? (double) lostFrames.load() / rate : 0.0;
}

bool JackCapture::connectTo (const juce::String& clientName, int timeoutMs)
{
    // Not to be read as "no such port": the recorder itself never reached the server.
    if (client == nullptr)
    {
        std::cerr << "the recorder could not open a JACK client of its own, so it cannot hear " << clientName << "\n";
        return false;
    }

    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (juce::Time::getMillisecondCounter() < end && ! (shutDown.load() && stopFollowing.load()))
    {
        // Already connected by a follower started before.
        if (isConnected() || connectOnce (clientName))
        {
            follow (clientName);
            return true;
        }

        juce::Thread::sleep (10);
    }

    // The server dropped the recorder, not the program: say so, rather than "no such port".
    if (shutDown.load())
        std::cerr << "the JACK server shut the recorder's own client down (status " << shutdownCode.load()
                  << "), so it cannot hear " << clientName << "\n";

    return false;
}

void JackCapture::follow (const juce::String& clientName)
{
    if (client == nullptr || follower.joinable())
        return;

    follower = std::thread ([this, clientName]
    {
        while (! stopFollowing.load())
        {
            if (shutDown.load())
                reopenDroppedClient();
            else if (! isConnected())
                connectOnce (clientName);

            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });
}

bool JackCapture::isConnected() const
{
    const std::lock_guard<std::mutex> guard (clientLock);
    return client != nullptr && ! shutDown.load() && jack_port_connected (input) > 0;
}

bool JackCapture::connectOnce (const juce::String& clientName)
{
    // JACK renames a second client of the same name ("Kalmora-01"): wait until exactly one
    // is there, so a program that has just quit is not taken for the one that started.
    const auto pattern = "^" + clientName + "(-[0-9]+)?:";
    auto ok = false;
    const std::lock_guard<std::mutex> guard (clientLock);

    if (client == nullptr || shutDown.load())
        return false;

    if (auto** ports = jack_get_ports (client, pattern.toRawUTF8(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput))
    {
        juce::StringArray clients;

        for (auto** p = ports; *p != nullptr; ++p)
            clients.addIfNotAlreadyThere (juce::String (*p).upToFirstOccurrenceOf (":", false, false));

        ok = clients.size() == 1 && jack_connect (client, ports[0], jack_port_name (input)) == 0;
        jack_free (ports);
    }

    return ok;
}

std::optional<bool> JackCapture::seesOutputOf (const juce::String& clientName) const
{
    const std::lock_guard<std::mutex> guard (clientLock);

    if (client == nullptr || shutDown.load())
        return {};

    const auto pattern = "^" + clientName + "(-[0-9]+)?:";
    auto** ports = jack_get_ports (client, pattern.toRawUTF8(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
    const auto found = ports != nullptr;
    jack_free (ports);
    return found;
}

double JackCapture::sampleRate() const
{
    return rate;
}

std::vector<float> JackCapture::samples() const
{
    return { recording.begin(), recording.begin() + (std::ptrdiff_t) recorded.load() };
}

