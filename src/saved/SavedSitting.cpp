#include "saved/SavedSitting.h"
#include "common/DurationText.h"
#include "common/SettingsFile.h"
#include <map>
#include "common/Texts.h"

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
            // TRANSLATORS: the name of a saved sitting whose file gives it none; %d is its number.
            name = Texts::fill (tr ("Sitting %d"), { juce::String (number) });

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
    // TRANSLATORS: the parts of a saved sitting's line in the Sittings window, joined by " · ", such as
    // "lead-in 0:20 · 25 min · bells every 5 min and at 12:30 · end 3 strikes · start volume 80% · interval sound bowl.wav".
    parts.add (Texts::fill (tr ("lead-in %s"), { DurationText::minutesAndSeconds (s.durations.leadInTotal()) }));
    parts.add (s.openEnded ? tr ("open-ended") : DurationText::span (s.durations.meditationTotal()));

    const auto at = BellSettings::formatMoments (b.intervalTimes);

    if (b.intervalEverySeconds > 0)
        parts.add (at.isEmpty() ? Texts::fill (tr ("bells every %s"), { DurationText::span (b.intervalEverySeconds) })
                                : Texts::fill (tr ("bells every %1$s and at %2$s"), { DurationText::span (b.intervalEverySeconds), at }));
    else if (at.isNotEmpty())
        parts.add (Texts::fill (tr ("bells at %s"), { at }));

    // More than one strike only: English never shows the first form.
    const auto strikes = [&parts] (int n, const juce::String& format) { if (n > 1) parts.add (Texts::fill (format, { juce::String (n) })); };
    strikes (b.startStrikes, trPlural ("start %d strike", "start %d strikes", (unsigned long) b.startStrikes));
    strikes (b.intervalStrikes, trPlural ("interval %d strike", "interval %d strikes", (unsigned long) b.intervalStrikes));
    strikes (b.endStrikes, trPlural ("end %d strike", "end %d strikes", (unsigned long) b.endStrikes));

    // TRANSLATORS: a bell's volume in percent: "start volume 80%"; write "80 %" where the language does.
    const std::pair<juce::String, int> volumes[] { { tr ("start volume %d%%"), b.startVolume }, { tr ("interval volume %d%%"), b.intervalVolume },
                                                   { tr ("end volume %d%%"), b.endVolume } };

    for (const auto& [format, volume] : volumes)
        if (volume != BellSettings::startVolume.defaultValue)
            parts.add (Texts::fill (format, { juce::String (volume) }));

    if (b.intervalFile.isNotEmpty())
        parts.add (Texts::fill (tr ("interval sound %s"), { juce::File (b.intervalFile).getFileName() }));

    return parts.joinIntoString (juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 ")));
}

juce::String SavedSittings::suggestedName (const Plan& s)
{
    const auto name = s.openEnded ? tr ("open-ended") : DurationText::span (s.durations.meditationTotal());

    // TRANSLATORS: the name offered for a new saved sitting: "25 min, bells every 5" (minutes) or "25 min, bells at 5, 12:30".
    if (s.bells.intervalEverySeconds > 0)
        return Texts::fill (tr ("%1$s, bells every %2$s"), { name, DurationText::typed (s.bells.intervalEverySeconds) });

    if (! s.bells.intervalTimes.empty())
        return Texts::fill (tr ("%1$s, bells at %2$s"), { name, BellSettings::formatMoments (s.bells.intervalTimes) });

    return name;
}

juce::String SavedSittings::whyNotAName (const juce::String& name, const juce::StringArray& names, int except)
{
    if (name.trim().isEmpty())
        return tr ("A sitting needs a name.");

    for (int i = 0; i < names.size(); ++i)
        if (i != except && names[i] == name.trim())
            return Texts::fill (tr ("There is already a sitting called \"%s\"."), { name.trim() });

    return {};
}
