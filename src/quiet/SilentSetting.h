#pragma once

#include <juce_core/juce_core.h>
#include <optional>

// A do-not-disturb kept as a setting (the desktop's, or the server's own), which the person
// and the desktop change too. Each way says in a note, written before it is changed, what puts
// it back: its name, and whether the setting was there at all (one that was not is taken away
// again rather than set back).
class SilentSetting
{
public:
    explicit SilentSetting (juce::String noteName) : name (std::move (noteName)) {}
    virtual ~SilentSetting() = default;

    // Whether notifications are silenced now; nothing when the setting cannot be read.
    virtual std::optional<bool> isSilent() = 0;

    // True once the change is stored.
    virtual bool setSilent (bool) = 0;

    // "xfce", or "xfce unset" when it was never set.
    juce::String noteText() const   { return existed ? name : name + " unset"; }

    // A note left by a start that could not put this way back: false when it is another way's.
    bool recall (const juce::String& noted)
    {
        const auto words = juce::StringArray::fromTokens (noted.trim(), " ", {});

        if (words.isEmpty() || words[0] != name)
            return false;

        readExistence (words[1] != "unset");
        return true;
    }

protected:
    // From the first read, before anything of ours is set.
    void readExistence (bool there)
    {
        if (! existenceKnown)
            existed = there;

        existenceKnown = true;
    }

    bool existed = true;

private:
    const juce::String name;
    bool existenceKnown = false;
};
