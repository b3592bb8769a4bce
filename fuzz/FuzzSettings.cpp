// Arbitrary bytes as the settings file, read the way the preferences panel reads it.
#include "common/SettingsFile.h"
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
        // A plain whole number the slider can show comes back as it was stored; a key the file
        // lacks gives the default. (Anything else lands in range by construction.)
        for (auto& duration : SettingsFile::durations)
        {
            const auto stored = settings->getValue (duration.key, {});
            const auto value = SettingsFile::readDuration (*settings, duration);
            const auto isPlainNumber = stored.isNotEmpty() && stored.length() <= 9 && stored.containsOnly ("0123456789");

            if (isPlainNumber && stored.getIntValue() <= duration.maximum && value != stored.getIntValue())
                std::abort();

            if (! settings->containsKey (duration.key) && value != duration.defaultValue)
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
