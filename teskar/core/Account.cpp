/*
 * Runs the account requests against the server and keeps the resulting token in a small JSON file.
 * signIn and setPassword deal with their own error codes, then hand the reply to finishSignIn,
 * which checks the token and stores it through saveAccount and writePrivately. loadAccount reads
 * that file afresh on each call, so the file is the shared state and there is no copy in memory to
 * keep in step. The same token prefix is tested before saving and after loading.
 */
#include "core/Account.h"
#include "core/JsonText.h"
#include "core/platform/Platform.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef QX_TESKAR_TOKEN_PREFIX
#error "QX_TESKAR_TOKEN_PREFIX comes from the build settings"
#endif

namespace qxt
{
namespace
{
// Meant for callers that have just seen addressUsable() return false; with a usable address the
// problem text, and so the failure message, would be empty.
Result addressFailure()
{
    return Result::failure(serverAddressProblem(serverUrl()));
}

bool addressUsable()
{
    return serverAddressProblem(serverUrl()).isEmpty();
}

// A reply without an error field gives an empty string, which matches none of the codes compared
// below.
juce::String errorOf(const Reply& reply)
{
    return reply.json.getProperty("error", {}).toString();
}

/** Writes `text` to a new file beside `target` that only its owner can read from the moment
    it exists, then moves it over the target, so the token is never readable by others and
    never half-written. */
bool writePrivately(const juce::File& target, const juce::String& text)
{
    const auto folder = target.getParentDirectory();
    // The temporary file has to share the target's folder because rename() cannot cross file
    // systems.
    const auto temp =
        folder.getChildFile("." + target.getFileName() + "." +
                            juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()) + ".tmp");
    const auto path = temp.getFullPathName();
    // O_EXCL makes the open fail if the name is already taken, even by a link, instead of writing
    // into it. The umask can clear bits of the 0600 given here, so fchmod sets the mode again on
    // the open descriptor.
    const int fd = ::open(path.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    ::fchmod(fd, 0600);

    const char* data = text.toRawUTF8();
    size_t remaining = text.getNumBytesAsUTF8();
    bool ok = true;
    // write() may take part of the data: if 60 of 100 bytes go out, data moves on by 60 and the
    // loop comes back for the other 40. A call interrupted by a signal is repeated.
    while (remaining > 0)
    {
        const auto n = ::write(fd, data, remaining);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            ok = false;
            break;
        }
        data += n;
        remaining -= (size_t)n;
    }
    // The calls stand left of && so that both run even after a failed write; otherwise the
    // descriptor would stay open. Syncing before the rename keeps the target's name from pointing
    // at unsynced data.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ok = ::rename(path.toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
    if (!ok)
        ::unlink(path.toRawUTF8());
    return ok;
}
} // namespace

juce::String tokenPrefix()
{
    return QX_TESKAR_TOKEN_PREFIX;
}

Result requestCode(const juce::String& email, CodePurpose purpose)
{
    if (!addressUsable())
        return addressFailure();
    const auto address = email.trim();
    const auto reply =
        post("/v1/account/login",
             request({{"email", address}, {"purpose", purpose == CodePurpose::signup ? "signup" : "reset"}}));
    switch (reply.status)
    {
    case 0:
        return Result::failure(unreachableMessage());
    case 200:
        return Result::success("A 6-digit code is on its way to " + address.toLowerCase() + ".");
    case 400:
        return Result::failure("That does not look like an e-mail address.");
    case 429:
        return Result::failure("Too many codes asked for this address. Try again in an hour.");
    case 503:
        return Result::failure("Accounts are not open on the Orvane server yet. Please try again later.");
    default:
        return Result::failure("Could not send the code (" + serverError(reply) + ").");
    }
}

Result signIn(const juce::String& email, const juce::String& password)
{
    if (!addressUsable())
        return addressFailure();
    const auto reply =
        post("/v1/account/signin",
             request({{"email", email.trim()}, {"password", password}, {"machine_name", machineName()}}));
    if (reply.status == 0)
        return Result::failure(unreachableMessage());

    const auto error = errorOf(reply);
    if (error == "bad_login")
        return Result::failure(
            "Wrong e-mail or password. No account yet? Create one with the e-mail address of your purchase.");
    if (error == "too_many_tries")
        return Result::failure("Too many wrong passwords. Wait 15 minutes, or set a new password.");
    if (error == "bad_email")
        return Result::failure("That does not look like an e-mail address.");
    // Success arrives here too, as do errors without a message of their own above.
    return finishSignIn(reply);
}

Result setPassword(const juce::String& email, const juce::String& code, const juce::String& password)
{
    if (password.length() < 8)
        return Result::failure("The password needs at least 8 characters.");
    if (!addressUsable())
        return addressFailure();

    // Spaces are taken out anywhere in the code, so "123 456" is sent as "123456"; the password
    // goes out exactly as typed.
    const auto reply = post("/v1/account/verify", request({{"email", email.trim()},
                                                           {"code", code.removeCharacters(" ")},
                                                           {"password", password},
                                                           {"machine_name", machineName()}}));
    if (reply.status == 0)
        return Result::failure(unreachableMessage());

    const auto error = errorOf(reply);
    if (error == "bad_code")
        return Result::failure("That code is not right. Check the e-mail and try again.");
    if (error == "code_expired")
        return Result::failure("That code has expired. Ask for a new one.");
    return finishSignIn(reply);
}

Result finishSignIn(const Reply& reply)
{
    if (errorOf(reply) == "weak_password")
        return Result::failure("The password needs at least 8 characters.");

    const auto email = reply.json.getProperty("email", {}).toString();
    const auto token = reply.json.getProperty("token", {}).toString();
    if (reply.status == 200 && token.isNotEmpty())
    {
        // A token the account file would not accept later must not be reported as a sign-in.
        if (!token.startsWith(tokenPrefix()))
            return Result::failure("Could not sign in (the server's answer was not a valid sign-in).");
        if (!saveAccount({email, token}))
            return Result::failure("Could not save the sign-in on this computer.");
        return Result::success("Signed in as " + email + ".");
    }
    return Result::failure("Could not sign in (" + serverError(reply) + ").");
}

Result signOut()
{
    // Read before the file is deleted, since the logout request below needs the token.
    const auto account = loadAccount();
    // The local sign-in goes first, so nothing the server answers (or fails to answer) can
    // leave the token on this computer.
    accountFile().deleteFile();
    // The token is only ever sent to an address the requests accept.
    if (account.token.isNotEmpty() && addressUsable())
        post("/v1/account/logout", request({{"token", account.token}}));
    return Result::success("Signed out.");
}

Account loadAccount()
{
    return accountFromText(accountFile().loadFileAsString());
}

Account accountFromText(const juce::String& text)
{
    const auto json = parseOutsideJson(text);
    const auto email = json.getProperty("email", {}).toString();
    const auto token = json.getProperty("token", {}).toString();
    if (token.startsWith(tokenPrefix()))
        return {email, token};
    return {};
}

juce::File accountFile()
{
    const auto custom = juce::SystemStats::getEnvironmentVariable("QX_TESKAR_ACCOUNT", {});
    if (custom.isNotEmpty())
        return juce::File::isAbsolutePath(custom) ? juce::File(custom)
                                                  : juce::File::getCurrentWorkingDirectory().getChildFile(custom);
    return platform::configFolder().getChildFile("Orvane/Teskar/account.json");
}

bool saveAccount(const Account& account)
{
    const auto file = accountFile();
    if (!file.getParentDirectory().createDirectory())
        return false;

    // The juce::var made below takes a reference to this object and frees it, so it must not be
    // deleted here.
    auto* object = new juce::DynamicObject();
    object->setProperty("email", account.email);
    object->setProperty("token", account.token);
    return writePrivately(file, juce::JSON::toString(juce::var(object), false));
}

juce::String machineNameFromHost(const juce::String& hostName)
{
    // The search runs on a lower-case copy but the cut is made in the original, so "Studio.LOCAL"
    // becomes "Studio" with its capital kept.
    const auto at = hostName.toLowerCase().lastIndexOf(".local");
    return at < 0 ? hostName : hostName.substring(0, at);
}

juce::String machineName()
{
    char buffer[256] = {};
    // The last byte is kept out of the call and set to zero below, because a name cut to fit may
    // come back without a terminator.
    if (::gethostname(buffer, 255) != 0)
        return platform::fallbackMachineName();
    buffer[255] = 0;
    const auto name = machineNameFromHost(juce::String::fromUTF8(buffer));
    return name.isNotEmpty() ? name : platform::fallbackMachineName();
}
} // namespace qxt
