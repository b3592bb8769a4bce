#pragma once

#include <juce_events/juce_events.h>
#include "common/SettingsFile.h"
#include <cstdlib>

// Prepares a test or benchmark process to run program code as the program runs: in a fresh
// HOME, so no real settings file is read or touched, that is also the working directory
// holding the default alarm. The XDG folders a contributor may have set go inside it too, so
// no reminder unit of theirs is written or taken away. Returns the folder; the caller deletes
// it at the end.
inline juce::File enterScratchHome (const juce::String& prefix)
{
    // Without an application instance JUCE would let Xlib's default handler end the process
    // at the first harmless X error.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };

    const auto home = juce::File::createTempFile (prefix);
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    for (auto [variable, folder] : { std::pair { "XDG_CONFIG_HOME", ".config" }, std::pair { "XDG_DATA_HOME", ".local/share" },
                                     std::pair { "XDG_STATE_HOME", ".local/state" }, std::pair { "XDG_CACHE_HOME", ".cache" } })
        setenv (variable, home.getChildFile (folder).getFullPathName().toRawUTF8(), 1);

    const auto alarm = SettingsFile::defaultAlarmName;
    juce::File (KALMORA_RESOURCES_DIR).getChildFile (alarm).copyFileTo (home.getChildFile (alarm));
    home.setAsCurrentWorkingDirectory();
    return home;
}
