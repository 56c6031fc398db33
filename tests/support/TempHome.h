#pragma once

#include <juce_core/juce_core.h>

namespace qx::test
{
/** Points HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_RUNTIME_DIR and TMPDIR at a fresh
    temporary folder for the lifetime of the object and puts the old values back
    afterwards, so no test ever touches the real home. */
class TempHome
{
public:
    TempHome();
    ~TempHome();

    juce::File home() const { return root; }
    juce::File config() const { return root.getChildFile(".config"); }
    juce::File data() const { return root.getChildFile(".local/share"); }

private:
    juce::File root;
    juce::StringPairArray saved;
};

/** Sets one environment variable for the lifetime of the object and puts the old value (or its absence)
    back afterwards. */
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const juce::String& value);
    ~ScopedEnv();

private:
    const char* name;
    juce::String previous;
    bool had = false;
};

/** Pumps the message loop for the given time, so async callbacks and timers run. */
void pumpMessages(int milliseconds);
} // namespace qx::test
