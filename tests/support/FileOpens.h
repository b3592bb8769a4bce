#pragma once

#include <juce_core/juce_core.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

// Hears when any process opens a file, from the moment this is made: how a test knows the
// program has read its alarm (it loads it on the message thread, in one go, so a click that
// comes after the open finds it loaded).
class FileOpens final
{
public:
    explicit FileOpens (const juce::File& file)
        : fd (inotify_init1 (IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd >= 0 && inotify_add_watch (fd, file.getFullPathName().toRawUTF8(), IN_OPEN) < 0)
        {
            close (fd);
            fd = -1;
        }
    }

    ~FileOpens()
    {
        if (fd >= 0)
            close (fd);
    }

    // Whether it was opened since this was made (or since the last call that said so).
    bool waitForOpen (int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (fd >= 0)
        {
            alignas (inotify_event) char buffer[4096];

            if (read (fd, buffer, sizeof (buffer)) > 0)
                return true;

            const auto now = juce::Time::getMillisecondCounter();

            if (now >= end)
                return false;

            pollfd p { fd, POLLIN, 0 };
            poll (&p, 1, (int) (end - now));
        }

        return false;
    }

private:
    int fd = -1;

    JUCE_DECLARE_NON_COPYABLE (FileOpens)
};
