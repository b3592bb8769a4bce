#pragma once

#include <juce_events/juce_events.h>
#include "journal/JournalImport.h"
#include "common/Texts.h"

// The journal: the sitting in progress, and each sitting written to the file when it ends.
// Listeners hear of every sitting recorded and of every write that failed.
//
// A sitting is one from the start of its meditation to its end bell (completed) or to a reset
// or a quit (not completed); pauses do not split it. A sitting that cannot be written is kept
// and written before the next one, or at quit.
class Journal final : public juce::ChangeBroadcaster
{
public:
    static constexpr const char* writeErrorTitle = N_ ("Kalmora Journal Error");

    explicit Journal (juce::File fileToUse = JournalFile::defaultFile());
    ~Journal() override;  // one last try for what is still unwritten

    // The meditation of a sitting has begun, now.
    void meditationBegan (int plannedSeconds);

    // The sitting in progress ends, having sat so long; nothing is recorded if its meditation
    // never began.
    void sittingEnded (int satSeconds, bool completed);

    // Another timer's history, or another journal of Kalmora's, added to this one; listeners
    // hear of it when anything came in.
    juce::Result bringIn (const juce::File& from, JournalImport::Outcome&);

    // A sitting added, changed or deleted by hand; with keepCopyFirst (the first change a
    // window makes), the journal as it was is kept beside it first. Listeners hear of it.
    // With `undo`, the edit that puts the file back as it was.
    juce::Result edit (const JournalFile::Edit&, bool keepCopyFirst, JournalFile::Edit* undo = nullptr);

    const juce::File& getFile() const noexcept { return file; }

    // Why the last write failed; empty once one succeeds.
    const juce::String& getWriteError() const noexcept { return writeError; }

private:
    void writeUnwritten();

    juce::File file;
    std::optional<JournalEntry> current;
    std::vector<JournalEntry> unwritten;
    juce::String writeError;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Journal)
};
