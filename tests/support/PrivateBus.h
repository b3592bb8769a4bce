#pragma once

#include <juce_core/juce_core.h>
#include <sys/types.h>

// A D-Bus daemon of one test's own, to stand in for the session or the system bus, with
// python-dbusmock services on it. It starts only the services a test gives it, never the ones
// the machine has installed (a real desktop portal, say). Everything on it goes with it.
class PrivateBus final
{
public:
    // The services it starts get this environment on top of the test's (where a settings
    // service keeps its files, say).
    explicit PrivateBus (const juce::StringPairArray& serviceEnvironment = {});
    ~PrivateBus();

    bool isRunning() const noexcept { return daemon > 0; }

    // What DBUS_SESSION_BUS_ADDRESS or DBUS_SYSTEM_BUS_ADDRESS is set to, to use it.
    juce::String getAddress() const;

    // Starts `python3 -m dbusmock` with these arguments on the bus (a template, say) and waits
    // until the named service answers.
    bool startMock (const juce::StringArray& arguments, const juce::String& serviceName);

    // Lets the bus start this installed program when its name is first asked for, as a
    // desktop's bus would.
    void addService (const juce::String& serviceName, const juce::String& executable);

    // The same for a service the machine has installed, as its own service file starts it
    // (named after the service, unless named here: dunst's is org.knopwob.dunst); false if it
    // is not installed.
    bool addInstalledService (const juce::String& serviceName, const juce::String& serviceFile = {});

    // The process that owns this name on the bus, or 0.
    int ownerProcess (const juce::String& serviceName) const;

    // dbus-send's printed reply to a method call without arguments, or an empty text.
    juce::String call (const juce::String& service, const juce::String& path, const juce::String& method) const;

private:
    juce::File folder;
    pid_t daemon = -1;
    juce::Array<pid_t> mocks;
};
