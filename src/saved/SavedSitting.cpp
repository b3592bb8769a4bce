#include "saved/SavedSitting.h"
#include "common/DurationText.h"
#include "common/SettingsFile.h"
#include <map>

namespace
{
    constexpr auto namePart = "name";
    const juce::String prefix = "sitting";

    // "sitting12.hoursSlider" is sitting 12's "hoursSlider"; anything else is no sitting's.
    std::optional<std::pair<int, juce::String>> sittingKey (const juce::String& key)
    {
        if (! key.startsWith (prefix))
            return std::nullopt;

        const auto rest = key.substring (prefix.length());
        const auto number = rest.upToFirstOccurrenceOf (".", false, false);

        if (number.isEmpty() || ! number.containsOnly ("0123456789") || number.length() > 6 || ! rest.contains ("."))
            return std::nullopt;

        return std::make_pair (number.getIntValue(), rest.fromFirstOccurrenceOf (".", false, false));
    }

    juce::String strikesText (const char* which, int strikes)
    {
        return juce::String (which) + " " + juce::String (strikes) + " strikes";
    }
}

SavedSitting SavedSittings::read (const juce::PropertySet& settings, const juce::String& name)
{
    SavedSitting s;
    static_cast<Plan&> (s) = PlanSettings::read (settings);
    s.name = name;
    return s;
}

std::vector<SavedSitting> SavedSittings::readAll (juce::PropertySet& file)
{
    // Each sitting's own keys, by its number.
    std::map<int, juce::PropertySet> byNumber;
    const auto& all = file.getAllProperties();

    for (int i = 0; i < all.size(); ++i)
        if (const auto key = sittingKey (all.getAllKeys()[i]))
            byNumber[key->first].setValue (key->second, all.getAllValues()[i]);

    std::vector<SavedSitting> sittings;
    juce::StringArray names;

    for (auto& [number, own] : byNumber)
    {
        auto name = own.getValue (namePart).trim();

        if (name.isEmpty())
            name = "Sitting " + juce::String (number);

        // A hand-edited file may name two alike; both stay, the later told apart.
        const auto base = name;

        for (int n = 2; names.contains (name); ++n)
            name = base + " (" + juce::String (n) + ")";

        names.add (name);
        sittings.push_back (read (own, name));
    }

    return sittings;
}

void SavedSittings::writeAll (juce::PropertySet& file, const std::vector<SavedSitting>& sittings)
{
    const auto keys = file.getAllProperties().getAllKeys();

    for (const auto& key : keys)
        if (sittingKey (key))
            file.removeValue (key);

    for (size_t i = 0; i < sittings.size(); ++i)
    {
        juce::PropertySet own;
        own.setValue (namePart, sittings[i].name);
        PlanSettings::write (own, sittings[i]);

        const auto& values = own.getAllProperties();
        const auto at = prefix + juce::String ((int) i + 1) + ".";

        for (int k = 0; k < values.size(); ++k)
            file.setValue (at + values.getAllKeys()[k], values.getAllValues()[k]);
    }
}

juce::String SavedSittings::describe (const Plan& s)
{
    const auto& b = s.bells;
    juce::StringArray parts;
    parts.add ("lead-in " + DurationText::minutesAndSeconds (s.durations.leadInTotal()));
    parts.add (s.openEnded ? juce::String ("open-ended") : DurationText::span (s.durations.meditationTotal()));

    const auto at = BellSettings::formatMoments (b.intervalTimes);

    if (b.intervalEverySeconds > 0)
        parts.add ("bells every " + DurationText::span (b.intervalEverySeconds) + (at.isEmpty() ? "" : " and at " + at));
    else if (at.isNotEmpty())
        parts.add ("bells at " + at);

    if (b.startStrikes > 1)    parts.add (strikesText ("start", b.startStrikes));
    if (b.intervalStrikes > 1) parts.add (strikesText ("interval", b.intervalStrikes));
    if (b.endStrikes > 1)      parts.add (strikesText ("end", b.endStrikes));

    const std::pair<const char*, int> volumes[] { { "start", b.startVolume }, { "interval", b.intervalVolume },
                                                  { "end", b.endVolume } };

    for (const auto& [which, volume] : volumes)
        if (volume != BellSettings::startVolume.defaultValue)
            parts.add (juce::String (which) + " volume " + juce::String (volume) + "%");

    if (b.intervalFile.isNotEmpty())
        parts.add ("interval sound " + juce::File (b.intervalFile).getFileName());

    return parts.joinIntoString (juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 ")));
}

juce::String SavedSittings::suggestedName (const Plan& s)
{
    auto name = s.openEnded ? juce::String ("open-ended") : DurationText::span (s.durations.meditationTotal());

    if (s.bells.intervalEverySeconds > 0)
        name << ", bells every " << DurationText::typed (s.bells.intervalEverySeconds);
    else if (! s.bells.intervalTimes.empty())
        name << ", bells at " << BellSettings::formatMoments (s.bells.intervalTimes);

    return name;
}

juce::String SavedSittings::whyNotAName (const juce::String& name, const juce::StringArray& names, int except)
{
    if (name.trim().isEmpty())
        return "A sitting needs a name.";

    for (int i = 0; i < names.size(); ++i)
        if (i != except && names[i] == name.trim())
            return "There is already a sitting called \"" + name.trim() + "\".";

    return {};
}
