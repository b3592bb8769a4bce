/*
 * Holds a shared flock on an open descriptor while a sitting runs, with fd >= 0 meaning held, and
 * answers whether anyone sits by trying for the exclusive lock.
 */
#include "desktop/SittingLock.h"
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

SittingLock::SittingLock (juce::File lockFile) : file (std::move (lockFile)) {}

SittingLock::~SittingLock()
{
    setSitting (false);
}

juce::File SittingLock::defaultFile()
{
    return juce::File ("~/.Kalmora/Sitting.lock");
}

void SittingLock::setSitting (bool shouldHold)
{
    if (shouldHold == (fd >= 0))
        return;

    if (! shouldHold)
    {
        ::close (fd);   // and the lock with it
        fd = -1;
        return;
    }

    // Without the folder there is nothing to tell; the sitting runs just the same.
    if (! file.getParentDirectory().createDirectory())
        return;

    fd = ::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);

    // A refusal comes back at once instead of blocking, and leaves fd at -1, as if nothing was
    // asked.
    if (fd >= 0 && flock (fd, LOCK_SH | LOCK_NB) != 0)
    {
        ::close (fd);
        fd = -1;
    }
}

bool SittingLock::anyoneSitting (const juce::File& lockFile)
{
    const auto probe = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);

    if (probe < 0)
        return false;

    // The exclusive lock is refused while any shared one is held; if granted, closing the probe
    // gives it up again.
    const auto sitting = flock (probe, LOCK_EX | LOCK_NB) != 0;
    ::close (probe);
    return sitting;
}
