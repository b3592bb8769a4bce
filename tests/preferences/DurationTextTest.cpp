/*
 * Checks how text becomes a whole number and back, and which settings documents are accepted for
 * reading. The number tests are plain tables of input and result. The document test first saves a
 * real settings file and has it recognised, then judges bare strings by shape alone.
 */
#include <gtest/gtest.h>
#include "preferences/DurationText.h"
#include "preferences/SettingsFile.h"

TEST (DurationText, ReadsLikeTheCLibraryIntegerConversion)
{
    // Parsing stops at the first character that doesn't fit, so "12.7" gives 12 and "9m" gives 9.
    // A sign counts only directly before a digit, hence 0 for "- 5". Values too large for an int
    // stop at its limits.
    const std::pair<const char*, int> cases[] = {
        { "20", 20 },        { "0", 0 },            { "75", 75 },
        { "-3", -3 },        { "+7", 7 },           { "12.7", 12 },
        { "abc", 0 },        { "", 0 },             { "  \t42", 42 },
        { "9m", 9 },         { "- 5", 0 },          { "--5", 0 },
        { "99999999999", std::numeric_limits<int>::max() },
        { "-99999999999", std::numeric_limits<int>::min() },
    };

    for (const auto& [text, value] : cases)
        EXPECT_EQ (DurationText::parse (text), value) << '"' << text << '"';
}

TEST (DurationText, WritesPlainWholeNumbers)
{
    EXPECT_EQ (DurationText::format (20.0), "20");
    EXPECT_EQ (DurationText::format (0.0), "0");
    EXPECT_EQ (DurationText::format (59.0), "59");
    EXPECT_EQ (DurationText::format (24.0), "24");
}

// Only documents shaped as the settings object writes them reach JUCE's XML parser, which
// loops forever or reads past its buffer on some others.
TEST (SettingsFile, OnlyTheShapeItWritesIsRead)
{
    juce::PropertiesFile written (juce::File::createTempFile (".settings"), SettingsFile::options());
    written.setValue ("minutesSlider", "20");
    // The quotes, angle brackets and ampersand have to be escaped on saving, so the check must
    // accept its own escaped output while refusing a raw "<" in a value below.
    written.setValue ("audioFile", "/home/a \"quoted\" <name> & more.aif");
    ASSERT_TRUE (written.save());
    EXPECT_TRUE (SettingsFile::isSettingsDocument (written.getFile()));
    written.getFile().deleteFile();

    const std::pair<const char*, bool> cases[] = {
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES/>\n", true },
        { "<PROPERTIES>\n  <VALUE name='hoursSlider' val='2'/>\n</PROPERTIES>", true },
        { "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"a\" val=\"1\"/><?xml version=\"1.0\"?></PROPERTIES>", false },
        { "<?xml version=\"1.0\" enc<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <Vodiion=\"1.0\" enc<?xml ?>", false },
        { "<PROPERTIES><!-- a note --><VALUE name=\"a\" val=\"1\"/></PROPERTIES>", false },
        { "<SETTINGS><VALUE name=\"a\" val=\"1\"/></SETTINGS>", false },
        { "<PROPERTIES><VALUE name=\"a\" val=\"1\"/></PROPERTIES> trailing", false },
        { "<PROPERTIES><VALUE name=\"a\" val=\"<b>\"/></PROPERTIES>", false },
        { "<PROPERTIES><VALUE name=\"a\" val=\"1\"></VALUE></PROPERTIES>", false },
        { "<?xml version=\"1.0\"", false },
        { "", false },
    };

    for (const auto& [text, readable] : cases)
        EXPECT_EQ (SettingsFile::hasSettingsShape (text), readable) << text;
}
