#pragma once

#include <juce_core/juce_core.h>
#include <sys/mount.h>

// A small filesystem mounted over a folder for the length of a test, to make the places where
// settings are written full or read-only; in the test process's own mount namespace
// (support/OwnMounts.h).
class ScopedTmpfs final
{
public:
    ScopedTmpfs (const juce::File& where, const char* options) : folder (where)
    {
        folder.createDirectory();
        mounted = mount ("tmpfs", folder.getFullPathName().toRawUTF8(), "tmpfs", 0, options) == 0;
    }

    ~ScopedTmpfs()
    {
        if (mounted)
            umount2 (folder.getFullPathName().toRawUTF8(), MNT_DETACH);
    }

    void remountReadOnly()
    {
        mounted = mounted && mount ("tmpfs", folder.getFullPathName().toRawUTF8(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

    void remountWritable()
    {
        mounted = mounted && mount ("tmpfs", folder.getFullPathName().toRawUTF8(), "tmpfs", MS_REMOUNT, nullptr) == 0;
    }

    // Fills it so that not even a small file fits.
    void fill()
    {
        juce::FileOutputStream out (folder.getChildFile ("filler"));
        const juce::HeapBlock<char> block (4096, true);

        while (out.write (block, 4096) && out.getStatus().wasOk())
            out.flush();
    }

    const juce::File folder;
    bool mounted = false;

    JUCE_DECLARE_NON_COPYABLE (ScopedTmpfs)
};
