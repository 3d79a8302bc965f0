#include "UserSteps.h"

#include "SyntheticInput.h"
#include "helpers/PlainChecks.h"
#include "processor/ParameterIds.h"

#include <deque>
#include <iostream>

namespace UserSteps
{
namespace
{
using PlainChecks::check;

enum Knob { bits, rate, jitter, alias, drive, noise, mix, output };

using WindowGetter = std::function<juce::Component*()>;

/** How long a click may go unanswered before the user clicks again. */
constexpr juce::uint32 clickRetryMs = 1000;

/** How long the preset menu may leave a click or a key unanswered before the user
    closes it and starts again. A key is sent only once the keyboard is in the window,
    so this is reached only when the desktop lost the input. */
constexpr juce::uint32 menuRetryMs = 3000;

bool sent (bool ok, const juce::String& what)
{
    note (what);
    check (ok, what + ": " + juce::String (SyntheticInput::lastInputError()));
    return true;
}

constexpr size_t notesKept = 40;
std::deque<juce::String> notes;

/** Whether the display server gives this window the keys now. The framework's own focus
    can run ahead of the server's: a window manager focuses a new window a moment after
    it maps it, and moves the focus after a click or a closed window in its own time. */
bool keyboardIsIn (juce::Component* window)
{
    auto* peer = window != nullptr ? window->getPeer() : nullptr;
    return peer != nullptr && SyntheticInput::hasInputFocus (peer->getNativeHandle());
}

juce::AlertWindow* topAlertWindow()
{
    return dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
}

WindowGetter dialogNamed (const juce::String& title)
{
    return [title]() -> juce::Component*
    {
        auto* dialog = topAlertWindow();
        return dialog != nullptr && dialog->getName() == title ? dialog : nullptr;
    };
}

juce::Component* findChildNamed (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == name)
            return child;

    return nullptr;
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

/** Sends keys once the display server gives the window the keyboard; until then they
    would go to another window, or nowhere. */
Step whenKeyboardIn (const juce::String& what, WindowGetter window, std::function<bool()> send)
{
    return { what, [window, send]
             {
                 auto* target = window();
                 return target != nullptr && keyboardIsIn (target) && send();
             } };
}

Step type (const juce::String& text, WindowGetter window)
{
    return whenKeyboardIn ("type " + text, std::move (window),
                           [text] { return sent (SyntheticInput::typeText (text.toStdString()), "typing " + text); });
}

Step press (const juce::String& keyName, WindowGetter window)
{
    return whenKeyboardIn ("press " + keyName, std::move (window),
                           [keyName] { return sent (SyntheticInput::pressKey (keyName.toStdString()), "pressing " + keyName); });
}

Step waitFor (const juce::String& what, std::function<bool()> condition)
{
    return { "wait for " + what, std::move (condition) };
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

/** The text of the menu item that the keyboard has reached, empty when none: the
    framework gives the highlighted item of an open menu the accessibility focus. */
juce::String highlightedMenuItem()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* menu = desktop.getComponent (i); menu->getName() == "menu" && menu->isVisible())
            for (auto* item : menu->getChildren())
                if (auto* handler = item->getAccessibilityHandler(); handler != nullptr && handler->hasFocus (false))
                    return handler->getTitle();

    return {};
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

/** Types a name over the selected proposal in the name dialog and confirms it with
    Return once the field shows every letter. */
std::vector<Step> typeNameAndConfirm (const juce::String& title, const juce::String& name)
{
    const auto dialog = dialogNamed (title);
    return { type (name, dialog),
             waitFor ("the typed name in " + title, [dialog, name]
             {
                 auto* window = dynamic_cast<juce::AlertWindow*> (dialog());
                 return window != nullptr && window->getTextEditorContents ("presetName") == name;
             }),
             press ("Return", dialog) };
}

/** Clicks a value label until its text editor is open and holds the keyboard focus, as a
    user clicks again when a click seems lost. While the window does not have the
    keyboard (a window manager may take a moment to focus a window that has just
    appeared, and on a busy desktop the focus can arrive in steps), it first clicks an
    inert spot of the panel to focus the window: a text editor opened before then gets
    no keys. */
/** Where a double-click on the label's last word (its unit) lands: the text is centred. */
juce::Point<int> lastWordOf (juce::Label& label)
{
    const auto text = label.getText();
    const auto lastWord = text.fromLastOccurrenceOf (" ", false, false);
    const auto font = label.getFont();
    const auto centre = label.getScreenBounds().getCentre();
    const auto offset = (font.getStringWidthFloat (text) - font.getStringWidthFloat (lastWord)) * 0.5f;
    return centre.translated (juce::roundToInt (offset), 0);
}

Step openValueEditor (const juce::String& name, juce::Component& window, juce::Component& inertSpot, juce::Label& label,
                      bool doubleClickOnUnit)
{
    auto lastClick = std::make_shared<juce::uint32> (0);
    const auto how = juce::String (doubleClickOnUnit ? " by a double-click on its unit" : "");
    return { "open the " + name + " label's editor" + how + " with the focus", [name, &window, &inertSpot, &label, lastClick, doubleClickOnUnit]
             {
                 const bool windowHasKeyboard = keyboardIsIn (&window);
                 auto* textEditor = label.getCurrentTextEditor();
                 if (windowHasKeyboard && textEditor != nullptr && textEditor->hasKeyboardFocus (false))
                     return true;

                 const auto now = juce::Time::getMillisecondCounter();
                 if (*lastClick != 0 && now - *lastClick < clickRetryMs)
                     return false;

                 *lastClick = now;

                 if (windowHasKeyboard && doubleClickOnUnit)
                 {
                     const auto at = lastWordOf (label);
                     sent (SyntheticInput::moveAndDoubleClick (at.x, at.y), "double-clicking the " + name + " label's unit");
                     return false;
                 }

                 const auto at = windowHasKeyboard ? label.getScreenBounds().getCentre()
                                                   : inertSpot.getScreenBounds().getCentre().withY (inertSpot.getScreenY() + 20);
                 sent (SyntheticInput::moveAndClick (at.x, at.y), windowHasKeyboard ? "clicking the " + name + " label" : juce::String ("clicking into the window"));
                 return false;
             } };
}

/** Picks an action of a user preset from the preset menu with the keyboard, as a user
    would: a click on the preset button, Up to the last entry (the preset's sub-menu),
    Right into the sub-menu on its first action, Down to the action, Return. Menus take
    their keys through the editor's window, so each key waits until the display server
    gives that window the keyboard, and the next key waits until the menu shows the
    effect of the last one. When the menu leaves the click or a key unanswered, the user
    closes it with a click on the bar beside it and starts again. */
Step choosePresetAction (VYKAudioProcessorEditor& editor, const juce::String& presetName, const juce::String& action)
{
    enum class Phase { click, waitForMenu, key, waitForKey, confirm, waitForClose, restart };

    struct Key
    {
        const char* name;
        juce::String highlights; // the item the key must reach
    };

    struct State
    {
        Phase phase = Phase::click;
        size_t key = 0;
        bool confirmed = false;
        juce::uint32 since = 0;
        std::vector<Key> keys;
    };

    auto state = std::make_shared<State>();
    state->keys.push_back ({ "Up", presetName });
    state->keys.push_back ({ "Right", "Load" });
    for (const auto* item : { "Rename", "Delete" })
    {
        if (action == "Load")
            break;
        state->keys.push_back ({ "Down", item });
        if (action == item)
            break;
    }

    return { "choose " + action + " of " + presetName + " from the preset menu", [&editor, state]
             {
                 const auto now = juce::Time::getMillisecondCounter();
                 const auto elapsed = now - state->since;
                 const auto moveTo = [&state, now] (Phase next) { state->phase = next; state->since = now; };
                 auto& bar = editor.getMenuBar();

                 switch (state->phase)
                 {
                     case Phase::click:
                         if (auto* button = findChildNamed (bar, "Preset"); button != nullptr && button->isShowing())
                         {
                             const auto at = button->getScreenBounds().getCentre();
                             sent (SyntheticInput::moveAndClick (at.x, at.y), "clicking the preset button");
                             state->key = 0;
                             state->confirmed = false;
                             moveTo (Phase::waitForMenu);
                         }
                         return false;
                     case Phase::waitForMenu:
                         if (numberOfMenuWindows() >= 1 && juce::Component::getCurrentlyModalComponent() != nullptr)
                             moveTo (Phase::key);
                         else if (elapsed >= menuRetryMs)
                             moveTo (Phase::restart);
                         return false;
                     case Phase::key:
                         if (keyboardIsIn (&editor))
                         {
                             const auto* key = state->keys[state->key].name;
                             sent (SyntheticInput::pressKey (key), juce::String ("pressing ") + key);
                             moveTo (Phase::waitForKey);
                         }
                         else if (elapsed >= menuRetryMs)
                         {
                             moveTo (Phase::restart);
                         }
                         return false;
                     case Phase::waitForKey:
                         if (highlightedMenuItem() == state->keys[state->key].highlights)
                             moveTo (++state->key < state->keys.size() ? Phase::key : Phase::confirm);
                         else if (elapsed >= menuRetryMs)
                             moveTo (Phase::restart);
                         return false;
                     case Phase::confirm:
                         if (keyboardIsIn (&editor))
                         {
                             sent (SyntheticInput::pressKey ("Return"), "pressing Return");
                             state->confirmed = true;
                             moveTo (Phase::waitForClose);
                         }
                         else if (elapsed >= menuRetryMs)
                         {
                             moveTo (Phase::restart);
                         }
                         return false;
                     case Phase::waitForClose:
                         if (numberOfMenuWindows() == 0)
                             return true;
                         if (elapsed >= menuRetryMs)
                             moveTo (Phase::restart);
                         return false;
                     case Phase::restart:
                         // A click on the bar's empty left end closes the menus and gives
                         // the editor's window the keyboard. Once the menus are gone, the
                         // user starts again, unless the Return got through after all and
                         // what it chose has opened.
                         if (numberOfMenuWindows() == 0)
                         {
                             if (juce::Component::getCurrentlyModalComponent() == nullptr)
                                 moveTo (Phase::click);
                             else if (state->confirmed)
                                 return true;
                         }
                         else if (elapsed >= clickRetryMs)
                         {
                             std::cout << "window: the preset menu left the input unanswered; "
                                       << SyntheticInput::describeInputFocus() << "; closing it to start again" << std::endl;
                             const auto at = bar.getScreenBounds().getTopLeft() + juce::Point<int> (4, 4);
                             sent (SyntheticInput::moveAndClick (at.x, at.y), "clicking beside the preset menu");
                             state->since = now;
                         }
                         return false;
                 }
                 return false;
             } };
}

} // namespace

void note (const juce::String& event)
{
    notes.push_back (juce::String (juce::Time::getMillisecondCounter()) + " ms: " + event);
    if (notes.size() > notesKept)
        notes.pop_front();
}

juce::String recentNotes()
{
    juce::StringArray lines;
    for (const auto& line : notes)
        lines.add (line);
    return lines.joinIntoString ("\n");
}

std::vector<Step> dismissSuccessMessage()
{
    const auto success = dialogNamed ("Success");
    return { waitFor ("the success message", [success] { return success() != nullptr; }),
             // It closes itself after a while: gone already is as good as closed.
             { "press Return in the success message", [success]
               {
                   auto* dialog = success();
                   if (dialog == nullptr)
                       return true;
                   return keyboardIsIn (dialog) && sent (SyntheticInput::pressKey ("Return"), "pressing Return");
               } },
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
        bool doubleClick = false; // opened as the tooltip says, by a double-click, here on the unit
    };

    auto& panel = editor.getMainPanel();
    const Case cases[] {
        { rate, ParameterIds::rate, "8000", Close::returnKey, 8000.0f, "8.00 kHz" },
        { jitter, ParameterIds::jitter, "25", Close::keypadEnter, 25.0f, "25 %" },
        { alias, ParameterIds::alias, "40", Close::clickElsewhere, 40.0f, "40 %" },
        { drive, ParameterIds::drive, "12", Close::escapeKey, processor.getParameterValue (ParameterIds::drive), panel.getValueLabel (drive).getText() },
        // The double-click's second click lands in the editor the first one opened; the
        // whole value stays selected, so the typed value replaces it, not just the unit.
        { rate, ParameterIds::rate, "12000", Close::returnKey, 12000.0f, "12.0 kHz", true },
        { output, ParameterIds::output, "-6", Close::returnKey, -6.0f, "-6.0 dB", true },
    };

    const WindowGetter window = [&editor] { return &editor; };
    std::vector<Step> steps;

    for (const auto& c : cases)
    {
        auto* label = &panel.getValueLabel (c.knob);
        const juce::String name (c.parameterId);

        steps.push_back (openValueEditor (name, editor, panel, *label, c.doubleClick));
        steps.push_back (type (c.typed, window));
        steps.push_back (waitFor ("the typed text in the " + name + " editor", [label, typed = juce::String (c.typed), seen = std::make_shared<juce::String>()]
        {
            auto* textEditor = label->getCurrentTextEditor();
            const auto text = textEditor != nullptr ? textEditor->getText().quoted() : juce::String ("no text editor");
            if (text != *seen)
                note ("the label shows " + (*seen = text));
            if (textEditor == nullptr || ! textEditor->getText().endsWith (typed))
                return false;

            check (textEditor->getText() == typed, "the typed text replaced the whole value: the field reads " + text);
            return true;
        }));

        switch (c.close)
        {
            case Close::returnKey:      steps.push_back (press ("Return", window)); break;
            case Close::keypadEnter:    steps.push_back (press ("KP_Enter", window)); break;
            case Close::escapeKey:      steps.push_back (press ("Escape", window)); break;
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
    for (auto& step : typeNameAndConfirm ("Save Preset", "Bass"))
        steps.push_back (std::move (step));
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
    std::vector<Step> steps;

    steps.push_back (choosePresetAction (editor, oldName, "Rename"));
    steps.push_back (waitForNameDialog ("Rename Preset", oldName));
    for (auto& step : typeNameAndConfirm ("Rename Preset", newName))
        steps.push_back (std::move (step));
    steps.push_back (waitFor (newName + ".xml in place of " + oldName + ".xml", [presetsFolder, oldName, newName]
    {
        return presetsFolder.getChildFile (newName + ".xml").existsAsFile() && ! presetsFolder.getChildFile (oldName + ".xml").exists();
    }));

    return steps;
}
} // namespace UserSteps
