/*
 * Finds the program's settings file under a given home and turns it into key and value pairs and
 * back, going to the disk on each read.
 */
#include "support/SettingsDocument.h"
#include "common/SettingsFile.h"

juce::File SettingsDocument::inHome (const juce::File& home)
{
    const auto own = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // With /home/a as this process's home, /home/a/x/y becomes x/y under the given one. This
    // relies on the settings file lying inside the process's own home.
    return home.getChildFile (inOwnHome().getRelativePathFrom (own));
}

juce::File SettingsDocument::inOwnHome()
{
    return SettingsFile::options().getDefaultFile();
}

bool SettingsDocument::write (const juce::File& file, const juce::StringPairArray& values)
{
    juce::XmlElement document ("PROPERTIES");

    for (auto& key : values.getAllKeys())
    {
        auto* e = document.createNewChildElement ("VALUE");
        e->setAttribute ("name", key);
        e->setAttribute ("val", values[key]);
    }

    // The folder comes first, as a fresh home may lack it; if it cannot be made, nothing is
    // written.
    return file.getParentDirectory().createDirectory() && document.writeTo (file);
}

std::optional<std::map<juce::String, juce::String>> SettingsDocument::read (const juce::File& file)
{
    auto xml = juce::parseXML (file);

    if (xml == nullptr || ! xml->hasTagName ("PROPERTIES"))
        return std::nullopt;

    std::map<juce::String, juce::String> values;

    // A name found twice keeps its last value.
    for (auto* e : xml->getChildWithTagNameIterator ("VALUE"))
        values[e->getStringAttribute ("name")] = e->getStringAttribute ("val");

    return values;
}

// An unreadable document and an absent key both give nothing, while a key stored with empty text
// gives that empty text.
std::optional<juce::String> SettingsDocument::storedValue (const juce::File& file, const juce::String& key)
{
    if (const auto values = read (file))
        if (const auto found = values->find (key); found != values->end())
            return found->second;

    return std::nullopt;
}

juce::StringPairArray SettingsDocument::durations (int leadInSeconds, int meditationSeconds)
{
    const auto values = Durations::of (leadInSeconds, meditationSeconds);
    juce::StringPairArray pairs;

    // Each table entry pairs a key with the member of values it stores.
    for (const auto& duration : SettingsFile::durations)
        pairs.set (duration.key, juce::String (values.*duration.value));

    return pairs;
}

std::optional<juce::String> SettingsDocument::storedValue (const juce::String& key)
{
    return storedValue (inOwnHome(), key);
}
