#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include "desktop/BusThread.h"
#include "quiet/QuietWay.h"

class SilentSetting;

// Silences the desktop's notifications while a sitting runs, when the person asks for it, and
// puts them back as they were afterwards: by the desktop's own way (QuietWay).
//
// A setting (GNOME's, Xfce's) is changed only when notifications show, and put back only if
// still silenced; a person who silences them or lets them show again during the sitting keeps
// their choice. Before changing it, a note in ~/.Kalmora says so, so that a crash leaves it
// silenced only until the next start, which puts it back unless another instance sits.
// Plasma's inhibition needs no note: Plasma lifts it when we leave the bus.
class NotificationQuiet final : private BusThread
{
public:
    static constexpr auto optionKey = "quietNotifications";

    NotificationQuiet (juce::PropertySet& practiceSettings,
                       QuietWay = quietWayFor (juce::SystemStats::getEnvironmentVariable ("XDG_CURRENT_DESKTOP", {})),
                       juce::File noteFile = defaultNoteFile());
    ~NotificationQuiet() override;   // puts back what it silenced

    static juce::File defaultNoteFile();

    // The person's option, in Practice.settings.
    bool isEnabled() const;
    void setEnabled (bool);

    // Whether this desktop has a way Kalmora knows to silence its notifications (for GNOME,
    // its schema and a settings store that lasts).
    bool hasAWay() const noexcept   { return wayIsThere; }

    // Message thread: a sitting holds the computer now, or no longer does.
    void setSitting (bool);

private:
    void acquire() override;
    void release() override;
    void finish() override;
    int checkIntervalMs() const override  { return 500; }
    void check() override;

    std::unique_ptr<SilentSetting> makeSetting();
    void putBackAfterACrash();
    void forget();

    juce::PropertySet& settings;
    const QuietWay way;
    const bool wayIsThere;
    const juce::File note;
    bool sitting = false;

    // The thread's alone.
    Bus session { *this, sd_bus_open_user };
    std::unique_ptr<SilentSetting> silenced;   // set only while we hold it silenced
    juce::uint32 plasmaCookie = 0;
    std::atomic<bool> holding { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotificationQuiet)
};
