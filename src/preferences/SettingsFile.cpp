#include "preferences/SettingsFile.h"

juce::PropertiesFile::Options SettingsFile::options()
{
    juce::PropertiesFile::Options o;
    o.applicationName = "Kalmora";
    o.filenameSuffix = "settings";
    o.folderName = "";
    o.commonToAllUsers = false;
    o.millisecondsBeforeSaving = 3000;
    o.storageFormat = juce::PropertiesFile::storeAsXML;
    return o;
}

std::unique_ptr<juce::PropertiesFile> SettingsFile::open()
{
    const auto o = options();
    const auto file = o.getDefaultFile();

    if (file == juce::File())
        return nullptr;

    auto settings = std::make_unique<juce::PropertiesFile> (file, o);

    if (! settings->isValidFile())
        keepUnreadableCopy (file);

    return settings;
}

juce::File SettingsFile::keepUnreadableCopy (const juce::File& settingsFile)
{
    if (! settingsFile.existsAsFile())
        return {};

    const auto extension = settingsFile.getFileExtension() + ".unreadable";
    auto copy = settingsFile.withFileExtension (extension);

    for (int n = 2; copy.exists(); ++n)
    {
        // The same unreadable file found again at the next start needs no second copy.
        if (copy.hasIdenticalContentTo (settingsFile))
            return copy;

        copy = settingsFile.withFileExtension (extension + "-" + juce::String (n));
    }

    return settingsFile.copyFileTo (copy) ? copy : juce::File();
}
