#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include "plan/Plan.h"

// A plan kept under a name. Sittings.settings holds them in order as `sittingN.KEY`, with the
// keys of Kalmora.settings and Practice.settings.
struct SavedSitting : Plan
{
    juce::String name;

    // Whether it sets what that plan sets, whatever it is called.
    bool setsTheSameAs (const Plan& other) const  { return static_cast<const Plan&> (*this) == other; }
};

namespace SavedSittings
{
    inline constexpr const char* inForceKey = "inForce";

    SavedSitting read (const juce::PropertySet&, const juce::String& name = {});

    // Every sitting the file holds, in the order of their numbers. A sitting without a name
    // gets one; of two with the same name the later gets a suffix, so both stay listed.
    std::vector<SavedSitting> readAll (juce::PropertySet&);

    // Replaces what the file holds with these, numbered from 1 in order.
    void writeAll (juce::PropertySet&, const std::vector<SavedSitting>&);

    // What it holds, in words: "lead-in 1:00 · 30 min · bells every 10 min · end 3 strikes".
    juce::String describe (const Plan&);

    // A name to offer for it: "20 min, bells every 5".
    juce::String suggestedName (const Plan&);

    // Why a name cannot be given to a sitting among `names` (empty when it can). `except` is
    // the one being renamed, which may keep its own name.
    juce::String whyNotAName (const juce::String& name, const juce::StringArray& names, int except = -1);
}
