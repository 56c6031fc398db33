#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qxt
{
/** The arguments a start was given, as the program reads them: each one trimmed and stripped of
    one pair of surrounding quotes; blank ones and those the system adds when it launches an
    application ("-psn_...", "-NSDocumentRevisionsDebugMode...", "YES") dropped. Works on the
    array the system passed, so an argument holding spaces, tabs or quotes stays one argument. */
juce::StringArray commandLineArguments(const juce::StringArray& passed);

/** True when the arguments ask for one command rather than the window. */
bool isCommandLine(const juce::StringArray& arguments);

/** Runs one command synchronously, printing to standard output; returns the exit code
    (0 success, 1 failure, 2 usage). */
int runCommandLine(const juce::StringArray& arguments);

/** One line of standard input without its line ending; empty at the end of input. */
juce::String passwordFromStdin();

/** The usage text the command line prints for a wrong option or argument count. */
juce::String usageText();

/** What a command-line start prints when another copy already runs: the command is not run. */
juce::String alreadyRunningText();

/** What a start that would open the window prints when there is no graphical session to show it in. */
juce::String noWindowText();

/** Writes the image as a PNG file. The picture goes to a new file beside the target that
    replaces it only when every byte was written, so a full disk never leaves a cut picture.
    On failure returns the reason for the user. */
juce::String writePngFile(const juce::Image& image, const juce::File& target);
} // namespace qxt
