// Runs a fuzz harness over files or folders of inputs without libFuzzer, so the seeds and every
// crash found stay in the ordinary test run:   harness PATH...
#include <juce_events/juce_events.h>
#include <cstdint>
#include <iostream>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    int inputs = 0;

    for (int i = 1; i < argc; ++i)
    {
        const juce::File path (juce::File::getCurrentWorkingDirectory().getChildFile (argv[i]));
        auto files = path.isDirectory() ? path.findChildFiles (juce::File::findFiles, true) : juce::Array<juce::File> { path };

        for (auto& file : files)
        {
            juce::MemoryBlock bytes;
            file.loadFileAsData (bytes);
            LLVMFuzzerTestOneInput (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
            ++inputs;
        }
    }

    std::cout << inputs << " inputs ran without a crash\n";
    return inputs > 0 ? 0 : 1;
}
