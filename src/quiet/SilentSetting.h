#pragma once

#include <optional>

// A desktop's do-not-disturb kept as a setting, which the person and the desktop change too.
class SilentSetting
{
public:
    virtual ~SilentSetting() = default;

    // Whether notifications are silenced now; nothing when the setting cannot be read.
    virtual std::optional<bool> isSilent() = 0;

    // True once the change is stored.
    virtual bool setSilent (bool) = 0;
};
