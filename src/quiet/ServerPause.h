#pragma once

#include "desktop/BusThread.h"
#include "quiet/SilentSetting.h"

// The do-not-disturb of a server that keeps it itself, on the session bus: dunst's paused
// property (what `dunstctl set-paused` sets), or mako's do-not-disturb mode (`makoctl mode -a
// do-not-disturb`, which silences as the person's mako configuration says that mode does).
// Either lasts only as long as the server runs.
class ServerPause final : public SilentSetting
{
public:
    static std::unique_ptr<ServerPause> dunst (BusThread::Bus& session);
    static std::unique_ptr<ServerPause> mako (BusThread::Bus& session);

    std::optional<bool> isSilent() override;
    bool setSilent (bool) override;

private:
    enum class Kind { dunst, mako };
    ServerPause (Kind, BusThread::Bus&);

    std::optional<juce::StringArray> makoModes();

    const Kind kind;
    BusThread::Bus& bus;
};
