/*
 * Finds the per-user settings files and keeps JUCE from parsing one that is not in the expected
 * form. An options function names a file, open() locates it and has isSettingsDocument() check its
 * bytes before a PropertiesFile reads it; a file that fails is copied by keepUnreadableCopy() and
 * deleted, so the settings start empty. The duration functions work on the PropertySet they are
 * given, walking one table that pairs keys with members of Durations.
 */
#include "common/SettingsFile.h"
#include "common/DurationText.h"

int SettingsFile::readDuration (const juce::PropertySet& settings, const Duration& duration)
{
    // The default passes through the same parse and limits as a stored text. A text parsed as 75
    // under minutesSlider comes back as 59, one parsed as -3 as 0.
    const auto stored = settings.getValue (duration.key, juce::String (duration.defaultValue));
    return juce::jlimit (0, duration.maximum, DurationText::parse (stored));
}

Durations SettingsFile::readDurations (const juce::PropertySet& settings)
{
    Durations d;

    for (const auto& duration : durations)
        d.*duration.value = readDuration (settings, duration);

    return d;
}

void SettingsFile::writeDurations (juce::PropertySet& settings, const Durations& d)
{
    for (const auto& duration : durations)
        settings.setValue (duration.key, DurationText::format ((double) (d.*duration.value)));
}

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

juce::PropertiesFile::Options SettingsFile::practiceOptions()
{
    auto o = options();
    o.applicationName = "Practice";
    // JUCE on Linux puts the file in a folder named after the application unless one is given, so
    // the changed name needs the folder spelt out.
    o.folderName = ".Kalmora";
    return o;
}

juce::PropertiesFile::Options SettingsFile::sittingsOptions()
{
    auto o = practiceOptions();
    o.applicationName = "Sittings";
    return o;
}

std::unique_ptr<juce::PropertiesFile> SettingsFile::open (const juce::PropertiesFile::Options& o)
{
    const auto file = o.getDefaultFile();

    if (file == juce::File())
        return nullptr;

    // JUCE's XML parser reads past the end of text that is not valid UTF-8, and loops forever
    // on some shapes of document (instructions inside elements), so a file that is not what
    // the settings object writes is moved aside before it can read it. If it cannot be kept,
    // it is left alone and the values live in memory only.
    if (file.existsAsFile() && ! isSettingsDocument (file))
    {
        // The copy has to succeed before the delete is tried. A file that cannot be deleted would
        // still be there for JUCE to parse, so that ends without settings too.
        if (keepUnreadableCopy (file) == juce::File() || ! file.deleteFile())
            return nullptr;
    }

    auto settings = std::make_unique<juce::PropertiesFile> (file, o);

    // For a file that passed the check but that JUCE still failed to load: it is only copied, and
    // the settings object is handed out all the same.
    if (! settings->isValidFile())
        keepUnreadableCopy (file);

    return settings;
}

bool SettingsFile::isValidUtf8 (const juce::MemoryBlock& bytes)
{
    const auto length = bytes.getSize();
    juce::MemoryBlock padded (bytes);
    padded.append ("\0\0\0\0", 4); // the check may look a few bytes ahead
    // Taken after the append, which may move the block. The size below stays that of the original
    // bytes, so the padding is not judged as content.
    const auto* text = static_cast<const char*> (padded.getData());
    const auto size = (int) juce::jmin (length, (size_t) std::numeric_limits<int>::max());

    // isValidString stops at a zero byte; one inside the file counts as not text.
    return size == 0 || (std::memchr (text, 0, (size_t) size) == nullptr
                          && juce::CharPointer_UTF8::isValidString (text, size));
}

bool SettingsFile::hasSettingsShape (const juce::String& text)
{
    auto p = text.getCharPointer();

    const auto skipSpace = [&p] { while (juce::CharacterFunctions::isWhitespace (*p)) ++p; };
    // Moves p past the literal only when all of it matches, so a failed try leaves p in place for
    // the next one. The end of the text is a zero that matches no literal character, which stops
    // the comparison there.
    const auto accept = [&p] (const char* literal)
    {
        auto q = p;

        for (auto* c = literal; *c != 0; ++c, ++q)
            if (*q != (juce::juce_wchar) (unsigned char) *c)
                return false;

        p = q;
        return true;
    };

    skipSpace();

    if (accept ("<?xml"))
    {
        bool closed = false;

        while (! closed && *p != 0)
            if (! (closed = accept ("?>")))
                ++p;

        if (! closed)
            return false;
    }

    skipSpace();

    if (! accept ("<PROPERTIES"))
        return false;

    skipSpace();

    if (accept ("/>"))
    {
        skipSpace();
        return p.isEmpty();
    }

    if (! accept (">"))
        return false;

    // Each pass either consumes one VALUE element or returns, so the loop ends with the text.
    // Comments, loose text and nested elements match neither branch and are refused.
    for (;;)
    {
        skipSpace();

        if (accept ("</PROPERTIES"))
        {
            skipSpace();

            if (! accept (">"))
                return false;

            skipSpace();
            return p.isEmpty();
        }

        if (! accept ("<VALUE") || ! juce::CharacterFunctions::isWhitespace (*p))
            return false;

        // Attributes: a name, '=', and a quoted value without '<'.
        for (;;)
        {
            skipSpace();

            if (accept ("/>"))
                break;

            if (! juce::CharacterFunctions::isLetter (*p))
                return false;

            while (juce::CharacterFunctions::isLetterOrDigit (*p) || *p == '_' || *p == '-' || *p == '.' || *p == ':')
                ++p;

            skipSpace();

            if (! accept ("="))
                return false;

            skipSpace();
            const auto quote = *p;

            if (quote != '"' && quote != '\'')
                return false;

            ++p;

            while (*p != 0 && *p != quote && *p != '<')
                ++p;

            // The scan also stops at the end of the text or at '<'; neither is the quote, so an
            // unfinished value is refused.
            if (*p != quote)
                return false;

            ++p;
        }
    }
}

bool SettingsFile::isSettingsDocument (const juce::File& file)
{
    // An empty file is valid UTF-8 but has no PROPERTIES element, so it counts as unreadable; so
    // does one that cannot be loaded.
    juce::MemoryBlock bytes;

    return file.loadFileAsData (bytes)
        && isValidUtf8 (bytes)
        && hasSettingsShape (juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize()));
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

juce::String SettingsFile::numberList (const std::vector<int>& numbers)
{
    juce::StringArray parts;

    for (auto n : numbers)
        parts.add (juce::String (n));

    return parts.joinIntoString (",");
}
