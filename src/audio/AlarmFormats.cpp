#include "audio/AlarmFormats.h"
#include "audio/FfmpegAudioFormat.h"

void AlarmFormats::registerAll (juce::AudioFormatManager& manager)
{
    manager.registerBasicFormats();
    manager.registerFormat (new FfmpegAudioFormat(), false);
}
