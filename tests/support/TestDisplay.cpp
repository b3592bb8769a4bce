#include "support/TestDisplay.h"

juce::String TestDisplay::run (const juce::StringArray& command, int timeoutMs)
{
    juce::ChildProcess process;

    if (! process.start (command, juce::ChildProcess::wantStdOut))
        return {};

    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (timeoutMs);
    return output;
}

juce::Rectangle<int> TestDisplay::geometry (unsigned long window)
{
    const auto lines = juce::StringArray::fromLines (run ({ "xdotool", "getwindowgeometry", "--shell", juce::String (window) }));
    juce::StringPairArray values;

    for (auto& line : lines)
        values.set (line.upToFirstOccurrenceOf ("=", false, false), line.fromFirstOccurrenceOf ("=", false, false));

    return { values["X"].getIntValue(), values["Y"].getIntValue(), values["WIDTH"].getIntValue(), values["HEIGHT"].getIntValue() };
}

juce::String TestDisplay::title (unsigned long window)
{
    return run ({ "xdotool", "getwindowname", juce::String (window) }).trimEnd();
}

void TestDisplay::click (int x, int y)
{
    // Without --sync: it waits forever when the pointer is already there. The move and the
    // click go out in order on one connection anyway.
    run ({ "xdotool", "mousemove", juce::String (x), juce::String (y), "click", "1" });
}

void TestDisplay::movePointerAway()
{
    // Without --sync, as for clicks: it would wait for ever when the pointer is already there.
    run ({ "xdotool", "mousemove", "0", "0" });
    juce::Thread::sleep (300);
}

void TestDisplay::focus (unsigned long window)
{
    run ({ "xdotool", "windowfocus", "--sync", juce::String (window) });
}

void TestDisplay::keys (const juce::String& keysyms)
{
    juce::StringArray command { "xdotool", "key", "--delay", "50" };
    command.addTokens (keysyms, " ", {});
    run (command);
}

void TestDisplay::type (const juce::String& text)
{
    run ({ "xdotool", "type", "--delay", "50", text });
}

void TestDisplay::requestClose (unsigned long window)
{
    run ({ KALMORA_XCLIENT_PATH, "close", juce::String (window) });
}

juce::Image TestDisplay::screenshot()
{
    const auto file = juce::File::createTempFile (".png");
    run ({ "import", "-window", "root", file.getFullPathName() });
    auto image = juce::ImageFileFormat::loadFrom (file);
    file.deleteFile();
    return image;
}

juce::Image TestDisplay::screenshot (juce::Rectangle<int> area)
{
    const auto screen = screenshot();
    return screen.isValid() ? screen.getClippedImage (area).createCopy() : juce::Image();
}
