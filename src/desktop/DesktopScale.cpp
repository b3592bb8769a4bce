/*
 * Works out one scale factor from environment variables, XSETTINGS integers, the X resource
 * database and the monitor's resolution. The parsers turn raw text and bytes into numbers and
 * treat what they cannot read as not set, so scaleOf() falls through to the next source instead of
 * failing. scaleOf() takes the program's own variable first, then the first screen's factor, then
 * what desktopFactor() combines. The functions keep no state: the caller fills Settings and
 * Environment and passes them in.
 */
#include "desktop/DesktopScale.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace DesktopScale
{
    namespace
    {
        constexpr double standardDpi = 96.0;

        // A value factorOf() refuses, such as "abc" or "20", counts as if the variable were not
        // set.
        std::optional<double> variable (const Environment& environment, const char* name)
        {
            const auto found = environment.find (name);
            return found != environment.end() ? factorOf (found->second) : std::nullopt;
        }

        // Zero and negative values count as not set, which also keeps the division by the window
        // factor in desktopFactor() from dividing by zero.
        std::optional<int> setting (const Settings& settings, const char* name)
        {
            const auto found = settings.xsettings.find (name);
            return found != settings.xsettings.end() && found->second > 0 ? std::optional<int> (found->second)
                                                                           : std::nullopt;
        }

        // "1.5", "eDP-1=1.5;HDMI-1=1": one factor per screen, by name or in order. Kalmora's
        // windows open on the first.
        std::optional<double> firstScreenFactor (const Environment& environment)
        {
            const auto found = environment.find ("QT_SCREEN_SCALE_FACTORS");

            if (found == environment.end())
                return {};

            // From "eDP-1=1.5;HDMI-1=1" this keeps "eDP-1=1.5", then "1.5". A list without names,
            // "1.5;1", gives "1.5" at once.
            const auto first = found->second.upToFirstOccurrenceOf (";", false, false);
            return factorOf (first.containsChar ('=') ? first.fromLastOccurrenceOf ("=", false, false) : first);
        }

        double desktopFactor (const Settings& settings, const Environment& environment)
        {
            // GDK_SCALE goes before the setting even when it is smaller: 1.5 is floored to 1, and
            // 0.5 would be 0 but is raised to 1.
            const auto gdkScale = variable (environment, "GDK_SCALE");
            const auto windowScaling = setting (settings, "Gdk/WindowScalingFactor");

            // GTK takes only whole factors from both.
            const auto whole = gdkScale.has_value() ? std::max (1.0, std::floor (*gdkScale))
                                                    : (double) windowScaling.value_or (1);

            std::optional<double> textScale;

            // Both settings count in 1024ths of a dpi. With a window factor of 2 and an Xft/DPI of
            // 196608, the dpi is 192, twice the standard; over the window factor that is a text
            // scale of 1, and the result is 2 rather than 4.
            if (const auto unscaled = setting (settings, "Gdk/UnscaledDPI"))
                textScale = *unscaled / 1024.0 / standardDpi;
            else if (const auto xft = setting (settings, "Xft/DPI"))
                textScale = *xft / 1024.0 / standardDpi / windowScaling.value_or (1);  // GNOME counts the whole factor in
            else if (settings.resourceDpi.has_value() && *settings.resourceDpi > 0)
                textScale = *settings.resourceDpi / standardDpi;

            // The monitor's resolution is a last resort and gives whole factors only: 120 dpi is
            // 1.25 and becomes 1, 160 dpi is 1.67 and becomes 2, and a low resolution never
            // shrinks below 1.
            if (! gdkScale.has_value() && ! windowScaling.has_value() && ! textScale.has_value())
                return std::max (1.0, std::round (settings.monitorDpi / standardDpi));

            return whole * textScale.value_or (1.0) * variable (environment, "GDK_DPI_SCALE").value_or (1.0);
        }
    }

    Environment environmentOfProcess()
    {
        Environment environment;

        // Variables set to nothing are left out, so finding a name in the map means it has text.
        for (auto* name : { "KALMORA_SCALE", "QT_SCREEN_SCALE_FACTORS", "QT_SCALE_FACTOR", "GDK_SCALE", "GDK_DPI_SCALE" })
            if (const auto* value = std::getenv (name); value != nullptr && *value != 0)
                environment[name] = juce::String::fromUTF8 (value);

        return environment;
    }

    double scaleOf (const Settings& settings, const Environment& environment)
    {
        // Returned before QT_SCALE_FACTOR is looked at, and without a clamp, as factorOf() already
        // keeps it in range.
        if (const auto own = variable (environment, "KALMORA_SCALE"))
            return *own;

        const auto desktop = firstScreenFactor (environment).value_or (desktopFactor (settings, environment));
        // Each factor is in range by itself but their product need not be: 4 times 4 is held to 8.
        return juce::jlimit (smallest, largest, desktop * variable (environment, "QT_SCALE_FACTOR").value_or (1.0));
    }

    std::optional<double> factorOf (const juce::String& text)
    {
        auto number = text.trim();
        const auto percent = number.endsWithChar ('%');

        if (percent)
            number = number.dropLastCharacters (1).trimEnd();

        // Refuses signs, exponents and decimal commas, so "-1", "1e3" and "1,5" give nothing. A
        // lone "." gets through here, reads as 0 and fails the range below.
        if (number.isEmpty() || ! number.containsOnly ("0123456789.") || number.indexOfChar ('.') != number.lastIndexOfChar ('.'))
            return {};

        // "150%" becomes 150 / 100 = 1.5. The range is checked after the division, so "2%" is
        // refused as 0.02.
        const auto factor = number.getDoubleValue() / (percent ? 100.0 : 1.0);

        if (! (factor >= smallest && factor <= largest))
            return {};

        return factor;
    }

    std::map<juce::String, int> integerSettingsOf (const void* data, size_t size)
    {
        // The XSETTINGS format: a byte order, a serial, a count, then each setting as a type,
        // a name padded to four bytes, a serial and a value.
        std::map<juce::String, int> settings;
        const auto* bytes = static_cast<const uint8_t*> (data);

        // Twelve bytes are the header alone; the count is read from its last four.
        if (bytes == nullptr || size < 12)
            return settings;

        const auto bigEndian = bytes[0] == 1;

        // Puts a number together byte by byte, so neither the machine's byte order nor alignment
        // matters: 60 00 00 00 in hex reads as 96 when little-endian. It checks no bounds; callers
        // make sure the bytes are there first.
        const auto card = [&] (size_t at, size_t width) -> uint32_t
        {
            uint32_t value = 0;

            for (size_t i = 0; i < width; ++i)
                value |= (uint32_t) bytes[at + i] << (8 * (bigEndian ? width - 1 - i : i));

            return value;
        };

        // Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8.
        const auto padded = [] (size_t n) { return (n + 3) & ~(size_t) 3; };
        const auto count = card (8, 4);
        size_t at = 12;

        // The count comes from the data, so the length checks are what really ends the loop. Each
        // one keeps the position at or below size before the next subtracts it; these are
        // unsigned, and a position past the end would wrap to a huge remainder.
        for (uint32_t i = 0; i < count; ++i)
        {
            if (size - at < 4)
                break;

            const auto type = bytes[at];
            const auto nameLength = (size_t) card (at + 2, 2);
            const auto nameAt = at + 4;

            if (size - nameAt < padded (nameLength) + 4)
                break;

            const juce::String name (juce::CharPointer_UTF8 (reinterpret_cast<const char*> (bytes + nameAt)),
                                     juce::CharPointer_UTF8 (reinterpret_cast<const char*> (bytes + nameAt + nameLength)));
            const auto valueAt = nameAt + padded (nameLength) + 4;  // past the setting's serial
            size_t valueLength = 0;

            // An integer takes 4 bytes, a string its length and padded text, a colour 8. After an
            // unknown type the next setting cannot be found, so reading stops with what was
            // gathered. A string cut off before its length is given 4, which the check below then
            // refuses.
            if (type == 0)
                valueLength = 4;
            else if (type == 1)
                valueLength = size - valueAt >= 4 ? 4 + padded (card (valueAt, 4)) : 4;
            else if (type == 2)
                valueLength = 8;
            else
                break;

            if (size - valueAt < valueLength)
                break;

            if (type == 0)
                settings[name] = (int) (int32_t) card (valueAt, 4);

            at = valueAt + valueLength;
        }

        return settings;
    }

    // The key must match exactly, so a wildcard such as "*dpi" is not taken for "Xft.dpi". A later
    // line replaces an earlier one, unless its value is not a plain number.
    std::optional<double> resourceNumber (const juce::String& resources, const juce::String& name)
    {
        std::optional<double> number;

        for (const auto& line : juce::StringArray::fromLines (resources))
        {
            const auto key = line.upToFirstOccurrenceOf (":", false, false).trim();

            // Without a colon the key is the whole line, so a bare "Xft.dpi" would match; hence
            // the second test.
            if (key == name && line.containsChar (':'))
            {
                const auto value = line.fromFirstOccurrenceOf (":", false, false).trim();

                if (value.isNotEmpty() && value.containsOnly ("0123456789."))
                    number = value.getDoubleValue();
            }
        }

        return number;
    }
}
