#pragma once

#include "support/PrivateBus.h"

// python-dbusmock standing in for a systemd user instance on this bus (mock_user_manager.py):
// it reads its units from the folders systemd itself names for an instance whose config folder
// is this one, and answers `refuse` (a method's name) with an access-denied error.
inline bool startUserManagerMock (PrivateBus& bus, const juce::String& configHome, const juce::String& refuse = {})
{
    juce::ChildProcess analyze;

    if (! analyze.start (juce::StringArray { "env", "XDG_CONFIG_HOME=" + configHome, "systemd-analyze", "--user", "unit-paths" }))
        return false;

    juce::Array<juce::var> folders;

    for (auto& folder : juce::StringArray::fromLines (analyze.readAllProcessOutput().trim()))
        folders.add (folder);

    if (! analyze.waitForProcessToFinish (10000) || analyze.getExitCode() != 0 || folders.isEmpty())
        return false;

    auto parameters = std::make_unique<juce::DynamicObject>();
    parameters->setProperty ("unit-paths", folders);
    parameters->setProperty ("refuse", refuse);

    return bus.startMock ({ "--template", KALMORA_TEST_SUPPORT_DIR "/mock_user_manager.py", "--parameters",
                            juce::JSON::toString (juce::var (parameters.release()), true) },
                          "org.freedesktop.systemd1");
}
