#include "OpalinProcessor.h"

// The plug-in wrapper's factory: one processor per host instance.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OpalinAudioProcessor();
}
