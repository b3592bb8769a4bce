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

    // JUCE's XML parser reads past the end of text that is not valid UTF-8, so such a file is
    // moved aside before the settings object can read it. If it cannot be kept, it is left
    // alone and the values live in memory only.
    if (file.existsAsFile() && ! isValidUtf8 (file))
    {
        if (keepUnreadableCopy (file) == juce::File() || ! file.deleteFile())
            return nullptr;
    }

    auto settings = std::make_unique<juce::PropertiesFile> (file, o);

    if (! settings->isValidFile())
        keepUnreadableCopy (file);

    return settings;
}

bool SettingsFile::isValidUtf8 (const juce::File& file)
{
    juce::MemoryBlock bytes;

    if (! file.loadFileAsData (bytes))
        return false;

    const auto length = bytes.getSize();
    bytes.append ("\0\0\0\0", 4); // the check may look a few bytes ahead
    const auto* text = static_cast<const char*> (bytes.getData());
    const auto size = (int) juce::jmin (length, (size_t) std::numeric_limits<int>::max());

    // isValidString stops at a zero byte; one inside the file counts as not text.
    return size == 0 || (std::memchr (text, 0, (size_t) size) == nullptr
                          && juce::CharPointer_UTF8::isValidString (text, size));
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
