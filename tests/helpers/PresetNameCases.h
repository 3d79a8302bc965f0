#pragma once

#include <array>
#include <ostream>

/** Typed preset names against the listed preset they must reach, shared by the settings
    store's tests, the editor's dialog tests and the Windows preset check, so the three
    agree on one comparison. A listed name is its file's own name without ".xml". */
struct PresetNameCase
{
    const char* label;        // a test-name suffix: letters and digits only
    const char* existingUtf8; // the listed preset already there; nullptr: made by a first save of typedUtf8
    const char* typedUtf8;    // the name typed for the second save
    const char* listedUtf8;   // the one listed preset both saves must reach
};

// A readable case in GoogleTest's messages.
inline void PrintTo (const PresetNameCase& nameCase, std::ostream* os) { *os << nameCase.label; }

// The expected listed names follow from makeLegalPresetName: trim, then keep ASCII
// letters, digits, blank, "_" and "-"; so "Mix #" is stored as "Mix .xml", "# Mix" as
// " Mix.xml" and "Mix." as "Mix.xml".
constexpr std::array<PresetNameCase, 9> presetNameCases { {
    { "TrailingBlankLeftByTheMapping", nullptr, "Mix #", "Mix " },
    { "LeadingBlankLeftByTheMapping", nullptr, "# Mix", " Mix" },
    { "TrailingDot", nullptr, "Mix.", "Mix" },
    { "DotBeforeADroppedMark", nullptr, "Mix.#", "Mix" },
    { "NameInOtherLetterCaseThanTheFile", "Mix ", "mix #", "Mix " },
    { "FileInOtherLetterCaseThanTheName", "mix ", "Mix #", "mix " },
    { "FileWithoutTheTrailingBlank", "Mix", "Mix #", "Mix" },
    { "FileWithoutTheLeadingBlank", "Mix", "# mix", "Mix" },
    // Matches by name only: its legal file name would be "Caf".
    { "ListedNameNoNewFileNameCanHold", "Caf\xc3\xa9", "Caf\xc3\xa9", "Caf\xc3\xa9" },
} };

/** A preset listed from a file whose name holds blanks at an end, or only blanks, beside a
    file whose name the first one comes close to. Whatever is done to the listed name from
    the menu (load, rename, delete) must reach its own file and leave the other alone. */
struct ListedNameCase
{
    const char* label;     // a test-name suffix: letters and digits only
    const char* chosen;    // the listed name chosen in the menu, its file's name without ".xml"
    const char* sibling;   // the file name (no ".xml") beside it that must stay untouched
    const char* barLabel;  // the preset button's text once the chosen preset is loaded
};

inline void PrintTo (const ListedNameCase& nameCase, std::ostream* os) { *os << nameCase.label; }

// The bar trims the name it shows and shows "Presets" for an empty one, so the blank-only
// name reads "Presets". Its sibling "Preset" is the file a blank name would fall back to.
constexpr std::array<ListedNameCase, 4> listedNameCases { {
    { "TrailingBlankBesideThePlainName", "Mix ", "Mix", "Mix" },
    { "PlainNameBesideTheTrailingBlank", "Mix", "Mix ", "Mix" },
    { "LeadingBlankBesideThePlainName", " Mix", "Mix", "Mix" },
    { "BlanksOnly", "   ", "Preset", "Presets" },
} };
