#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace qxt::platform
{
/** How a child process ended. */
struct SpawnOutcome
{
    bool started = false;  // the program could be started
    bool exited = false;   // it ended by itself through exit(), not by a signal
    int exitCode = -1;     // its exit status when `exited`
    bool timedOut = false; // killed at the deadline
    bool stopped = false;  // killed because the caller was asked to stop
};

/** Starts `arguments[0]` with the rest as its arguments (no shell) in a process group of its
    own, with /dev/null as standard input. Standard output and error go together into `output`
    when it is given, else to /dev/null. Waits until it ends, at most `timeoutMs` for the whole
    run; at the deadline, or as soon as `shouldStop` says so, the child's whole process group is
    killed. Output that is still held open by a grandchild after the child ended is not waited for. */
SpawnOutcome spawnAndWait(const juce::StringArray& arguments, juce::String* output, int timeoutMs,
                          const std::function<bool()>& shouldStop);

/** True when the calling thread pool job or JUCE thread has been asked to stop. */
bool callerShouldStop();
} // namespace qxt::platform
