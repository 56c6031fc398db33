/*
 * Carries out the program's command-line side: it cleans the arguments, recognises a command, runs
 * it and turns the outcome into printed text and an exit code. commandLineArguments comes first,
 * since isCommandLine and runCommandLine compare the cleaned words exactly. Server, account and
 * installer operations report through a Result, which reply() maps to 0 or 1. Listing and
 * installing first refresh the shared manifest cache through fetchPublished.
 */
#include "core/Teskar.h"

#include "core/Account.h"
#include "core/Installer.h"
#include "core/Manifest.h"
#include "core/Products.h"
#include "window/MainComponent.h"

#include <iostream>
#include <string>

namespace qxt
{
namespace
{
void printLine(const juce::String& text)
{
    // Flushing each line lets progress appear at once even when the output goes to a pipe.
    std::cout << text << '\n' << std::flush;
}

bool isQuote(juce::juce_wchar c)
{
    return c == '"' || c == '\'';
}

/** Arguments the system adds when it launches an application; never the user's. */
bool isSystemArgument(const juce::String& argument)
{
    return argument.startsWith("-NSDocumentRevisionsDebugMode") || argument == "YES" || argument.startsWith("-psn_");
}

/** Fetches the download list; empty when it checks out, else the failure to print. */
juce::String fetchPublished()
{
    const auto fetched = fetchManifest();
    if (!fetched.ok)
        return fetched.message;
    // A fetch that reports success is not enough: the cache must also hold a valid list before a
    // command goes on.
    if (!manifest().valid)
        return "nothing published";
    return {};
}

int status()
{
    printLine("server  " + serverUrl());
    for (const auto& product : products())
    {
        const auto summary = installedSummary(product);
        printLine(summary.isEmpty() ? product.name : product.name + "  [" + summary + "]");
    }
    return 0;
}

// Draws the main component without a window and saves it, giving 1 when the file cannot be
// written.
int snapshot(const juce::StringArray& arguments)
{
    // The result is ignored on purpose of the picture alone: after a failed fetch, the component
    // is drawn with whatever the cache holds.
    if (juce::SystemStats::getEnvironmentVariable("QX_SNAPSHOT_ONLINE", {}) == "1")
        fetchManifest();

    MainComponent component(false);
    // The page is optional: StringArray gives an empty text for an index past its end, which
    // matches no branch and leaves the starting page. "signin-abc" hands "abc" to showSignIn.
    const auto page = arguments[2];
    if (page == "settings")
        component.showPage(MainComponent::settings);
    else if (page.startsWith("signin"))
        component.showSignIn(page.fromFirstOccurrenceOf("signin-", false, false));

    // Scale 2 doubles both sides, so a 400 x 300 component gives an 800 x 600 picture.
    const auto image = component.createComponentSnapshot(component.getLocalBounds(), true, 2.0f);
    // A relative name lands in the working directory; getChildFile takes an absolute path as it
    // is.
    const auto target = juce::File::getCurrentWorkingDirectory().getChildFile(arguments[1]);
    const auto problem = writePngFile(image, target);
    if (problem.isEmpty())
        return 0;
    printLine(problem);
    return 1;
}

int reply(const Result& result)
{
    printLine(result.message);
    return result.ok ? 0 : 1;
}

int downloads()
{
    if (const auto problem = fetchPublished(); problem.isNotEmpty())
    {
        printLine(problem);
        return 1;
    }
    // Working on one copy keeps the lines consistent with each other and needs no lock while
    // printing.
    const auto list = manifest();
    for (const auto& [id, package] : list.packages)
        printLine(id + "  " + package.version + "  " + package.file + "  " + juce::String(package.size) + "  " +
                  package.sha256);
    const auto published = list.publishedTime();
    printLine("manifest of " + (published ? published->toISO8601(true) : juce::String("unknown date")) + " checks out");
    return 0;
}

int install(const juce::String& id)
{
    if (const auto problem = fetchPublished(); problem.isNotEmpty())
    {
        printLine(problem);
        return 1;
    }
    // Starting at -1 lets a first report of 0 print. Reports of 0, 0.1, 0.26, 0.5 and 1 then print
    // 0%, 26% and 100%, as 0.5 is only 0.24 past the last printed value.
    double lastPrinted = -1.0;
    // The callback refers to a local variable, so it must not be called after this function
    // returns.
    const auto printProgress = [&lastPrinted](double p)
    {
        if (p - lastPrinted >= 0.25)
        {
            lastPrinted = p;
            printLine(juce::String(juce::roundToInt(p * 100.0)) + "%");
        }
    };
    return reply(installProduct(id, printProgress));
}
} // namespace

juce::StringArray commandLineArguments(const juce::StringArray& passed)
{
    juce::StringArray arguments;
    for (auto argument : passed)
    {
        if (argument.trim().isEmpty())
            continue;
        argument = argument.trim();
        // Only an opening quote starts the stripping, so a word that merely ends in a quote keeps
        // it. Spaces inside the quotes stay, and a lone quote becomes an empty argument that is
        // still added.
        if (isQuote(argument[0]))
        {
            argument = argument.substring(1);
            if (argument.isNotEmpty() && isQuote(argument.getLastCharacter()))
                argument = argument.dropLastCharacters(1);
        }
        // Tested after the quotes are gone, so a quoted system argument is dropped as well.
        if (!isSystemArgument(argument))
            arguments.add(argument);
    }
    return arguments;
}

bool isCommandLine(const juce::StringArray& arguments)
{
    return !arguments.isEmpty() && arguments[0].startsWith("--");
}

juce::String usageText()
{
    return "usage: --status | --send-code EMAIL signup|reset | --set-password EMAIL CODE\n"
           "       --sign-in EMAIL (password on stdin) | --sign-out | --account\n"
           "       --downloads | --install opalin|korrin";
}

juce::String alreadyRunningText()
{
    return "QX Teskar is already running; the command was not carried out. Quit QX Teskar and try again.";
}

juce::String noWindowText()
{
    return "QX Teskar's window needs a graphical session and none was found; "
           "the command-line options work without one (qx-teskar --status, for example).";
}

juce::String passwordFromStdin()
{
    std::string line;
    if (!std::getline(std::cin, line))
        line.clear();
    // getline removes the line feed but leaves the carriage return of a Windows-style line, which
    // would otherwise become part of the password. Spaces are kept.
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    return juce::String::fromUTF8(line.data(), (int)line.size());
}

juce::String writePngFile(const juce::Image& image, const juce::File& target)
{
    const auto failed = [&target](const juce::String& why)
    { return "Could not write " + target.getFullPathName() + (why.isEmpty() ? "." : ": " + why + "."); };

    // Each early return below destroys this object, which deletes the unfinished file and leaves
    // the target as it was.
    juce::TemporaryFile temporary(target, juce::TemporaryFile::useHiddenFile);
    juce::int64 written = 0;
    {
        // The inner block closes the stream before the file's size is checked and the file is
        // moved.
        juce::FileOutputStream out(temporary.getFile(), 16384);
        if (out.failedToOpen())
            return failed(out.getStatus().getErrorMessage());
        juce::PNGImageFormat png;
        if (!png.writeImageToStream(image, out))
            return failed({});
        // Pushes out the last buffered bytes, so the status checked next covers them too.
        out.flush();
        // The PNG writer does not look at what each write returned; the stream remembers
        // a failed write, and the file's size shows one that was cut short.
        if (!out.getStatus().wasOk())
            return failed(out.getStatus().getErrorMessage());
        written = out.getPosition();
    }
    // With 5000 bytes written and 4096 on the disk, for example, the old target stays in place.
    if (written <= 0 || temporary.getFile().getSize() != written)
        return failed("the disk did not take the whole picture");
    if (!temporary.overwriteTargetFileWithTemporary())
        return failed({});
    return {};
}

// Argument counts are part of the conditions, so a known option with a wrong count falls through
// to the usage text and 2. Options without a count test ignore extra words.
int runCommandLine(const juce::StringArray& arguments)
{
    const auto option = arguments[0];
    const int n = arguments.size();

    if (option == "--status")
        return status();
    if (option == "--snapshot" && n >= 2)
        return snapshot(arguments);
    if (option == "--send-code" && n == 3 && (arguments[2] == "signup" || arguments[2] == "reset"))
        return reply(requestCode(arguments[1], arguments[2] == "signup" ? CodePurpose::signup : CodePurpose::reset));
    if (option == "--set-password" && n == 3)
    {
        // Reading the password from standard input keeps it out of the process list and the
        // shell's history.
        const auto password = passwordFromStdin();
        return reply(setPassword(arguments[1], arguments[2], password));
    }
    if (option == "--sign-in" && n == 2)
    {
        const auto password = passwordFromStdin();
        return reply(signIn(arguments[1], password));
    }
    if (option == "--sign-out")
        return reply(signOut());
    if (option == "--account")
    {
        const auto account = loadAccount();
        // An empty token means signed out; the exit code 1 lets a script test for it.
        if (account.token.isEmpty())
        {
            printLine("not signed in");
            return 1;
        }
        printLine("account " + account.email);
        return 0;
    }
    if (option == "--downloads")
        return downloads();
    if (option == "--install" && n == 2)
        return install(arguments[1]);

    printLine(usageText());
    return 2;
}
} // namespace qxt
