#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include "bells/BellSettings.h"
#include <array>

// A sitting kept under a name: the five durations of the preferences, every bell of the
// practice, and whether it is open-ended. Sittings.settings holds them in order as
// `sittingN.KEY`, with the keys of Kalmora.settings and Practice.settings.
struct SavedSitting
{
    juce::String name;
    std::array<int, 5> durations {};   // in SettingsFile::durations order
    BellSettings::Practice bells;
    bool openEnded = false;

    // Whether the two set the same sitting, whatever they are called.
    bool setsTheSameAs (const SavedSitting&) const;
};

namespace SavedSittings
{
    inline constexpr const char* inForceKey = "inForce";

    // The sitting as these settings hold it (a sitting's own keys, or Kalmora.settings and
    // Practice.settings together), each value brought into range and missing ones at their
    // defaults.
    SavedSitting read (const juce::PropertySet&, const juce::String& name = {});
    void write (juce::PropertySet&, const SavedSitting&);

    // Every sitting the file holds, in the order of their numbers. A sitting without a name
    // gets one; of two with the same name the later gets a suffix, so both stay listed.
    std::vector<SavedSitting> readAll (juce::PropertySet&);

    // Replaces what the file holds with these, numbered from 1 in order.
    void writeAll (juce::PropertySet&, const std::vector<SavedSitting>&);

    // What it holds, in words: "lead-in 1:00 · 30 min · bells every 10 min · end 3 strikes".
    juce::String describe (const SavedSitting&);

    // A name to offer for it: "20 min, bells every 5".
    juce::String suggestedName (const SavedSitting&);

    // Why a name cannot be given to a sitting among `names` (empty when it can). `except` is
    // the one being renamed, which may keep its own name.
    juce::String whyNotAName (const juce::String& name, const juce::StringArray& names, int except = -1);

    // A span in words: "30 min", "1 h 15 min", "45 s", "7 min 30 s".
    juce::String spanText (int seconds);
}
