#include <gtest/gtest.h>
#include "desktop/AppIcon.h"

// The shipped icon files are what the drawing code makes, in every size.
TEST (AppIcon, ShippedFilesMatchTheDrawing)
{
    const auto folder = juce::File (KALMORA_RESOURCES_DIR).getChildFile ("icons");

    for (auto size : AppIcon::sizes)
    {
        SCOPED_TRACE (size);
        const auto shipped = juce::ImageFileFormat::loadFrom (folder.getChildFile ("kalmora-" + juce::String (size) + ".png"));
        const auto drawn = AppIcon::create (size);

        ASSERT_TRUE (shipped.isValid());
        ASSERT_EQ (shipped.getBounds(), drawn.getBounds());

        // Compared premultiplied, as drawn: PNG stores straight alpha, which rounds faint edges,
        // and JUCE 8 rounds a few edge pixels one level further than JUCE 7, which drew them.
        const auto distance = [] (juce::Colour a, juce::Colour b)
        {
            const auto pa = a.getPixelARGB(), pb = b.getPixelARGB();
            return juce::jmax (std::abs (pa.getAlpha() - pb.getAlpha()), std::abs (pa.getRed() - pb.getRed()),
                               std::abs (pa.getGreen() - pb.getGreen()), std::abs (pa.getBlue() - pb.getBlue()));
        };

        int differing = 0;

        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                differing += distance (shipped.getPixelAt (x, y), drawn.getPixelAt (x, y)) > 3;

        EXPECT_EQ (differing, 0);
        EXPECT_EQ (drawn.getPixelAt (0, 0).getAlpha(), 0);                  // round, on transparent corners
        EXPECT_EQ (drawn.getPixelAt (size / 2, size / 2).getAlpha(), 255);
    }
}
