#pragma once

#include "quiet/SilentSetting.h"

typedef struct _GSettings GSettings;

// A desktop's do-not-disturb as a boolean in GSettings, and so in its own store (dconf): GNOME's
// show-banners, Cinnamon's display-notifications, MATE's do-not-disturb.
class GSettingsSwitch final : public SilentSetting
{
public:
    static std::unique_ptr<GSettingsSwitch> gnome();
    static std::unique_ptr<GSettingsSwitch> cinnamon();
    static std::unique_ptr<GSettingsSwitch> mate();

    GSettingsSwitch (const char* noteName, const char* schemaId, const char* key, bool silentValue);
    ~GSettingsSwitch() override;

    // The schema is installed and the settings reach a store that lasts (not GLib's memory
    // stand-in, which would silence nothing).
    bool isAvailable() const noexcept { return settings != nullptr; }

    std::optional<bool> isSilent() override;

    // Back to showing, a key never set is reset rather than set.
    bool setSilent (bool) override;

private:
    GSettings* settings = nullptr;
    const char* const key;
    const bool silentValue;
};
