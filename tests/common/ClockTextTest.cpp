// The reminder's time of day on each locale's clock: written to the minute, read back, and in C
// exactly the 24-hour "07:30" the settings file keeps.
#include <gtest/gtest.h>
#include "common/ClockText.h"
#include "journal/TimeLocales.h"

TEST (ClockText, TheSecondsLeaveTheFormatWithTheirSeparatorOrUnit)
{
    const std::pair<const char*, const char*> cases[] = {
        { "%H:%M:%S", "%H:%M" },        { "%I:%M:%S %p", "%I:%M %p" },    { "%H時%M分%S秒", "%H時%M分" },
        { "%H.%M.%S", "%H.%M" },        { "%p %I시 %M분 %S초", "%p %I시 %M분" }, { "%H:%M", "%H:%M" },
        { "%S", "" },
    };

    for (const auto& [format, minutes] : cases)
        EXPECT_EQ (ClockText::withoutSeconds (juce::String::fromUTF8 (format)), juce::String::fromUTF8 (minutes)) << format;
}

TEST (ClockText, WritesAndReadsTheLocalesClock)
{
    struct Case { const char* locale; int minute; const char* written; };

    TimeLocales locales ({ "en_US.UTF-8", "de_DE.UTF-8", "ja_JP.UTF-8" });
    const Case cases[] = {
        { "C", 7 * 60 + 30, "07:30" },             { "C", 23 * 60 + 5, "23:05" },
        { "de_DE.UTF-8", 19 * 60 + 30, "19:30" },
        { "en_US.UTF-8", 7 * 60 + 30, "07:30 AM" }, { "en_US.UTF-8", 19 * 60 + 30, "07:30 PM" }, { "en_US.UTF-8", 0, "12:00 AM" },
        { "ja_JP.UTF-8", 19 * 60 + 30, "19時30分" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.locale);
        ASSERT_FALSE (locales.failed.contains (c.locale));
        EXPECT_EQ (ClockText::write (c.minute, c.locale), juce::String::fromUTF8 (c.written));
        EXPECT_EQ (ClockText::read (juce::String::fromUTF8 (c.written), c.locale), c.minute);
    }

    // Typed as people type it; and what is not a time at all.
    EXPECT_EQ (ClockText::read ("7:30 pm", "en_US.UTF-8"), 19 * 60 + 30);
    EXPECT_EQ (ClockText::read ("07:30 PM and more", "en_US.UTF-8"), std::nullopt);
    EXPECT_EQ (ClockText::read ("", "en_US.UTF-8"), std::nullopt);
    EXPECT_EQ (ClockText::formatOf ("C"), "%H:%M");
    EXPECT_EQ (ClockText::formatOf ("xx_XX.UTF-8"), "%H:%M") << "a locale the machine lacks";
}
