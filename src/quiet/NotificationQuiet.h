#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>
#include "common/WhileSitting.h"
#include "desktop/BusThread.h"
#include "quiet/QuietWay.h"

class SilentSetting;

// Silences the desktop's notifications while a sitting runs, when the person asks for it, and
// puts them back as they were afterwards: by the way of the server that draws them (QuietWay),
// asked on the bus thread at the start and again at each sitting, as servers come and go.
//
// A setting (GNOME's, Xfce's, dunst's, ...) is changed only when notifications show, and put
// back only if still silenced; a person who silences them or lets them show again during the
// sitting keeps their choice. Before changing it, a note in ~/.Kalmora says so, so that a crash
// leaves it silenced only until the next start, which puts it back unless another instance
// sits. Plasma's inhibition needs no note: Plasma lifts it when we leave the bus.
class NotificationQuiet final : public juce::ChangeBroadcaster,
                                public WhileSitting,
                                private BusThread
{
public:
    static constexpr auto optionKey = "quietNotifications";

    NotificationQuiet (juce::PropertySet& practiceSettings,
                       juce::String currentDesktops = juce::SystemStats::getEnvironmentVariable ("XDG_CURRENT_DESKTOP", {}),
                       juce::File noteFile = defaultNoteFile(),
                       Bus::Opener sessionBus = sd_bus_open_user);
    ~NotificationQuiet() override;   // puts back what it silenced

    static juce::File defaultNoteFile();

    // The person's option, in Practice.settings.
    bool isEnabled() const;
    void setEnabled (bool);

    // The way Kalmora silences notifications here, once asked (listeners hear each time it
    // is): QuietWay::none when it knows none that reaches what draws them.
    std::optional<QuietWay> getWay() const;

    // Message thread: a sitting holds the computer now, or no longer does.
    void setSitting (bool) override;

private:
    void begin() override;
    void acquire() override;
    void release() override;
    void finish() override;
    int checkIntervalMs() const override  { return 500; }
    void check() override;

    void chooseWay();
    std::unique_ptr<SilentSetting> makeSetting (QuietWay);
    void putBackAfterACrash();
    void forget();

    juce::PropertySet& settings;
    const juce::String desktops;
    const juce::File note;
    bool sitting = false;
    std::atomic<int> chosen { -1 };   // a QuietWay, once asked

    // The thread's alone.
    Bus session;
    QuietWay way = QuietWay::none;
    std::unique_ptr<SilentSetting> silenced;   // set only while we hold it silenced
    juce::uint32 plasmaCookie = 0;
    std::atomic<bool> holding { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NotificationQuiet)
};
