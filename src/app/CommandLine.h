#pragma once

#include <juce_core/juce_core.h>

// What the command line asks of the program. Only --help, --version, --remind and
// --import FILE... are options; anything else is ignored, and the window opens as always.
namespace CommandLine
{
    enum class Request { openWindow, help, version, remind, import, importWithoutFile };

    // The first option given decides.
    Request requestOf (const juce::StringArray& arguments);

    // The files after --import: every argument that follows it.
    juce::StringArray importFiles (const juce::StringArray& arguments);

    juce::String helpText();
    juce::String versionText();
}
