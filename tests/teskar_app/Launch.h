#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

namespace qx::test
{
/** The QX Teskar program of this build. */
juce::File teskarProgram();

/** One started program, with standard input from a text and standard output collected. */
class Launched
{
public:
    /** Starts the program with exactly these arguments (no shell), in the test's environment
        changed by `extraEnvironment`: a "NAME=value" entry sets NAME, a bare "NAME" removes it. */
    Launched(const juce::StringArray& arguments, const juce::String& input = {},
             const juce::StringArray& extraEnvironment = {});
    ~Launched();

    /** Waits (at most the given time) for the end; false when it is still running then. */
    bool finish(int timeoutMs = 120000);

    bool running();
    void signal(int number);

    pid_t pid = -1;
    bool exited = false; // ended through exit()
    int exitCode = -1;   // when exited
    int termSignal = 0;  // the signal that ended it, else 0
    juce::String output; // everything it wrote to standard output

private:
    bool readAvailable(int waitMs);
    int outFd = -1;
};

/** Runs the program to its end and gives back the exit code and the printed lines. */
struct Ran
{
    int exitCode = -1;
    juce::StringArray lines;
};
Ran runTeskar(const juce::StringArray& arguments, const juce::String& input = {},
              const juce::StringArray& extraEnvironment = {});
} // namespace qx::test
