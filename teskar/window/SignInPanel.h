#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "window/Core.h"

#include <functional>

namespace qxt
{
/** The account overlay: a dimmed layer with a card to sign in, create an account, reset a
    password or enter the e-mailed code.

    The panel only checks input and reports intent through its callbacks; the main component
    turns those into jobs. Invalid input is never explained in words: the focus moves to the
    field to fix. A code request remembers what it was sent with, so the code step that follows
    its answer shows the address that actually got the code, whatever was typed meanwhile.
*/
class SignInPanel : public juce::Component
{
public:
    enum class Mode
    {
        signIn = 0,
        createAccount = 1,
        resetPassword = 2,
        enterCode = 3
    };

    /** What a code request was sent with. */
    struct CodeRequest
    {
        juce::String email;
        CodePurpose purpose = CodePurpose::signup;
        juce::String password; // the chosen password of an account creation; empty otherwise
    };

    explicit SignInPanel(const juce::String& storedEmail);

    void show(Mode m);
    void submit();

    /** Moves to the code step for a request that the server accepted. */
    void beginCodeStep(const CodeRequest& request);

    /** Enables or disables the actions that start a request (submit and the two links). */
    void setActionsEnabled(bool enabled);

    std::function<void(const juce::String& email, const juce::String& password)> onSignIn;
    std::function<void(const CodeRequest& request)> onRequestCode;
    std::function<void(const juce::String& email, const juce::String& code, const juce::String& password)>
        onSetPassword;
    std::function<void()> onClose;

    juce::TextEditor emailEditor;
    juce::TextEditor passwordEditor;
    juce::TextEditor codeEditor;
    juce::TextButton submitButton;
    juce::TextButton cancelButton;
    juce::TextButton forgotButton;
    juce::TextButton switchButton;
    juce::Rectangle<int> cardArea;
    juce::Rectangle<int> firstLabelArea;
    juce::Rectangle<int> secondLabelArea;
    juce::Rectangle<int> hintArea;
    Mode mode = Mode::signIn;
    bool needsNewPassword = true;
    juce::String keptEmail;
    juce::String keptPassword;

    /** The field that was last given the focus (also when the panel is not on screen). */
    juce::Component* focused = nullptr;

    void paint(juce::Graphics&) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent&) override;

private:
    void setupField(juce::TextEditor& editor, const juce::Font& font, const juce::String& placeholder);
    void focus(juce::Component& c);
    void backClicked();
    void switchClicked();
    void close();
    bool passwordShown() const;
};
} // namespace qxt
