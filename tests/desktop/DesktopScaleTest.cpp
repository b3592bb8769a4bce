/*
 * Checks the four pure functions that turn desktop settings into one scale factor, with no display
 * or daemon needed. Most tests are tables of input and expected result, so a new desktop or
 * spelling is a new row. The test of the binary property instead builds its input with a small
 * writer, whose calls must follow the property's layout: header first, then as many settings as
 * the header announces. The same bytes are then cut short or altered to check where reading stops.
 */
#include <gtest/gtest.h>
#include "desktop/DesktopScale.h"

#include <vector>

// Each desktop's way of saying how large things should be, as its settings daemon or session
// writes it, and what Kalmora makes of it.
TEST (DesktopScale, EachDesktopsWayGivesItsScale)
{
    constexpr int k = 1024;  // XSETTINGS keeps dots per inch in 1024ths

    struct Case
    {
        const char* desktop;
        // In order: the XSETTINGS integers, the resource database's dots per inch if it has any,
        // and the monitor's own dots per inch.
        DesktopScale::Settings settings;
        DesktopScale::Environment environment;
        double scale;
    };

    // A resolution counts against 96 dots per inch, so 144 gives 1.5. GNOME's 200 % already
    // doubles Xft/DPI: 120 unscaled times 2 and 240 / 96 both give 2.5, and the factor must not be
    // applied twice. QT_SCALE_FACTOR multiplies (144 / 96 * 1.5 = 2.25), while
    // QT_SCREEN_SCALE_FACTORS replaces KDE's 1.5 with the 1.75 of its first screen. The absurd
    // 2000 / 96, over 20, is held at the largest scale.
    const std::vector<Case> cases {
        { "nothing set, an ordinary monitor", { {}, {}, 100.0 }, {}, 1.0 },
        { "nothing set, a 4K monitor at 192 dpi", { {}, {}, 192.0 }, {}, 2.0 },
        { "GNOME at 200 %", { { { "Gdk/WindowScalingFactor", 2 }, { "Gdk/UnscaledDPI", 96 * k }, { "Xft/DPI", 192 * k } }, {}, 96.0 }, {}, 2.0 },
        { "GNOME at 200 % with large text", { { { "Gdk/WindowScalingFactor", 2 }, { "Gdk/UnscaledDPI", 120 * k }, { "Xft/DPI", 240 * k } }, {}, 96.0 }, {}, 2.5 },
        { "GNOME, large text, no unscaled DPI", { { { "Gdk/WindowScalingFactor", 2 }, { "Xft/DPI", 240 * k } }, {}, 96.0 }, {}, 2.5 },
        { "Xfce at 144 dpi", { { { "Xft/DPI", 144 * k } }, {}, 96.0 }, {}, 1.5 },
        { "Xfce at 96 dpi on a 192 dpi monitor", { { { "Xft/DPI", 96 * k } }, {}, 192.0 }, {}, 1.0 },
        { "KDE at 125 %", { {}, 120.0, 96.0 }, {}, 1.25 },
        { "KDE at 175 %", { {}, 168.0, 96.0 }, {}, 1.75 },
        { "KDE at 300 %", { {}, 288.0, 96.0 }, {}, 3.0 },
        { "XSETTINGS before the resource database", { { { "Xft/DPI", 144 * k } }, 192.0, 96.0 }, {}, 1.5 },
        { "GDK_SCALE replaces the window scaling", { { { "Gdk/WindowScalingFactor", 2 }, { "Gdk/UnscaledDPI", 96 * k } }, {}, 96.0 }, { { "GDK_SCALE", "1" } }, 1.0 },
        { "GDK_SCALE is whole", { {}, {}, 96.0 }, { { "GDK_SCALE", "2.5" } }, 2.0 },
        { "GDK_DPI_SCALE scales the text", { { { "Xft/DPI", 96 * k } }, {}, 96.0 }, { { "GDK_SCALE", "2" }, { "GDK_DPI_SCALE", "1.25" } }, 2.5 },
        { "QT_SCALE_FACTOR on top of KDE's", { {}, 144.0, 96.0 }, { { "QT_SCALE_FACTOR", "1.5" } }, 2.25 },
        { "QT_SCREEN_SCALE_FACTORS by name", { {}, 144.0, 96.0 }, { { "QT_SCREEN_SCALE_FACTORS", "eDP-1=1.75;HDMI-1=1" } }, 1.75 },
        { "QT_SCREEN_SCALE_FACTORS in order", { {}, {}, 96.0 }, { { "QT_SCREEN_SCALE_FACTORS", "2;1" } }, 2.0 },
        { "KALMORA_SCALE over everything", { { { "Gdk/WindowScalingFactor", 2 } }, 192.0, 96.0 }, { { "KALMORA_SCALE", "125%" }, { "QT_SCALE_FACTOR", "2" } }, 1.25 },
        { "a KALMORA_SCALE that is no factor", { { { "Xft/DPI", 144 * k } }, {}, 96.0 }, { { "KALMORA_SCALE", "big" } }, 1.5 },
        { "an absurd resolution", { { { "Xft/DPI", 2000 * k } }, {}, 96.0 }, {}, DesktopScale::largest },
        { "a zero scaling factor is none", { { { "Gdk/WindowScalingFactor", 0 }, { "Xft/DPI", 120 * k } }, {}, 96.0 }, {}, 1.25 },
    };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (DesktopScale::scaleOf (c.settings, c.environment), c.scale) << c.desktop;
}

TEST (DesktopScale, FactorsAsPeopleWriteThem)
{
    // The ends of the range, 0.5 and 8, are accepted; 0.4 and 9 give no factor instead of being
    // clamped. An empty optional stands for text that is refused, as with a decimal comma or an
    // exponent.
    const std::vector<std::pair<const char*, std::optional<double>>> cases {
        { "1.5", 1.5 }, { " 2 ", 2.0 }, { "150%", 1.5 }, { "125 %", 1.25 }, { "0.5", 0.5 }, { "8", 8.0 },
        { "", {} }, { "0", {} }, { "0.4", {} }, { "9", {} }, { "-1.5", {} }, { "1,5", {} }, { "1.5.1", {} },
        { "%", {} }, { "1e1", {} }, { "nan", {} }, { "2x", {} },
    };

    for (const auto& [text, factor] : cases)
        EXPECT_EQ (DesktopScale::factorOf (text), factor) << '"' << text << '"';
}

namespace
{
    // An _XSETTINGS_SETTINGS property as a daemon writes it, in either byte order.
    struct XSettingsWriter
    {
        explicit XSettingsWriter (bool bigEndian) : big (bigEndian) {}

        void card (uint32_t value, int width)
        {
            // Takes the lowest byte first, or the highest when big-endian: 7 in two bytes is 07 00
            // or 00 07.
            for (int i = 0; i < width; ++i)
                bytes.push_back ((uint8_t) (value >> (8 * (big ? width - 1 - i : i))));
        }

        // Pads by the length of the whole buffer, which works for each string because the header
        // is 12 bytes and every complete setting ends on a multiple of four.
        void pad() { while (bytes.size() % 4 != 0) bytes.push_back (0); }

        // Replaces whatever was written before, so it must come first. The count is not checked
        // against the settings that follow.
        void header (uint32_t count)
        {
            bytes = { (uint8_t) (big ? 1 : 0), 0, 0, 0 };
            card (7, 4);
            card (count, 4);
        }

        // Writes only what precedes a setting's value: type, name length, padded name and a
        // serial. The caller adds the value in the form its type needs.
        void name (uint8_t type, const std::string& text)
        {
            bytes.push_back (type);
            bytes.push_back (0);
            card ((uint32_t) text.size(), 2);
            bytes.insert (bytes.end(), text.begin(), text.end());
            pad();
            card (3, 4);
        }

        void integer (const std::string& text, int32_t value) { name (0, text); card ((uint32_t) value, 4); }
        void string (const std::string& text, const std::string& value)
        {
            name (1, text);
            card ((uint32_t) value.size(), 4);
            bytes.insert (bytes.end(), value.begin(), value.end());
            pad();
        }
        void colour (const std::string& text) { name (2, text); card (0xffff, 2); card (0, 2); card (0, 2); card (0xffff, 2); }

        bool big;
        std::vector<uint8_t> bytes;
    };
}

TEST (DesktopScale, XSettingsPropertyReadInBothByteOrdersAndWhenCutShort)
{
    for (const auto big : { false, true })
    {
        SCOPED_TRACE (big ? "big-endian" : "little-endian");
        XSettingsWriter writer (big);
        writer.header (5);
        writer.string ("Net/ThemeName", "Adwaita");  // a string of odd length before the integers
        writer.integer ("Gdk/WindowScalingFactor", 2);
        writer.colour ("Gtk/Colour");
        writer.integer ("Xft/DPI", 147456);
        writer.integer ("Net/CursorBlinkTime", -1);

        const auto settings = DesktopScale::integerSettingsOf (writer.bytes.data(), writer.bytes.size());
        // Only integers are expected, yet the string and the colour must be stepped over by their
        // exact lengths, or the integers after them would be misread.
        const std::map<juce::String, int> expected { { "Gdk/WindowScalingFactor", 2 }, { "Xft/DPI", 147456 }, { "Net/CursorBlinkTime", -1 } };
        EXPECT_EQ (settings, expected);

        // Cut anywhere, it gives the settings wholly before the cut and reads nothing past it.
        for (size_t size = 0; size < writer.bytes.size(); ++size)
        {
            // An exact-size copy, so a read past the cut leaves the vector's own storage, where a
            // memory checker can notice it.
            const std::vector<uint8_t> cut (writer.bytes.begin(), writer.bytes.begin() + (long) size);
            // A name that is not expected makes at() throw, which also fails the test.
            for (const auto& [name, value] : DesktopScale::integerSettingsOf (cut.data(), cut.size()))
                EXPECT_EQ (expected.at (name), value) << "cut at " << size;
        }

        // A count larger than what follows, or a type nobody knows, ends the reading.
        auto lying = writer.bytes;
        // The count fills bytes 8 to 11, so its lowest byte is at 8, or at 11 when big-endian: 5
        // becomes 200.
        lying[big ? 11 : 8] = 200;
        EXPECT_EQ (DesktopScale::integerSettingsOf (lying.data(), lying.size()), expected);

        XSettingsWriter unknown (big);
        unknown.header (2);
        unknown.integer ("Xft/DPI", 98304);
        // No value follows this name, and a reader cannot tell the length of an unknown type, so
        // the integer after it must not be reported.
        unknown.name (9, "Odd/Thing");
        unknown.integer ("Gdk/WindowScalingFactor", 3);
        const std::map<juce::String, int> beforeUnknown { { "Xft/DPI", 98304 } };
        EXPECT_EQ (DesktopScale::integerSettingsOf (unknown.bytes.data(), unknown.bytes.size()), beforeUnknown);
    }
}

TEST (DesktopScale, ResourceDatabaseNumber)
{
    // The name must match in full at the start of a line: a commented line, a longer name and a
    // wildcard all give nothing.
    const std::vector<std::pair<const char*, std::optional<double>>> cases {
        { "Xft.dpi:\t144\n", 144.0 },
        { "Xcursor.size:\t24\nXft.antialias:\t1\nXft.dpi:\t120\nXft.hinting:\t1\n", 120.0 },
        { "Xft.dpi: 96\nXft.dpi:\t192\n", 192.0 },           // xrdb -merge keeps the last
        { "! Xft.dpi: 144\nXft.dpix:\t200\n", {} },
        { "*dpi:\t144\n", {} },
        { "Xft.dpi:\tlarge\n", {} },
        { "", {} },
    };

    for (const auto& [resources, number] : cases)
        EXPECT_EQ (DesktopScale::resourceNumber (resources, "Xft.dpi"), number) << resources;
}
