// Writes the application icon as PNG files, one for each shipped size:
//   kalmora_make_icons <folder>
#include "desktop/AppIcon.h"

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::File folder (argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                      : juce::File::getCurrentWorkingDirectory());

    for (auto size : AppIcon::sizes)
    {
        const auto file = folder.getChildFile ("kalmora-" + juce::String (size) + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;

        if (! out.openedOk() || ! png.writeImageToStream (AppIcon::create (size), out))
            return 1;
    }

    return 0;
}
