/*
 * Builds the preferences panel and keeps its sliders, the settings store and the alarm player in
 * step. Sliders start from stored values, and a moved slider goes through sliderValueChanged into
 * the store. A chosen file goes through filenameComponentChanged, which stores its path and loads
 * it into the player. Changes in the player or its transport come back through
 * changeListenerCallback, which refreshes the play and stop buttons. The store has to be open
 * before the sliders are set up or the stored alarm is looked up.
 */
#include "preferences/PreferencesComponent.h"
#include "access/AccessibleNames.h"
#include "common/DurationText.h"
#include "preferences/PreferencesLayout.h"
#include "common/IncDecSlider.h"
#include "common/SettingsFile.h"
#include "audio/AlarmFormats.h"
#include "desktop/Fonts.h"
#include "common/Texts.h"

PreferencesComponent::PreferencesComponent()
{
    const auto wildcard = AlarmFormats::wildcard();

    // Opened ahead of the widgets because setUpSlider and chooseStoredAlarm both read from it.
    settings.open (SettingsFile::options());

    instructionsLabel = std::make_unique<juce::Label> ("instructionsLabel",
        // TRANSLATORS: %s is the version, such as 0.5; the line of = underlines the first line.
        Texts::fill (tr ("Kalmora v%s\n=========\ntop button - start/stop \nbottom button - reset\n"), { KALMORA_VERSION }));
    addAndMakeVisible (*instructionsLabel);
    instructionsLabel->setJustificationType (juce::Justification (12));
    instructionsLabel->setFont (Fonts::ofHeight (20.0f));

    authorLabel = std::make_unique<juce::Label> ("authorLabel", tr ("by vantrel"));
    addAndMakeVisible (*authorLabel);

    fileLabel = std::make_unique<juce::Label> ("fileLabel", tr ("choose an audio file"));
    addAndMakeVisible (*fileLabel);
    fileLabel->setJustificationType (juce::Justification (1));

    // The path may be typed as well as browsed for, and it names an existing file to open, not a
    // folder or a file to save. It starts empty; chooseStoredAlarm fills it in later.
    fileChooser = std::make_unique<juce::FilenameComponent> ("audiofile", juce::File(), true, false, false,
                                                             wildcard, juce::String(), tr ("(choose a file to play)"));
    addAndMakeVisible (*fileChooser);
    fileChooser->addListener (this);
    AccessibleNames::nameFileChooser (*fileChooser, tr ("alarm sound"));

    // Each button becomes a child and reports to this panel; buttonClicked then tells them apart
    // by pointer, so the returned button has to be kept in its member.
    const auto makeButton = [this] (const juce::String& text)
    {
        auto button = std::make_unique<juce::TextButton> (text);
        addAndMakeVisible (*button);
        button->addListener (this);
        return button;
    };

    playButton = makeButton (tr ("play"));
    playButton->setTooltip (tr ("click here to play the current audio file"));
    playButton->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff90ee90));
    playButton->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff90ee90));
    // Audio settings, play and stop sit in one row. Each declares the sides where it touches a
    // neighbour, so the look can draw them as one joined strip.
    playButton->setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);

    stopButton = makeButton (tr ("stop"));
    stopButton->setColour (juce::TextButton::buttonColourId, juce::Colour (0xffff0000));
    stopButton->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffff0000));
    stopButton->setConnectedEdges (juce::Button::ConnectedOnLeft);

    audioSettingsButton = makeButton (tr (audioSettingsText));
    audioSettingsButton->setTooltip (tr ("click here to change the audio device settings"));
    audioSettingsButton->setConnectedEdges (juce::Button::ConnectedOnRight);

    preTimerLabel = std::make_unique<juce::Label> ("preTimerLabel", tr ("Lead in time"));
    addAndMakeVisible (*preTimerLabel);

    for (auto* slider : { &preMinutes, &preSeconds, &hours, &minutes, &seconds })
        *slider = std::make_unique<juce::Slider>();

    preMinutes->setName ("preMinutes");
    preSeconds->setName ("preSeconds");
    hours->setName ("hours");
    minutes->setName ("minutes");
    seconds->setName ("seconds");

    for (auto* slider : { preMinutes.get(), preSeconds.get(), hours.get(), minutes.get(), seconds.get() })
        addAndMakeVisible (*slider);

    for (auto* slider : { preMinutes.get(), preSeconds.get(), hours.get(), minutes.get(), seconds.get() })
        slider->addListener (this);

    setUpSlider (*preMinutes, SettingsFile::leadInMinutes, trContext ("minutes", "m"), tr ("Lead in minutes"));
    setUpSlider (*preSeconds, SettingsFile::leadInSeconds, trContext ("seconds", "s"), tr ("Lead in seconds"));

    timerLabel = std::make_unique<juce::Label> ("timerLabel", tr ("Meditation time"));
    addAndMakeVisible (*timerLabel);

    setUpSlider (*hours, SettingsFile::hours, trContext ("hours", "h"), tr ("Meditation hours"));
    setUpSlider (*minutes, SettingsFile::minutes, trContext ("minutes", "m"), tr ("Meditation minutes"));
    setUpSlider (*seconds, SettingsFile::seconds, trContext ("seconds", "s"), tr ("Meditation seconds"));

    // The transport reports when playback starts or stops, which is what switches the play and
    // stop buttons over.
    alarmPlayer.getTransport().addChangeListener (this);

    // Without an output now, the stored alarm is read when one first runs: a person sees one
    // box at start-up, and the bell rings once the sound server is up.
    alarmPlayer.addChangeListener (this);
    const auto error = alarmPlayer.open();

    // An empty string means the output opened. After a failure storedAlarmChosen stays false, and
    // that lets changeListenerCallback choose the alarm once the player has had an output.
    if (error.isNotEmpty())
        juce::AlertWindow::showMessageBox (juce::AlertWindow::WarningIcon, tr (noDeviceTitle),
                                           // TRANSLATORS: %s is the sound system's own account of the failure.
                                           Texts::fill (tr ("Couldn't open an output device!\n\n%s"), { error }), tr ("ok"));
    else
        chooseStoredAlarm();
}

PreferencesComponent::~PreferencesComponent()
{
    // Callbacks are cut off before anything is destroyed, since the handlers use the widgets
    // through their pointers.
    stopButton->removeListener (this);
    audioSettingsButton->removeListener (this);
    playButton->removeListener (this);
    fileChooser->removeListener (this);

    // The player is closed while every widget still exists. Its two listener registrations must
    // also end before the buttons go, because changeListenerCallback ends in updatePlayButtons,
    // which dereferences both of them.
    alarmPlayer.close();
    alarmPlayer.removeChangeListener (this);
    alarmPlayer.getTransport().removeChangeListener (this);

    // The children, last created first.
    for (auto* child : { &timerLabel, &preTimerLabel })
        child->reset();

    for (auto* slider : { &seconds, &minutes, &hours, &preSeconds, &preMinutes })
        slider->reset();

    for (auto* button : { &audioSettingsButton, &stopButton, &playButton })
        button->reset();

    fileChooser.reset();

    for (auto* label : { &fileLabel, &authorLabel, &instructionsLabel })
        label->reset();

    // Writes any change not yet written.
    settings.close();
}

juce::PropertySet& PreferencesComponent::getSettings() noexcept
{
    return settings.get();
}

// Gives a slider the range 0 to the duration's maximum and the value the settings file holds for
// it, so the file and the slider agree from the start.
void PreferencesComponent::setUpSlider (juce::Slider& slider, const SettingsFile::Duration& duration,
                                        const juce::String& suffix, const juce::String& title)
{
    IncDecSlider::setUp (slider, 0, duration.maximum, SettingsFile::readDuration (getSettings(), duration), suffix, title);
}

// Writes what the slider holds, not what a caller asked for, so a value the slider has limited is
// stored as limited.
void PreferencesComponent::storeSlider (const juce::Slider& slider, const SettingsFile::Duration& duration)
{
    getSettings().setValue (duration.key, DurationText::format (slider.getValue()));
}

//==============================================================================
int PreferencesComponent::getLeadInSeconds() const
{
    return (int) (preMinutes->getValue() * 60.0 + preSeconds->getValue());
}

int PreferencesComponent::getMeditationSeconds() const
{
    // 1 hour, 20 minutes and 5 seconds give 1200 + 5 + 3600 = 4805.
    return (int) (minutes->getValue() * 60.0 + seconds->getValue() + hours->getValue() * 60.0 * 60.0);
}

// Splits a total over the three meditation sliders: 4805 becomes 5 seconds, 80 % 60 = 20 minutes
// and 1 hour. A negative total counts as 0, and the hours wrap at 24, so 90000 leaves 1 hour. The
// lead-in is not touched.
void PreferencesComponent::setMeditationSeconds (int totalSeconds)
{
    const auto total = juce::jmax (0, totalSeconds);

    seconds->setValue ((double) (total % 60), juce::dontSendNotification);
    minutes->setValue ((double) ((total / 60) % 60), juce::dontSendNotification);
    hours->setValue ((double) ((total / 3600) % 24), juce::dontSendNotification);

    // The sliders were set without notification, so sliderValueChanged has not run: the values
    // must be stored here, and settingsChanged is left as it was.
    storeSlider (*seconds, SettingsFile::seconds);
    storeSlider (*minutes, SettingsFile::minutes);
    storeSlider (*hours, SettingsFile::hours);
}

Durations PreferencesComponent::getDurations() const
{
    // The values are matched by position, so this order has to follow the members of Durations.
    return { (int) preMinutes->getValue(), (int) preSeconds->getValue(), (int) hours->getValue(),
             (int) minutes->getValue(), (int) seconds->getValue() };
}

void PreferencesComponent::setDurations (const Durations& d)
{
    // A synchronous notification runs sliderValueChanged before setValue returns, so each new
    // value is stored and settingsChanged is raised by the time this method ends. A slider that
    // already has the value sends nothing.
    preMinutes->setValue ((double) d.leadInMinutes, juce::sendNotificationSync);
    preSeconds->setValue ((double) d.leadInSeconds, juce::sendNotificationSync);
    hours->setValue ((double) d.hours, juce::sendNotificationSync);
    minutes->setValue ((double) d.minutes, juce::sendNotificationSync);
    seconds->setValue ((double) d.seconds, juce::sendNotificationSync);
}

// Reads the flag and clears it, so one or several slider moves are reported once. The flag starts
// out true, so the first call returns true even if no slider has moved.
bool PreferencesComponent::consumeSettingsChanged()
{
    const auto changed = settingsChanged;
    settingsChanged = false;
    return changed;
}

void PreferencesComponent::sliderValueChanged (juce::Slider* slider)
{
    settingsChanged = true;

    // Only the key of the slider that moved is written; the other durations keep their stored
    // text.
    if      (slider == preSeconds.get()) storeSlider (*slider, SettingsFile::leadInSeconds);
    else if (slider == preMinutes.get()) storeSlider (*slider, SettingsFile::leadInMinutes);
    else if (slider == seconds.get())    storeSlider (*slider, SettingsFile::seconds);
    else if (slider == minutes.get())    storeSlider (*slider, SettingsFile::minutes);
    else if (slider == hours.get())      storeSlider (*slider, SettingsFile::hours);
}

//==============================================================================
void PreferencesComponent::chooseStoredAlarm()
{
    // Set before the chooser is touched, so later changes in the player do not come back here and
    // replace a file picked since.
    storedAlarmChosen = true;

    // Without a stored path, the default alarm's name is looked up in the directory the program is
    // running in.
    const auto path = getSettings().getValue (SettingsFile::alarmFileKey,
                                              juce::File::getCurrentWorkingDirectory().getFullPathName()
                                                  + "/" + SettingsFile::defaultAlarmName);

    // Posts its notification, so the file is loaded from the message loop after start-up.
    fileChooser->setCurrentFile (juce::File (path), true, juce::sendNotificationAsync);
}

void PreferencesComponent::playAlarm()
{
    // A default Bell, not one built from the practice's bell settings, so the strikes and volumes
    // set there are not passed on.
    alarmPlayer.ring (Bell {});
}

void PreferencesComponent::windowShown (bool isShown)
{
    alarmPlayer.setWanted (isShown);
}

// Play needs a loaded file and silence, stop needs a sounding alarm, so the two are never enabled
// together. Nothing is remembered here; the state is asked of the player each time, so it can be
// called at any moment.
void PreferencesComponent::updatePlayButtons()
{
    const auto playing = alarmPlayer.isPlaying();
    playButton->setEnabled (alarmPlayer.hasFile() && ! playing);
    stopButton->setEnabled (playing);
}

void PreferencesComponent::buttonClicked (juce::Button* button)
{
    if (button == playButton.get())
        playAlarm();
    else if (button == stopButton.get())
        alarmPlayer.stop();
    else if (button == audioSettingsButton.get())
        alarmPlayer.showDeviceSettings (*this);
}

void PreferencesComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Both the player and its transport report here, but only the player's own message can trigger
    // the late choice of the stored alarm, and only if start-up did not already make it.
    if (source == &alarmPlayer && alarmPlayer.hasHadOutput() && ! storedAlarmChosen)
        chooseStoredAlarm();

    updatePlayButtons();
}

void PreferencesComponent::filenameComponentChanged (juce::FilenameComponent*)
{
    const auto file = fileChooser->getCurrentFile();

    // Stored before it is tried, so a person sees the path they chose again next time.
    getSettings().setValue (SettingsFile::alarmFileKey, file.getFullPathName());

    // A file that fails to load brings up the warning but stays in the settings. The buttons are
    // refreshed after either result, as hasFile() may have changed.
    if (! alarmPlayer.load (file))
        juce::AlertWindow::showMessageBox (juce::AlertWindow::WarningIcon, tr (fileErrorTitle), tr (fileErrorText), tr ("ok"));

    updatePlayButtons();
}

//==============================================================================
void PreferencesComponent::layOutAudioSettingsButton (const PreferencesLayout& l)
{
    // As wide as its text, from its left edge, and no further over the play button than in
    // English (a few pixels past its edge); a longer text takes the room on its left, up to the
    // file label's text.
    auto& look = getLookAndFeel();
    const auto height = l.audioSettingsButton.getHeight();
    juce::TextButton english { audioSettingsText };
    english.setConnectedEdges (audioSettingsButton->getConnectedEdgeFlags());
    // The right edge is the further of the play button's left edge and the end of the English
    // text. With the button at 200, play at 300 and an English width of 108, it is 308.
    const auto right = l.audioSettingsButton.getX() + juce::jmax (l.playButton.getX() - l.audioSettingsButton.getX(),
                                                                  look.getTextButtonWidthToFitText (english, height));
    const auto needs = audioSettingsButton->getBestWidthForHeight (height);
    // Where the file label's text ends, plus 6 pixels of space: the furthest left the button may
    // grow.
    const auto fileText = fileLabel->getX() + fileLabel->getBorderSize().getLeft()
                        + (int) std::ceil (Fonts::widthOf (look.getLabelFont (*fileLabel), fileLabel->getText())) + 6;
    // Continuing with a right edge of 308 and a file text ending at 140: a text needing 150 starts
    // at 158 and gets its full width; one needing 190 would start at 118, so it is held at 140 and
    // cut to 168; one needing 80 stays at 200 and is 80 wide.
    const auto left = juce::jmin (l.audioSettingsButton.getX(), juce::jmax (fileText, right - needs));
    audioSettingsButton->setBounds (l.audioSettingsButton.withX (left).withWidth (juce::jmin (needs, right - left)));
}

void PreferencesComponent::resized()
{
    // The layout depends on the panel's width alone; its height plays no part.
    const auto l = PreferencesLayout::forWidth (getWidth());

    instructionsLabel->setBounds (l.instructionsLabel);
    fileLabel->setBounds (l.fileLabel);
    playButton->setBounds (l.playButton);
    stopButton->setBounds (l.stopButton);
    fileChooser->setBounds (l.fileChooser);
    audioSettingsButton->setBounds (l.audioSettingsButton);
    // Has to come after the file label is placed, because it reads that label's position, and
    // after the plain bounds above, which it replaces.
    layOutAudioSettingsButton (l);
    authorLabel->setBounds (l.authorLabel);
    preTimerLabel->setBounds (l.preTimerLabel);
    preMinutes->setBounds (l.preMinutes);
    preSeconds->setBounds (l.preSeconds);
    timerLabel->setBounds (l.timerLabel);
    hours->setBounds (l.hours);
    minutes->setBounds (l.minutes);
    seconds->setBounds (l.seconds);

    // The constructor does not set the buttons' state itself, so laying out the panel also gives
    // them their first one.
    updatePlayButtons();
}
