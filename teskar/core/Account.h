#pragma once

#include "core/Server.h"

namespace qxt
{
/** Why an e-mail code is requested. */
enum class CodePurpose
{
    signup = 0,
    reset = 1
};

/** The signed-in user; both fields are empty when nobody is signed in. */
struct Account
{
    juce::String email;
    juce::String token;
};

/** The four characters every token issued at sign-in begins with (a build setting). */
juce::String tokenPrefix();

/** Asks the server to e-mail a 6-digit code for creating an account or resetting the password. */
Result requestCode(const juce::String& email, CodePurpose purpose);

/** Signs in with e-mail and password and stores the sign-in in the account file. */
Result signIn(const juce::String& email, const juce::String& password);

/** Sets the account's password with an e-mailed code, which also signs in. */
Result setPassword(const juce::String& email, const juce::String& code, const juce::String& password);

/** Deletes the local account file, then ends the sign-in on the server (best effort). */
Result signOut();

/** The stored sign-in, or an empty account when there is none or it is not usable. No network. */
Account loadAccount();

/** The account an account file's text holds, or an empty account when its token is not usable. */
Account accountFromText(const juce::String& text);

/** "QX_TESKAR_ACCOUNT" when set and not empty, else "Orvane/Teskar/account.json" in the
    user's configuration folder. */
juce::File accountFile();

/** Writes the account file, readable by its owner only at every moment. */
bool saveAccount(const Account& account);

/** The common end of signIn and setPassword: stores the server's token and reports. */
Result finishSignIn(const Reply& reply);

/** The name of this computer sent with a sign-in, so the user can tell sign-ins apart. */
juce::String machineName();

/** machineName's rule for a host name: cut at its last ".local" (any case). */
juce::String machineNameFromHost(const juce::String& hostName);
} // namespace qxt
