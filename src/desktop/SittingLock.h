#pragma once

#include <juce_core/juce_core.h>
#include "common/WhileSitting.h"

// Tells other processes of the same person that a sitting runs: a shared lock on a file of
// ~/.Kalmora, held from a sitting's start to its pause or end, and dropped by the system when
// the process dies, so nothing stale is left behind by a crash. Each instance holds its own.
class SittingLock final : public WhileSitting
{
public:
    explicit SittingLock (juce::File lockFile = defaultFile());
    ~SittingLock() override;

    static juce::File defaultFile();

    void setSitting (bool sitting) override;

    // Whether any process holds the lock now.
    static bool anyoneSitting (const juce::File& lockFile = defaultFile());

private:
    juce::File file;
    int fd = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SittingLock)
};
