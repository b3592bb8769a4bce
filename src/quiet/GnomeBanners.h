#pragma once

#include "quiet/SilentSetting.h"

typedef struct _GSettings GSettings;

// GNOME's do-not-disturb: org.gnome.desktop.notifications show-banners set to false, through
// GSettings and so the desktop's own store (dconf).
class GnomeBanners final : public SilentSetting
{
public:
    GnomeBanners();
    ~GnomeBanners() override;

    // The schema is installed and the settings reach a store that lasts (not GLib's memory
    // stand-in, which would silence nothing).
    bool isAvailable() const noexcept { return settings != nullptr; }

    std::optional<bool> isSilent() override;
    bool setSilent (bool) override;

private:
    GSettings* settings = nullptr;
};
