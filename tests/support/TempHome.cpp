/*
 * Redirects environment variables for the life of an object and runs the JUCE message loop for a
 * set time. The environment belongs to the whole process and is inherited by programs started
 * meanwhile, so nested objects must end in reverse order to put the right values back.
 */
#include "support/TempHome.h"

#include <juce_events/juce_events.h>
#include <cstdlib>
#include <sys/stat.h>

namespace qx::test
{
namespace
{
const char* const kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "TMPDIR"};
}

TempHome::TempHome()
{
    root = juce::File::createTempFile("qx-home");
    root.createDirectory();
    for (auto* name : kVariables)
        if (auto* value = std::getenv(name))
            saved.set(name, value);

    auto set = [](const char* name, const juce::File& f) {
        f.createDirectory();
        ::setenv(name, f.getFullPathName().toRawUTF8(), 1);
    };
    set("HOME", root);
    set("XDG_CONFIG_HOME", config());
    set("XDG_DATA_HOME", data());
    // The XDG rules want the runtime folder open to its owner only, hence mode 0700 below.
    auto runtime = root.getChildFile("run");
    set("XDG_RUNTIME_DIR", runtime);
    ::chmod(runtime.getFullPathName().toRawUTF8(), 0700);
    set("TMPDIR", root.getChildFile("tmp"));
}

TempHome::~TempHome()
{
    for (auto* name : kVariables)
    {
        // A variable that was unset has no entry in `saved`, so it is removed again, not set to an
        // empty text.
        if (saved.containsKey(name))
            ::setenv(name, saved[name].toRawUTF8(), 1);
        else
            ::unsetenv(name);
    }
    root.deleteRecursively();
}

// Keeps the pointer `n`, not a copy: the text must outlive the object, as a literal does.
ScopedEnv::ScopedEnv(const char* n, const juce::String& value) : name(n)
{
    if (auto* old = std::getenv(n))
        previous = old, had = true;
    ::setenv(n, value.toRawUTF8(), 1);
}

ScopedEnv::~ScopedEnv()
{
    if (had)
        ::setenv(name, previous.toRawUTF8(), 1);
    else
        ::unsetenv(name);
}

void pumpMessages(int milliseconds)
{
    auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
}
} // namespace qx::test
