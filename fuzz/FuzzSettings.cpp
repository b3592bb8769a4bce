// Arbitrary bytes as the settings file, read the way the preferences panel reads it.
#include "preferences/SettingsFile.h"
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const auto file = []
    {
        const auto home = juce::File::createTempFile ("kalmora-fuzz-home");
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        const auto settingsFile = SettingsFile::options().getDefaultFile();
        settingsFile.getParentDirectory().createDirectory();
        return settingsFile;
    }();

    file.replaceWithData (data, size);

    if (auto settings = SettingsFile::open())
    {
        // Whatever the file holds, the panel is given durations its sliders can show.
        for (auto& duration : SettingsFile::durations)
        {
            const auto value = SettingsFile::readDuration (*settings, duration);

            if (value < 0 || value > duration.maximum)
                std::abort();
        }

        settings->getValue (SettingsFile::alarmFileKey, {});
        settings->setNeedsToBeSaved (false); // the next input is written by the harness, not by this
    }

    // A copy kept aside is the harness's to clean up.
    for (const auto& f : file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.unreadable*"))
        f.deleteFile();

    return 0;
}
