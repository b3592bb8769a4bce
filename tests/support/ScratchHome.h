#pragma once

#include <juce_events/juce_events.h>
#include "common/SettingsFile.h"
#include <cstdlib>

// Prepares a test or benchmark process to run program code as the program runs: in a fresh
// HOME, so no real settings file is read or touched, that is also the working directory
// holding the default alarm. Returns the folder; the caller deletes it at the end.
inline juce::File enterScratchHome (const juce::String& prefix)
{
    // Without an application instance JUCE would let Xlib's default handler end the process
    // at the first harmless X error.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };

    const auto home = juce::File::createTempFile (prefix);
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    const auto alarm = SettingsFile::defaultAlarmName;
    juce::File (KALMORA_RESOURCES_DIR).getChildFile (alarm).copyFileTo (home.getChildFile (alarm));
    home.setAsCurrentWorkingDirectory();
    return home;
}
