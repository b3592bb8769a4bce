// The real program on screens set to scale the ways desktops set it: an XSETTINGS daemon
// (xsettingsd, as GNOME's and Xfce's settings daemons serve it), the X resource database
// (xrdb, as KDE sets it), the toolkits' variables, a HiDPI monitor, and XWayland under a
// Wayland compositor.
#include <gtest/gtest.h>
#include <csignal>
#include <sys/stat.h>
#include "support/Eventually.h"
#include "support/Fixtures.h"

namespace
{
    // A display of its own, of the size and resolution a case asks for, which this test
    // process and the program use while it lives.
    class ScaledScreen final
    {
    public:
        ScaledScreen (const juce::String& size, int dpi)
            : before (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}))
        {
            // Xvfb writes its display number to stdout once it takes clients.
            if (! xvfb.start ({ "Xvfb", "-displayfd", "1", "-screen", "0", size + "x24", "-dpi", juce::String (dpi),
                                "-noreset", "-nolisten", "tcp" }, juce::ChildProcess::wantStdOut))
                return;

            juce::String number;
            char c = 0;

            while (xvfb.readProcessOutput (&c, 1) == 1 && c != '\n')
                number += c;

            if (number.isEmpty() || ! number.containsOnly ("0123456789"))
                return;

            setenv ("DISPLAY", (":" + number).toRawUTF8(), 1);
            ready = TestDisplay::run ({ KALMORA_XCLIENT_PATH, "intern" }).isEmpty() && TestDisplay::screenshot().isValid();
        }

        ~ScaledScreen()
        {
            xsettingsd.reset();
            xvfb.kill();
            setenv ("DISPLAY", before.toRawUTF8(), 1);
        }

        // The settings daemon, started with these settings or told of new ones.
        void serveXSettings (const juce::String& settings)
        {
            config.replaceWithText (settings + "\n");

            if (xsettingsd == nullptr)
            {
                AppProcess::Options options;
                options.program = "/usr/bin/xsettingsd";
                options.arguments = { "-c", config.getFullPathName() };
                options.workingDirectory = config.getParentDirectory();
                xsettingsd = std::make_unique<AppProcess> (options);
            }
            else
            {
                xsettingsd->kill (SIGHUP);  // it reads its file again
            }
        }

        // The daemon gone, as when a desktop session's settings daemon ends.
        void stopXSettings() { xsettingsd.reset(); }

        static void mergeResources (const juce::String& resources)
        {
            const auto file = juce::File::createTempFile (".Xresources");
            file.replaceWithText (resources);
            TestDisplay::run ({ "xrdb", "-merge", file.getFullPathName() });
            file.deleteFile();
        }

        bool ready = false;

    private:
        juce::String before;
        juce::ChildProcess xvfb;
        std::unique_ptr<AppProcess> xsettingsd;
        juce::TemporaryFile configFile { ".xsettingsd" };
        juce::File config = configFile.getFile();
    };

    // Rows of the window's middle that hold the countdown's grey digits on the ivory panel,
    // from the first to the last: the digits' height. Lines across the whole width (the
    // menu bar's edge, the reset bar) are not text.
    int digitsHeight (const juce::Image& window)
    {
        const auto left = window.getWidth() / 10, right = window.getWidth() * 9 / 10;
        int first = -1, last = -1;

        for (int y = window.getHeight() / 4; y < window.getHeight() * 7 / 8; ++y)
        {
            int grey = 0;

            for (int x = left; x < right; ++x)
            {
                const auto pixel = window.getPixelAt (x, y);
                grey += pixel.getRed() < 0xe8 && std::abs (pixel.getRed() - pixel.getBlue()) < 8;
            }

            if (grey > 0 && grey < (right - left) * 9 / 10)
            {
                first = first < 0 ? y : first;
                last = y;
            }
        }

        return first < 0 ? 0 : last - first + 1;
    }

    // How far two pictures of the same size are apart: the mean difference of their channels.
    double meanDifference (const juce::Image& a, const juce::Image& b)
    {
        double sum = 0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                sum += std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen()) + std::abs (p.getBlue() - q.getBlue());
            }

        return sum / (3.0 * a.getWidth() * a.getHeight());
    }

    // A picture of a window, kept for a person to look at in the folder
    // KALMORA_TEST_SCREENSHOTS names, if it names one.
    void keep (const juce::Image& picture, const juce::String& name)
    {
        const auto folder = juce::SystemStats::getEnvironmentVariable ("KALMORA_TEST_SCREENSHOTS", {});
        const auto file = juce::File (folder).getChildFile (name + ".png");

        if (folder.isNotEmpty() && file.deleteFile())
            if (auto stream = file.createOutputStream())
                juce::PNGImageFormat().writeImageToStream (picture, *stream);
    }

    // Weston, headless, with XWayland for X programs: the display it serves them on sets
    // DISPLAY while it lives.
    class WaylandCompositor final
    {
    public:
        WaylandCompositor()
            : before (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}))
        {
            runtime.createDirectory();
            runtime.setExecutePermission (true);
            chmod (runtime.getFullPathName().toRawUTF8(), 0700);
            const auto log = runtime.getChildFile ("weston.log");

            AppProcess::Options options;
            options.program = "/usr/bin/weston";
            options.arguments = { "--backend=headless-backend.so", "--xwayland", "--socket=kalmora-test",
                                  "--width=2560", "--height=1600", "--idle-time=0", "--log=" + log.getFullPathName() };
            options.environment.set ("XDG_RUNTIME_DIR", runtime.getFullPathName());
            options.unset = { "DISPLAY", "WAYLAND_DISPLAY" };
            options.workingDirectory = runtime;
            weston = std::make_unique<AppProcess> (options);

            juce::String display;
            eventually ([&]
            {
                display = log.loadFileAsString().fromFirstOccurrenceOf ("xserver listening on display ", false, false)
                                                .upToFirstOccurrenceOf ("\n", false, false).trim();
                return display.startsWithChar (':');
            }, 10000);

            if (! display.startsWithChar (':'))
                return;

            setenv ("DISPLAY", display.toRawUTF8(), 1);
            ready = TestDisplay::run ({ KALMORA_XCLIENT_PATH, "intern" }).isEmpty();
        }

        ~WaylandCompositor()
        {
            weston.reset();
            setenv ("DISPLAY", before.toRawUTF8(), 1);
            runtime.deleteRecursively();
        }

        bool ready = false;

    private:
        juce::String before;
        juce::File runtime = juce::File::createTempFile ("wayland");
        std::unique_ptr<AppProcess> weston;
    };

    class ScaledProgram : public RealProgram
    {
    protected:
        // The main window once it has the size it has at this scale, or 0.
        unsigned long showsAt (double scale, int timeoutMs = 10000)
        {
            const auto window = app->waitForWindow ("Kalmora");
            const juce::Rectangle<int> expected (juce::roundToInt (600 * scale), juce::roundToInt (200 * scale));

            if (window == 0 || ! eventually ([&] { return TestDisplay::geometry (window).getWidth() == expected.getWidth(); }, timeoutMs))
                return 0;

            // Drawn at the new size before it is looked at.
            juce::Thread::sleep (300);
            return window;
        }

        // The window as it is, without the mouse's hover light on it. XWayland under a
        // headless Weston has no pointer to move (Debian 12's crashes when asked to).
        static juce::Image capture (unsigned long window, bool movePointer = true)
        {
            // Read from the window itself: XWayland has no picture of its root to read.
            if (movePointer)
                TestDisplay::movePointerAway();

            const auto file = juce::File::createTempFile (".png");
            TestDisplay::run ({ "import", "-window", juce::String (window), file.getFullPathName() });
            auto picture = juce::ImageFileFormat::loadFrom (file);
            file.deleteFile();
            return picture;
        }

        // The size of the start/stop button's tip, shown with the mouse over the window.
        juce::Rectangle<int> tipOver (unsigned long window)
        {
            const auto frame = TestDisplay::geometry (window);
            TestDisplay::run ({ "xdotool", "mousemove", juce::String (frame.getCentreX()), juce::String (frame.getCentreY()) });
            unsigned long tip = 0;
            eventually ([&] { return (tip = app->waitForWindow ("tooltip", 0)) != 0; }, 5000);
            return tip != 0 ? TestDisplay::geometry (tip) : juce::Rectangle<int>();
        }

        // The window as it looks at this scale, brought down to its logical size, against the
        // same window unscaled: the same layout and text, drawn larger.
        void expectLooksLike (const juce::Image& scaled, const juce::Image& unscaled, double scale)
        {
            ASSERT_TRUE (scaled.isValid() && unscaled.isValid());
            EXPECT_NEAR (digitsHeight (scaled), digitsHeight (unscaled) * scale, 2.0 + scale);
            const auto reduced = scaled.rescaled (unscaled.getWidth(), unscaled.getHeight(), juce::Graphics::highResamplingQuality);
            EXPECT_LT (meanDifference (reduced, unscaled), 2.0) << "scale " << scale;
        }
    };
}

// Each way a desktop says its scale, on a screen of its own: the main window keeps its
// 600 by 200 logical pixels, centred, and is drawn at the screen's resolution.
TEST_F (ScaledProgram, FollowsEachDesktopsScale)
{
    struct Case
    {
        const char* desktop;
        const char* screen;
        int dpi;
        const char* xsettings;
        const char* resources;
        juce::StringPairArray environment;
        double scale;
    };

    const auto variable = [] (const char* name, const char* value)
    {
        juce::StringPairArray environment;
        environment.set (name, value);
        return environment;
    };

    const std::vector<Case> cases {
        { "nothing set", "1920x1200", 96, "", "", {}, 1.0 },
        { "GNOME at 200 %", "2560x1600", 96, "Gdk/WindowScalingFactor 2\nGdk/UnscaledDPI 98304\nXft/DPI 196608", "", {}, 2.0 },
        { "large text, Xfce's DPI", "1920x1200", 96, "Xft/DPI 147456", "", {}, 1.5 },
        { "KDE at 125 %", "1920x1200", 96, "", "Xft.dpi: 120\n", {}, 1.25 },
        { "KDE at 150 %", "1920x1200", 96, "", "Xft.dpi: 144\n", {}, 1.5 },
        { "KDE at 200 %", "2560x1600", 96, "", "Xft.dpi: 192\n", {}, 2.0 },
        { "GDK_SCALE", "2560x1600", 96, "", "", variable ("GDK_SCALE", "2"), 2.0 },
        { "QT_SCALE_FACTOR", "1920x1200", 96, "", "", variable ("QT_SCALE_FACTOR", "1.5"), 1.5 },
        { "QT_SCREEN_SCALE_FACTORS", "1920x1200", 96, "", "", variable ("QT_SCREEN_SCALE_FACTORS", "screen=1.75"), 1.75 },
        { "KALMORA_SCALE", "2560x1600", 96, "Xft/DPI 98304", "", variable ("KALMORA_SCALE", "250%"), 2.5 },
        { "a 4K monitor at 192 dpi", "3840x2160", 192, "", "", {}, 2.0 },
    };

    juce::Image unscaled;
    juce::Rectangle<int> unscaledTip;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.desktop);
        ScaledScreen screen (c.screen, c.dpi);
        ASSERT_TRUE (screen.ready);

        if (*c.xsettings != 0)
            screen.serveXSettings (c.xsettings);

        if (*c.resources != 0)
            ScaledScreen::mergeResources (c.resources);

        launch (startOptions ({}, c.environment));
        const auto window = showsAt (c.scale);
        ASSERT_NE (window, 0u) << "not at " << c.scale;

        const auto frame = TestDisplay::geometry (window);
        const auto whole = TestDisplay::screenshot();
        EXPECT_EQ (frame.getHeight(), juce::roundToInt (200 * c.scale));
        EXPECT_NEAR (frame.getCentreX(), whole.getWidth() / 2, 1);
        EXPECT_NEAR (frame.getCentreY(), whole.getHeight() / 2, 1);

        const auto picture = capture (window);
        const auto tip = tipOver (window);
        ASSERT_FALSE (tip.isEmpty());

        if (! unscaled.isValid())
        {
            unscaled = picture;
            unscaledTip = tip;
        }
        else
        {
            expectLooksLike (picture, unscaled, c.scale);
            EXPECT_NEAR (tip.getHeight(), unscaledTip.getHeight() * c.scale, 2.0) << "the tip";
            EXPECT_NEAR (tip.getWidth(), unscaledTip.getWidth() * c.scale, 2.0 * c.scale) << "the tip";
        }

        keep (picture, juce::String ("scale-") + c.desktop);
        quit (window);
    }
}

// The scale changed while it runs, by the settings daemon, by its end and by the resource
// database: the window follows each at once, keeps its logical size and its place.
TEST_F (ScaledProgram, FollowsAChangeWhileItRuns)
{
    ScaledScreen screen ("2560x1600", 96);
    ASSERT_TRUE (screen.ready);
    screen.serveXSettings ("Xft/DPI 98304");

    launch (startOptions());
    const auto window = showsAt (1.0);
    ASSERT_NE (window, 0u);
    const auto centre = TestDisplay::geometry (window).getCentre();
    const auto unscaled = capture (window);

    screen.serveXSettings ("Xft/DPI 147456");
    ASSERT_NE (showsAt (1.5), 0u) << "the daemon's new resolution";
    EXPECT_LE (TestDisplay::geometry (window).getCentre().getDistanceFrom (centre), 2);
    expectLooksLike (capture (window), unscaled, 1.5);

    screen.stopXSettings();
    ASSERT_NE (showsAt (1.0), 0u) << "the daemon gone";

    ScaledScreen::mergeResources ("Xft.dpi: 192\n");
    ASSERT_NE (showsAt (2.0), 0u) << "the resource database";
    EXPECT_LE (TestDisplay::geometry (window).getCentre().getDistanceFrom (centre), 2);
    expectLooksLike (capture (window), unscaled, 2.0);

    // Its windows opened after a change come at the new scale too: the preferences.
    // "Kalmora" in the menu bar, twice as far in, then its only item.
    const auto frame = TestDisplay::geometry (window);
    TestDisplay::click (frame.getX() + 50, frame.getY() + 68);
    juce::Thread::sleep (300);
    TestDisplay::keys ("Down Return");
    const auto preferences = app->waitForWindow ("Preferences");
    ASSERT_NE (preferences, 0u);
    EXPECT_TRUE (eventually ([&] { return TestDisplay::geometry (preferences).getWidth() == 840; }))
        << TestDisplay::geometry (preferences).toString().toStdString();

    quit (window);
}

// Under a Wayland compositor, Kalmora is an X program through XWayland, which scales itself by
// the resource database as KDE sets it there; the window is looked at through XWayland.
TEST_F (ScaledProgram, UnderWaylandThroughXWayland)
{
    WaylandCompositor wayland;
    ASSERT_TRUE (wayland.ready);
    ScaledScreen::mergeResources ("Xft.dpi: 96\n");

    launch (startOptions());
    const auto window = showsAt (1.0, 15000);
    ASSERT_NE (window, 0u);
    const auto unscaled = capture (window, false);
    keep (unscaled, "wayland-100");

    for (const auto& [dpi, scale] : { std::pair { 144, 1.5 }, std::pair { 192, 2.0 } })
    {
        ScaledScreen::mergeResources ("Xft.dpi: " + juce::String (dpi) + "\n");
        ASSERT_NE (showsAt (scale), 0u) << scale;
        const auto picture = capture (window, false);
        expectLooksLike (picture, unscaled, scale);
        keep (picture, "wayland-" + juce::String (juce::roundToInt (scale * 100)));
    }

    quit (window);
}
