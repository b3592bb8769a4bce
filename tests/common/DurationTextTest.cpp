/*
 * Pins down DurationText's two conversions: parse takes leading blanks and one sign, stops at the
 * first character that does not fit and holds at the int limits, while format gives whole doubles
 * without a decimal point.
 */
#include <gtest/gtest.h>
#include "common/DurationText.h"

TEST (DurationText, ReadsLikeTheCLibraryIntegerConversion)
{
    const std::pair<const char*, int> cases[] = {
        { "20", 20 },        { "0", 0 },            { "75", 75 },
        { "-3", -3 },        { "+7", 7 },           { "12.7", 12 },
        { "abc", 0 },        { "", 0 },             { "  \t42", 42 },
        { "9m", 9 },         { "- 5", 0 },          { "--5", 0 },
        { "99999999999", std::numeric_limits<int>::max() },
        { "-99999999999", std::numeric_limits<int>::min() },
    };

    // Quotes in the failure message keep an empty or blank-led text visible.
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
