#pragma once

#include "support/AppProcess.h"
#include <optional>

// A home and a working directory of its own for starts of the real program, with the default
// gong beside it unless a test takes it away; deleted with this object.
class ProgramHome
{
public:
    explicit ProgramHome (const juce::String& prefix = "kalmora-e2e");
    ~ProgramHome();

    AppProcess::Options startOptions (const juce::StringArray& arguments = {},
                                      const juce::StringPairArray& environment = {}) const;
    std::unique_ptr<AppProcess> start (const juce::StringArray& arguments = {},
                                       const juce::StringPairArray& environment = {}) const;

    juce::File settingsFile() const;
    bool writeSettings (const juce::StringPairArray& values) const;
    std::optional<juce::String> storedValue (const juce::String& key) const;

    juce::File root, home, workingDirectory;

    JUCE_DECLARE_NON_COPYABLE (ProgramHome)
};
