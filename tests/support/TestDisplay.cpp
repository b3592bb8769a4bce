// The X headers, for the program's own connection to the display.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "support/TestDisplay.h"
#include "support/MessageLoop.h"

juce::String TestDisplay::run (const juce::StringArray& command, int timeoutMs)
{
    // Output is read to its end, so the bound is the command's own: a --sync that never
    // comes back is killed rather than waited for until ctest's limit.
    juce::StringArray bounded { "timeout", "-s", "KILL", juce::String ((timeoutMs + 999) / 1000) };
    bounded.addArray (command);
    juce::ChildProcess process;

    if (! process.start (bounded, juce::ChildProcess::wantStdOut))
        return {};

    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (1000);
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

bool TestDisplay::waitUntilDrawn (juce::Component& component, int timeoutMs)
{
    auto* peer = component.getPeer();

    if (peer == nullptr)
        return false;

    auto* x = juce::XWindowSystem::getInstance();
    const auto window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();

    // Whatever was posted (a repaint asked for from a message) is asked for first.
    MessageLoop::run (10);

    // A shared-memory paint is the server's until its completion event comes back; only then
    // does the peer draw what waits. Done when nothing is left to draw and none is pending.
    const auto drawn = MessageLoop::runUntil ([&]
    {
        if (x->getNumPaintsPendingForWindow (window) > 0)
            return false;

        peer->performAnyPendingRepaintsNow();
        return x->getNumPaintsPendingForWindow (window) == 0;
    }, timeoutMs);

    // Without shared memory the image goes in a plain request: a round trip sees it done.
    juce::XWindowSystemUtilities::ScopedXLock lock;
    juce::X11Symbols::getInstance()->xSync (x->getDisplay(), False);
    return drawn;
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

void TestDisplay::keepScreenshot (const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("KALMORA_TEST_SCREENSHOTS", {});

    if (folder.isEmpty())
        return;

    const auto file = juce::File (folder).getChildFile (name + ".png");
    file.deleteFile();

    if (auto stream = file.createOutputStream())
        juce::PNGImageFormat().writeImageToStream (screenshot(), *stream);
}
