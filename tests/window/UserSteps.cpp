#include "UserSteps.h"

#include "SyntheticInput.h"
#include "helpers/PlainChecks.h"
#include "processor/ParameterIds.h"

namespace UserSteps
{
namespace
{
using PlainChecks::check;

enum Knob { bits, rate, jitter, alias, drive };

/** Gives the window a moment before the next key: menus open their sub-menus on the
    message loop. Pacing only; no result depends on it. */
constexpr juce::uint32 keyPacingMs = 150;

/** How long a click waits for the window to react before it clicks again. */
constexpr juce::uint32 clickRetryMs = 1000;

/** How long a menu may take to open before the user closes it and tries again. */
constexpr juce::uint32 menuRetryMs = 2000;

bool sent (bool ok, const juce::String& what)
{
    check (ok, what + ": " + juce::String (SyntheticInput::lastInputError()));
    return true;
}

Step clickOn (const juce::String& what, std::function<juce::Component*()> target, juce::Point<int> offset = {})
{
    return { "click " + what, [what, target, offset]
             {
                 auto* component = target();
                 if (component == nullptr || ! component->isShowing())
                     return false;

                 const auto at = component->getScreenBounds().getCentre() + offset;
                 return sent (SyntheticInput::moveAndClick (at.x, at.y), "clicking " + what);
             } };
}

Step type (const juce::String& text)
{
    return { "type " + text, [text] { return sent (SyntheticInput::typeText (text.toStdString()), "typing " + text); } };
}

Step press (const juce::String& keyName)
{
    return { "press " + keyName, [keyName] { return sent (SyntheticInput::pressKey (keyName.toStdString()), "pressing " + keyName); } };
}

Step pause()
{
    auto start = std::make_shared<juce::uint32> (0);
    return { "pause", [start]
             {
                 const auto now = juce::Time::getMillisecondCounter();
                 if (*start == 0)
                     *start = now;
                 return now - *start >= keyPacingMs;
             } };
}

Step waitFor (const juce::String& what, std::function<bool()> condition)
{
    return { "wait for " + what, std::move (condition) };
}

juce::AlertWindow* topAlertWindow()
{
    return dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
}

juce::Component* findChildNamed (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == name)
            return child;

    return nullptr;
}

/** Open menu windows: the framework names each of them "menu". */
int numberOfMenuWindows()
{
    auto& desktop = juce::Desktop::getInstance();
    int menus = 0;

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        menus += desktop.getComponent (i)->getName() == "menu" && desktop.getComponent (i)->isVisible() ? 1 : 0;

    return menus;
}

/** The dialog of this title is open and its name field holds the keyboard focus with
    the whole proposed name selected; checks the proposal once it is there. */
Step waitForNameDialog (const juce::String& title, const juce::String& proposedName)
{
    return waitFor (title + " with its name field focused", [title, proposedName]
    {
        auto* dialog = topAlertWindow();
        auto* field = dialog != nullptr && dialog->getName() == title ? dialog->getTextEditor ("presetName") : nullptr;

        if (field == nullptr || ! field->hasKeyboardFocus (false))
            return false;

        check (field->getText() == proposedName, title + " proposes " + proposedName.quoted() + " (got " + field->getText().quoted() + ")");
        check (field->getHighlightedText() == field->getText(), title + ": the proposed name is selected");
        return true;
    });
}

/** Clicks a value label until its text editor is open and holds the keyboard focus, as a
    user clicks again when a click seems lost. While the window itself lacks the focus
    (a window manager may take a moment to focus a window that has just appeared, and on
    a busy desktop the focus can arrive in steps), it first clicks an inert spot of the
    panel to focus the window: a text editor opened before then gets no keys. */
Step openValueEditor (const juce::String& name, juce::Component& window, juce::Component& inertSpot, juce::Label& label)
{
    auto lastClick = std::make_shared<juce::uint32> (0);
    return { "open the " + name + " label's editor with the focus", [name, &window, &inertSpot, &label, lastClick]
             {
                 auto* textEditor = label.getCurrentTextEditor();
                 if (textEditor != nullptr && textEditor->hasKeyboardFocus (false))
                     return true;

                 const auto now = juce::Time::getMillisecondCounter();
                 if (*lastClick != 0 && now - *lastClick < clickRetryMs)
                     return false;

                 *lastClick = now;
                 auto* peer = window.getPeer();
                 const bool windowFocused = peer != nullptr && peer->isFocused();
                 const auto at = windowFocused ? label.getScreenBounds().getCentre()
                                               : inertSpot.getScreenBounds().getCentre().withY (inertSpot.getScreenY() + 20);
                 sent (SyntheticInput::moveAndClick (at.x, at.y), windowFocused ? "clicking the " + name + " label" : juce::String ("clicking into the window"));
                 return false;
             } };
}
/** Opens the preset menu with a click and the user preset's sub-menu with Up and Right, as
    a user would; when the sub-menu does not follow (on a busy desktop a key can reach the
    menu before it is ready for it), closes the menu with Escape and starts again, as a
    user would. */
Step openUserPresetSubMenu (MenuBar& bar)
{
    enum class Phase { click, waitForMenu, up, right, waitForSubMenu, close };

    struct State
    {
        Phase phase = Phase::click;
        juce::uint32 since = 0;
    };

    auto state = std::make_shared<State>();
    return { "open the user preset's sub-menu from the preset menu", [&bar, state]
             {
                 const auto now = juce::Time::getMillisecondCounter();
                 const auto elapsed = now - state->since;
                 const auto moveTo = [&state, now] (Phase next) { state->phase = next; state->since = now; };
                 const auto modals = juce::ModalComponentManager::getInstance()->getNumModalComponents();

                 switch (state->phase)
                 {
                     case Phase::click:
                         if (auto* button = findChildNamed (bar, "Preset"); button != nullptr && button->isShowing())
                         {
                             const auto at = button->getScreenBounds().getCentre();
                             sent (SyntheticInput::moveAndClick (at.x, at.y), "clicking the preset button");
                             moveTo (Phase::waitForMenu);
                         }
                         return false;
                     case Phase::waitForMenu:
                         if (numberOfMenuWindows() >= 1 && modals > 0 && elapsed >= keyPacingMs)
                             moveTo (Phase::up);
                         else if (elapsed >= menuRetryMs)
                             moveTo (Phase::close);
                         return false;
                     case Phase::up:
                         sent (SyntheticInput::pressKey ("Up"), "pressing Up");
                         moveTo (Phase::right);
                         return false;
                     case Phase::right:
                         if (elapsed >= keyPacingMs)
                         {
                             sent (SyntheticInput::pressKey ("Right"), "pressing Right");
                             moveTo (Phase::waitForSubMenu);
                         }
                         return false;
                     case Phase::waitForSubMenu:
                         if (numberOfMenuWindows() >= 2)
                             return true;
                         if (elapsed >= menuRetryMs)
                             moveTo (Phase::close);
                         return false;
                     case Phase::close:
                         if (modals == 0 && numberOfMenuWindows() == 0)
                             moveTo (Phase::click);
                         else if (elapsed >= keyPacingMs)
                         {
                             sent (SyntheticInput::pressKey ("Escape"), "pressing Escape");
                             state->since = now;
                         }
                         return false;
                 }
                 return false;
             } };
}

} // namespace

std::vector<Step> dismissSuccessMessage()
{
    return { waitFor ("the success message", [] { auto* d = topAlertWindow(); return d != nullptr && d->getName() == "Success"; }),
             press ("Return"),
             waitFor ("no dialog", [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }) };
}

std::vector<Step> typeIntoValueLabels (VYKAudioProcessorEditor& editor, VYKAudioProcessor& processor)
{
    enum class Close { returnKey, keypadEnter, clickElsewhere, escapeKey };

    struct Case
    {
        Knob knob;
        const char* parameterId;
        const char* typed;
        Close close;
        float expected;     // the typed value; for Escape the value before
        juce::String shown; // the label's text afterwards
    };

    auto& panel = editor.getMainPanel();
    const Case cases[] {
        { rate, ParameterIds::rate, "8000", Close::returnKey, 8000.0f, "8.00 kHz" },
        { jitter, ParameterIds::jitter, "25", Close::keypadEnter, 25.0f, "25 %" },
        { alias, ParameterIds::alias, "40", Close::clickElsewhere, 40.0f, "40 %" },
        { drive, ParameterIds::drive, "12", Close::escapeKey, processor.getParameterValue (ParameterIds::drive), panel.getValueLabel (drive).getText() },
    };

    std::vector<Step> steps;

    for (const auto& c : cases)
    {
        auto* label = &panel.getValueLabel (c.knob);
        const juce::String name (c.parameterId);

        steps.push_back (openValueEditor (name, editor, panel, *label));
        steps.push_back (type (c.typed));
        steps.push_back (waitFor ("the typed text in the " + name + " editor", [label, typed = juce::String (c.typed)]
        {
            auto* textEditor = label->getCurrentTextEditor();
            return textEditor != nullptr && textEditor->getText() == typed;
        }));

        switch (c.close)
        {
            case Close::returnKey:      steps.push_back (press ("Return")); break;
            case Close::keypadEnter:    steps.push_back (press ("KP_Enter")); break;
            case Close::escapeKey:      steps.push_back (press ("Escape")); break;
            case Close::clickElsewhere: steps.push_back (clickOn ("the panel's header", [&panel] { return &panel; },
                                                                  { 0, -panel.getHeight() / 2 + 20 })); break;
        }

        steps.push_back (waitFor (name + " label's editor to close", [label, &processor, c, name]
        {
            if (label->isBeingEdited())
                return false;

            const auto value = processor.getParameterValue (c.parameterId);
            check (std::abs (value - c.expected) < 0.001f,
                   name + " after typing " + juce::String (c.typed).quoted() + ": " + juce::String (value) + ", expected " + juce::String (c.expected));
            check (label->getText() == c.shown, name + " label after typing " + juce::String (c.typed).quoted() + ": "
                                                    + label->getText().quoted() + ", expected " + c.shown.quoted());
            return true;
        }));
    }

    return steps;
}

std::vector<Step> hoverForTooltip (VYKAudioProcessorEditor& editor)
{
    auto* power = &editor.getMainPanel().getPowerButton();
    auto* tooltips = &editor.getTooltipWindow();

    return { { "rest the pointer on the power button", [power]
               {
                   const auto at = power->getScreenBounds().getCentre();
                   return sent (SyntheticInput::moveTo (at.x, at.y), "moving to the power button");
               } },
             waitFor ("the power button's tooltip", [tooltips, power]
             {
                 if (! tooltips->isVisible())
                     return false;

                 check (tooltips->getTipFor (*power) == power->getTooltip(), "the tooltip window shows the power button's tip");
                 return true;
             }) };
}

std::vector<Step> saveAndRenameByTyping (VYKAudioProcessorEditor& editor, const juce::File& presetsFolder)
{
    auto& bar = editor.getMenuBar();
    std::vector<Step> steps;

    steps.push_back (clickOn ("Save", [&bar] { return findChildNamed (bar, "Save"); }));
    steps.push_back (waitForNameDialog ("Save Preset", "MyPreset"));
    steps.push_back (type ("Bass"));
    steps.push_back (press ("Return"));
    steps.push_back (waitFor ("Bass.xml", [presetsFolder] { return presetsFolder.getChildFile ("Bass.xml").existsAsFile(); }));
    steps.push_back (waitFor ("no file under the proposed name", [presetsFolder]
    {
        check (! presetsFolder.getChildFile ("MyPreset.xml").exists(), "the typed name, not the proposed one, was saved");
        return true;
    }));

    for (auto& step : dismissSuccessMessage())
        steps.push_back (std::move (step));
    for (auto& step : renameByKeyboard (editor, presetsFolder, "Bass", "Lead"))
        steps.push_back (std::move (step));
    for (auto& step : dismissSuccessMessage())
        steps.push_back (std::move (step));

    return steps;
}

std::vector<Step> renameByKeyboard (VYKAudioProcessorEditor& editor, const juce::File& presetsFolder,
                                    const juce::String& oldName, const juce::String& newName)
{
    auto& bar = editor.getMenuBar();
    std::vector<Step> steps;

    // Rename from the preset menu with the keyboard: Up reaches the last entry (the user
    // preset's sub-menu), Right opens it on "Load", Down moves to "Rename".
    steps.push_back (openUserPresetSubMenu (bar));
    steps.push_back (pause());
    steps.push_back (press ("Down"));
    steps.push_back (pause());
    steps.push_back (press ("Return"));
    steps.push_back (waitForNameDialog ("Rename Preset", oldName));
    steps.push_back (type (newName));
    steps.push_back (press ("Return"));
    steps.push_back (waitFor (newName + ".xml in place of " + oldName + ".xml", [presetsFolder, oldName, newName]
    {
        return presetsFolder.getChildFile (newName + ".xml").existsAsFile() && ! presetsFolder.getChildFile (oldName + ".xml").exists();
    }));

    return steps;
}
} // namespace UserSteps
