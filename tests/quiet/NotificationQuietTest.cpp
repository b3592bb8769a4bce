// Notifications quiet while sitting, on each desktop's own terms: the real program on a private
// session bus with GNOME's real settings store (dconf, read back with gsettings), Xfce's real
// xfconfd (read back with xfconf-query), and python-dbusmock standing in for Plasma's
// notification server.
#include <gtest/gtest.h>
#include "support/Eventually.h"
#include "support/Fixtures.h"
#include "support/PrivateBus.h"
#include <csignal>
#include <string_view>
#include <sys/stat.h>

namespace
{
    struct Desktop
    {
        const char* name;
        const char* currentDesktop;   // XDG_CURRENT_DESKTOP
        const char* service;          // what answers on the bus
        bool isASetting;              // a setting the person changes too, not an inhibition
    };

    const Desktop gnome  { "GNOME",  "ubuntu:GNOME", "ca.desrt.dconf", true };
    const Desktop xfce   { "Xfce",   "XFCE",         "org.xfce.Xfconf", true };
    const Desktop plasma { "Plasma", "KDE",          "org.freedesktop.Notifications", false };

    juce::File makeFolder (const juce::File& parent, const char* name)
    {
        auto folder = parent.getChildFile (name);
        folder.createDirectory();
        folder.setExecutePermission (true);
        chmod (folder.getFullPathName().toRawUTF8(), 0700);
        return folder;
    }
}

class QuietWhileSitting : public RealProgram,
                          public ::testing::WithParamInterface<Desktop>
{
protected:
    void SetUp() override
    {
        RealProgram::SetUp();
        ASSERT_TRUE (session.isRunning());

        if (desktop.isASetting)
        {
            if (! session.addInstalledService (desktop.service))
                GTEST_SKIP() << desktop.service << " is not installed (scripts/install-deps.sh installs it)";
        }
        else
        {
            ASSERT_TRUE (session.startMock ({ "--template", KALMORA_TEST_SUPPORT_DIR "/mock_plasma_notifications.py" },
                                            desktop.service));
        }
    }

    // Where the desktop's services keep their settings.
    juce::StringPairArray storeEnvironment() const
    {
        juce::StringPairArray environment;
        environment.set ("XDG_CONFIG_HOME", configHome.getFullPathName());
        environment.set ("XDG_RUNTIME_DIR", runtimeDir.getFullPathName());
        environment.set ("GSETTINGS_BACKEND", "dconf");
        return environment;
    }

    juce::StringPairArray desktopEnvironment() const
    {
        auto environment = storeEnvironment();
        environment.set ("DBUS_SESSION_BUS_ADDRESS", session.getAddress());
        return environment;
    }

    // A desktop tool run in this desktop: its output, or nothing if it failed.
    std::optional<juce::String> tool (const juce::StringArray& command) const
    {
        juce::StringArray line { "env" };
        const auto environment = desktopEnvironment();

        for (auto& key : environment.getAllKeys())
            line.add (key + "=" + environment[key]);

        line.addArray (command);
        juce::ChildProcess child;

        if (! child.start (line, juce::ChildProcess::wantStdOut))
            return std::nullopt;

        const auto output = child.readAllProcessOutput().trim();
        child.waitForProcessToFinish (10000);
        return child.getExitCode() == 0 ? std::optional (output) : std::nullopt;
    }

    // Whether notifications are silenced now: by the setting, or by an inhibition of Kalmora's.
    bool silenced() const
    {
        if (is (gnome))
            return tool ({ "gsettings", "get", "org.gnome.desktop.notifications", "show-banners" }) == "false";

        if (is (xfce))
            return tool ({ "xfconf-query", "-c", "xfce4-notifyd", "-p", "/do-not-disturb" }) == "true";

        return session.call (desktop.service, "/org/freedesktop/Notifications", "org.freedesktop.DBus.Mock.ListInhibitions")
                   .contains ("\"kalmora\"");
    }

    // What Xfce's setting holds: "true", "false", or nothing when it was never set.
    std::optional<juce::String> xfceProperty() const
    {
        return tool ({ "xfconf-query", "-c", "xfce4-notifyd", "-p", "/do-not-disturb" });
    }

    // The person's own do-not-disturb, as the desktop's settings set it.
    void personSilences (bool silent) const
    {
        if (is (gnome))
            ASSERT_TRUE (tool ({ "gsettings", "set", "org.gnome.desktop.notifications", "show-banners", silent ? "false" : "true" }));
        else
            ASSERT_TRUE (tool ({ "xfconf-query", "-c", "xfce4-notifyd", "-p", "/do-not-disturb", "-n", "-t", "bool",
                                 "-s", silent ? "true" : "false" }));
    }

    unsigned long startQuiet (bool optionOn = true)
    {
        juce::StringPairArray practice;
        practice.set ("quietNotifications", optionOn ? "1" : "0");
        EXPECT_TRUE (SettingsDocument::write (home.getChildFile (".Kalmora/Practice.settings"), practice));
        writeSettings (durations (0, 600));

        auto environment = desktopEnvironment();
        environment.set ("XDG_CURRENT_DESKTOP", desktop.currentDesktop);
        return startShowing ({}, environment);
    }

    bool is (const Desktop& other) const { return std::string_view (desktop.name) == other.name; }

    juce::File note() const { return home.getChildFile (".Kalmora/Notifications.silenced"); }

    const Desktop desktop = GetParam();
    const juce::File configHome = makeFolder (root, "config"), runtimeDir = makeFolder (root, "runtime");
    PrivateBus session { storeEnvironment() };
};

TEST_P (QuietWhileSitting, SilencedFromTheStartToAPauseAndToQuitting)
{
    const auto window = startQuiet();
    ASSERT_NE (window, 0u);
    EXPECT_FALSE (silenced()) << "not before the sitting";

    KalmoraWindow::clickStartStop (window);
    EXPECT_TRUE (eventually ([&] { return silenced(); }, 8000)) << "silenced while sitting";

    KalmoraWindow::clickStartStop (window);
    EXPECT_TRUE (eventually ([&] { return ! silenced(); })) << "as before on pause";

    if (is (xfce))
    {
        EXPECT_EQ (xfceProperty(), std::nullopt) << "a setting that was never set is left unset again";
    }

    KalmoraWindow::clickStartStop (window);
    ASSERT_TRUE (eventually ([&] { return silenced(); }, 8000)) << "silenced again on resuming";
    quit (window);
    EXPECT_FALSE (silenced()) << "as before once it has quit";
    EXPECT_FALSE (note().exists());
}

TEST_P (QuietWhileSitting, WithTheOptionOffNothingIsSilenced)
{
    const auto window = startQuiet (false);
    ASSERT_NE (window, 0u);
    KalmoraWindow::clickStartStop (window);
    juce::Thread::sleep (1500);
    EXPECT_FALSE (silenced());
    quit (window);
}

INSTANTIATE_TEST_SUITE_P (Desktops, QuietWhileSitting, ::testing::Values (gnome, xfce, plasma),
                          [] (const auto& instance) { return std::string (instance.param.name); });

// Where do-not-disturb is a setting, it is the person's: theirs before the sitting, or changed
// during it, is never undone; and a crash leaves it silenced only until the next start.
class QuietSetting : public QuietWhileSitting {};

TEST_P (QuietSetting, APersonsOwnDoNotDisturbIsLeftAlone)
{
    // Silenced before the sitting: still silenced after it.
    personSilences (true);
    auto window = startQuiet();
    ASSERT_NE (window, 0u);
    KalmoraWindow::clickStartStop (window);
    juce::Thread::sleep (1500);
    KalmoraWindow::clickStartStop (window);
    juce::Thread::sleep (1500);
    EXPECT_TRUE (silenced()) << "theirs before the sitting";
    EXPECT_FALSE (note().exists()) << "nothing of ours to put back";

    // Let show during the sitting, then silenced again by the person: theirs too.
    personSilences (false);
    KalmoraWindow::clickStartStop (window);
    ASSERT_TRUE (eventually ([&] { return silenced(); }, 8000));
    personSilences (false);
    juce::Thread::sleep (1500);
    EXPECT_FALSE (silenced()) << "letting them show is not undone during the sitting";
    personSilences (true);
    juce::Thread::sleep (1500);
    KalmoraWindow::clickStartStop (window);
    juce::Thread::sleep (1500);
    EXPECT_TRUE (silenced()) << "silenced by the person during the sitting: theirs";
    quit (window);
    EXPECT_TRUE (silenced());
}

TEST_P (QuietSetting, AKilledSittingLeavesItSilencedOnlyUntilTheNextStart)
{
    auto window = startQuiet();
    ASSERT_NE (window, 0u);
    KalmoraWindow::clickStartStop (window);
    ASSERT_TRUE (eventually ([&] { return silenced(); }, 8000));
    app->kill (SIGKILL);
    app->waitForExit (5000);
    EXPECT_TRUE (silenced()) << "nothing could put it back";
    EXPECT_TRUE (note().existsAsFile());

    window = startQuiet();
    ASSERT_NE (window, 0u);
    EXPECT_TRUE (eventually ([&] { return ! silenced(); })) << "put back at the next start";
    EXPECT_FALSE (note().exists());

    if (is (xfce))
    {
        EXPECT_EQ (xfceProperty(), std::nullopt) << "unset, as it was";
    }

    quit (window);
}

INSTANTIATE_TEST_SUITE_P (Desktops, QuietSetting, ::testing::Values (gnome, xfce),
                          [] (const auto& instance) { return std::string (instance.param.name); });
