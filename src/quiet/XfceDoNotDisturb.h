#pragma once

#include "desktop/BusThread.h"
#include "quiet/SilentSetting.h"

// Xfce's do-not-disturb: /do-not-disturb in xfce4-notifyd's xfconf channel, through xfconfd on
// the session bus. Until someone sets it the property does not exist, and notifications show.
class XfceDoNotDisturb final : public SilentSetting
{
public:
    explicit XfceDoNotDisturb (BusThread::Bus& session) : SilentSetting ("xfce"), bus (session) {}

    std::optional<bool> isSilent() override;

    // Silent: set to true. Not silent: back to false, or to no property at all when there was
    // none before it was set.
    bool setSilent (bool) override;

private:
    BusThread::Bus& bus;
};
