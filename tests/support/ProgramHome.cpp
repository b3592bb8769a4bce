/*
 * Builds a throwaway directory tree for starts of the real program, launches processes in it, and
 * leaves reading and writing its settings file to SettingsDocument.
 */
#include "support/ProgramHome.h"
#include "support/SettingsDocument.h"
#include "common/SettingsFile.h"

ProgramHome::ProgramHome (const juce::String& prefix)
    : root (juce::File::createTempFile (prefix)),
      home (root.getChildFile ("home")),
      workingDirectory (root.getChildFile ("work"))
{
    // Until now root is only an unused temporary name; creating home also creates root, its
    // missing parent.
    home.createDirectory();
    workingDirectory.createDirectory();
    juce::File (KALMORA_RESOURCES_DIR).getChildFile (SettingsFile::defaultAlarmName)
        .copyFileTo (workingDirectory.getChildFile (SettingsFile::defaultAlarmName));
}

ProgramHome::~ProgramHome()
{
    // Takes home and workingDirectory with it, but does not wait for processes from start(), which
    // their callers own.
    root.deleteRecursively();
}

// Only fills in the options and starts nothing. An XDG_CONFIG_HOME given in the environment wins
// over the one set here.
AppProcess::Options ProgramHome::startOptions (const juce::StringArray& arguments,
                                               const juce::StringPairArray& environment) const
{
    AppProcess::Options options;
    options.home = home;
    options.workingDirectory = workingDirectory;
    options.arguments = arguments;
    options.environment = environment;

    // The reminder's units go with the rest of this home, never into the test machine's.
    if (! environment.containsKey ("XDG_CONFIG_HOME"))
        options.environment.set ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName());

    return options;
}

std::unique_ptr<AppProcess> ProgramHome::start (const juce::StringArray& arguments,
                                                const juce::StringPairArray& environment) const
{
    return std::make_unique<AppProcess> (startOptions (arguments, environment));
}

juce::File ProgramHome::settingsFile() const
{
    return SettingsDocument::inHome (home);
}

// Replaces the whole document, so a key missing from values is gone afterwards.
bool ProgramHome::writeSettings (const juce::StringPairArray& values) const
{
    return SettingsDocument::write (settingsFile(), values);
}

std::optional<juce::String> ProgramHome::storedValue (const juce::String& key) const
{
    return SettingsDocument::storedValue (settingsFile(), key);
}
