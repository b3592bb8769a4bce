#pragma once

#include "desktop/BusThread.h"
#include "quiet/SilentSetting.h"

// Xfce's do-not-disturb: /do-not-disturb in xfce4-notifyd's xfconf channel, through xfconfd on
// the session bus. Until someone sets it the property does not exist, and notifications show.
class XfceDoNotDisturb final : public SilentSetting
{
public:
    explicit XfceDoNotDisturb (BusThread::Bus& session) : bus (session) {}

    std::optional<bool> isSilent() override;

    // Silent when not silent before: set to true. Not silent: back to false, or to no
    // property at all when there was none before it was set.
    bool setSilent (bool) override;

    // Whether the property existed when first read, before we set it; no property reads as
    // not silent.
    bool existed() const noexcept { return propertyExisted; }
    void setExisted (bool e) noexcept { propertyExisted = e; existenceKnown = true; }

private:
    BusThread::Bus& bus;
    bool propertyExisted = true, existenceKnown = false;
};
