/*
 * Test helpers for the top bar: message pumping, lookup of the open modal window, PNG snapshots,
 * reading back drawn text from glyphs, a temporary HOME, and an in-memory preset processor.
 * paintAndReadText paints through a software renderer subclass that logs each glyph with its font.
 * It then maps glyph numbers back to characters from a caller's alphabet, inserts blanks by gap
 * width and unions the glyph outlines into an ink box. ScopedTestHome saves HOME and
 * XDG_CONFIG_HOME on construction and restores or unsets them in its destructor before deleting
 * its folder. FakePresettableProcessor keeps presets as a map from file name to content id,
 * resolving each name through fileFor.
 */
#include "TopBarTestSupport.h"

#include "helpers/DesktopWindows.h"
#include "helpers/MessageLoop.h"
#include "processor/SettingsStore.h"

#include <cstdlib>

bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    return MessageLoop::runUntil (condition, timeoutMs);
}

void runPostedMessages()
{
    EXPECT_TRUE (MessageLoop::runPostedMessages()) << "the messages posted so far were delivered";
}

juce::Component* topModalComponent()
{
    // Index 0 is the topmost modal component; with nothing modal this is null.
    return juce::ModalComponentManager::getInstance()->getModalComponent (0);
}

juce::AlertWindow* topAlertWindow()
{
    // Null also when the top modal window is a menu or any other non-alert component.
    return dynamic_cast<juce::AlertWindow*> (topModalComponent());
}

juce::File writeSnapshot (const juce::Image& image, const juce::String& fileName)
{
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile ("snapshots").getChildFile (fileName);
    file.getParentDirectory().createDirectory();
    // An existing file is removed first, so the PNG replaces an old snapshot rather than being
    // written after its bytes.
    file.deleteFile();

    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    // The file's path becomes the failure message when opening or encoding fails.
    EXPECT_TRUE (stream.openedOk() && png.writeImageToStream (image, stream)) << file.getFullPathName();
    return file;
}

namespace
{
/** The software renderer, noting each glyph and the font it is drawn with (a squeezed
    line sets a narrower font before its glyphs). */
class GlyphRecordingContext : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    struct Glyph
    {
        int number;
        juce::AffineTransform transform;
        juce::Font font;
    };

    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    void drawGlyph (int glyphNumber, const juce::AffineTransform& transform) override
    {
        // getFont() is the context's font at the moment this glyph is drawn, so each glyph keeps
        // the narrower font a squeezed line set.
        glyphs.push_back ({ glyphNumber, transform, getFont() });
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, transform);
    }

    std::vector<Glyph> glyphs;
};

// Shapes each alphabet character alone in the glyph's font and returns the first whose single
// glyph has the same number; a character that shapes to several glyphs never matches.
juce::juce_wchar characterOf (const GlyphRecordingContext::Glyph& glyph, const juce::String& alphabet)
{
    for (const auto character : alphabet)
    {
        juce::Array<int> numbers;
        juce::Array<float> offsets;
        glyph.font.getGlyphPositions (juce::String::charToString (character), numbers, offsets);
        if (numbers.size() == 1 && numbers.getFirst() == glyph.number)
            return character;
    }
    return '?';
}

juce::Rectangle<float> outlineBounds (const GlyphRecordingContext::Glyph& glyph)
{
    // Typeface outlines are in units of the font's height, as the renderer scales them.
    juce::Path outline;
    glyph.font.getTypefacePtr()->getOutlineForGlyph (glyph.number, outline);
    const auto height = glyph.font.getHeight();
    // For example, a 20 px font at horizontal scale 0.8 scales outline x by 16 and y by 20 before
    // the glyph's own placement.
    outline.applyTransform (juce::AffineTransform::scale (height * glyph.font.getHorizontalScale(), height)
                                .followedBy (glyph.transform));
    return outline.getBounds();
}
} // namespace

DrawnText paintAndReadText (int width, int height, const juce::String& alphabet,
                            const std::function<void (juce::Graphics&)>& paint)
{
    DrawnText drawn;
    drawn.image = juce::Image (juce::Image::ARGB, width, height, true);
    GlyphRecordingContext context (drawn.image);
    {
        // The Graphics is destroyed at the end of this block, so all painting is done before the
        // glyphs are read.
        juce::Graphics g (context);
        paint (g);
    }

    float previousRight = 0.0f;
    for (size_t i = 0; i < context.glyphs.size(); ++i)
    {
        const auto& glyph = context.glyphs[i];
        const auto character = characterOf (glyph, alphabet);
        const auto left = glyph.transform.getTranslationX();
        const auto blank = glyph.font.getStringWidthFloat (" ");

        // Blanks are counted in units of a space in this glyph's font, with at least one. For
        // example, with a 5 px blank and the previous glyph ending at 40: left 52 gives round(2.4)
        // = 2 blanks, left 43 gives jmax(1, round(0.6)) = 1, and left 42 gives none.
        if (i > 0 && left - previousRight > 0.5f * blank)
            drawn.text << juce::String::repeatedString (" ", juce::jmax (1, juce::roundToInt ((left - previousRight) / blank)));

        drawn.text << juce::String::charToString (character);
        // The right edge comes from the advance of the character read, so a '?' glyph advances by
        // the width of '?'.
        previousRight = left + glyph.font.getStringWidthFloat (juce::String::charToString (character));
        // The first glyph starts the ink box. With no glyphs the text stays empty, the ink keeps
        // its default and the scale stays 1.
        drawn.ink = i == 0 ? outlineBounds (glyph) : drawn.ink.getUnion (outlineBounds (glyph));
        drawn.narrowestHorizontalScale = juce::jmin (drawn.narrowestHorizontalScale, glyph.font.getHorizontalScale());
    }

    return drawn;
}

// The Uuid makes the folder name unique, so test programs running at once never share a home.
ScopedTestHome::ScopedTestHome()
    : root (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("korvel-topbar-" + juce::Uuid().toString())),
      config (root.getChildFile ("config"))
{
    config.createDirectory();
    root.getChildFile ("home").createDirectory();

    for (const auto* name : { "HOME", "XDG_CONFIG_HOME" })
    {
        const auto* value = std::getenv (name);
        // Each variable records whether it was set as well as its value, so the destructor can
        // tell an unset variable from an empty one.
        saved.push_back ({ name, value != nullptr, juce::String::fromUTF8 (value != nullptr ? value : "") });
    }

    ::setenv ("HOME", root.getChildFile ("home").getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);
}

ScopedTestHome::~ScopedTestHome()
{
    for (const auto& variable : saved)
    {
        // Variables that were unset are removed again rather than left set to an empty string.
        if (variable.wasSet)
            ::setenv (variable.name, variable.value.toRawUTF8(), 1);
        else
            ::unsetenv (variable.name);
    }

    // The folder is deleted only after the environment points away from it.
    root.deleteRecursively();
}

ProductInfo testProductInfo (const juce::String& productName)
{
    ProductInfo info;
    // Every field starts from a default ProductDefinition; only the product name is the test's
    // own.
    fillProductInfo (info, ProductDefinition {});
    info.productName = productName;
    return info;
}

//==============================================================================
FakePresettableProcessor::FakePresettableProcessor()
{
    for (const auto* name : { "Init", "Warm Tape", "Crushed", "Lo-Fi", "Sampler 12",
                              "Console", "Broken DAC", "Radio", "Dust", "Handheld" })
        factoryNames.add (name);
}

juce::StringArray FakePresettableProcessor::getFactoryPresetNames() { return factoryNames; }

juce::StringArray FakePresettableProcessor::getUserPresetNames()
{
    juce::StringArray names;
    for (const auto& file : files)
        names.add (file.first);
    // The map orders names case-sensitively; the list is re-sorted ignoring case.
    names.sort (true);
    return names;
}

void FakePresettableProcessor::loadFactoryPreset (const juce::String& name)
{
    calls.add ("loadFactory:" + name);
    currentName = name;
    currentIsUser = false;
    currentModified = false;
}

juce::String FakePresettableProcessor::fileFor (const juce::String& name)
{
    const auto listed = getUserPresetNames();
    const auto index = SettingsStore::findListedPresetName (listed, name);
    // A name the store matches to a listed preset reaches that listed file exactly; otherwise it
    // reaches its legal name, which may not be listed yet.
    return index >= 0 ? listed[index] : SettingsStore::makeLegalPresetName (name);
}

bool FakePresettableProcessor::saveUserPreset (const juce::String& name)
{
    calls.add ("save:" + name);
    const auto fileName = fileFor (name);
    // The call is recorded even when the write then fails.
    if (unwritable.contains (fileName))
        return false;

    // Each save takes a fresh content id, so a test can tell an overwrite from the old file.
    files[fileName] = nextContent++;
    currentName = name;
    currentIsUser = true;
    currentModified = false;
    return true;
}

bool FakePresettableProcessor::loadUserPreset (const juce::String& name)
{
    calls.add ("load:" + name);
    if (files.count (fileFor (name)) == 0)
        return false;

    currentName = name;
    currentIsUser = true;
    currentModified = false;
    return true;
}

bool FakePresettableProcessor::deleteUserPreset (const juce::String& name)
{
    calls.add ("delete:" + name);
    const auto fileName = fileFor (name);
    // Worked out before the erase, since afterwards currentName may no longer resolve to this
    // file.
    const auto wasCurrent = currentIsUser && fileFor (currentName) == fileName;
    if (unwritable.contains (fileName) || files.erase (fileName) == 0)
        return false;

    if (wasCurrent)
    {
        // Deleting the current preset falls back to the same state the fake starts in.
        currentName = "Presets";
        currentIsUser = false;
        currentModified = false;
    }
    return true;
}

bool FakePresettableProcessor::renameUserPreset (const juce::String& oldName, const juce::String& newName)
{
    calls.add ("rename:" + oldName + ">" + newName);
    const auto from = fileFor (oldName);
    const auto to = SettingsStore::makeLegalPresetName (newName);
    // Worked out before the move, since afterwards from is no longer listed and the current name
    // may resolve elsewhere.
    const auto wasCurrent = currentIsUser && fileFor (currentName) == from;

    // As in the store, the new name must not stand for any listed preset, this one included.
    if (files.count (from) == 0 || newName.trim().isEmpty() || files.count (to) != 0
        || SettingsStore::findListedPresetName (getUserPresetNames(), newName) >= 0
        || unwritable.contains (from) || unwritable.contains (to))
        return false;

    // The content id moves with the file, so a rename can be told apart from a fresh save.
    files[to] = files[from];
    files.erase (from);

    if (wasCurrent)
        currentName = newName; // the modified mark stays, as in the processor
    return true;
}

juce::String FakePresettableProcessor::getCurrentPresetName() { return currentName; }

juce::String FakePresettableProcessor::getCurrentPresetDisplayName()
{
    return currentModified ? currentName + " *" : currentName;
}

bool FakePresettableProcessor::isCurrentPresetUser() { return currentIsUser; }
bool FakePresettableProcessor::canUndo() { return undoAvailable; }
bool FakePresettableProcessor::canRedo() { return redoAvailable; }
// Undo and redo change nothing beyond the call log; tests set undoAvailable and redoAvailable
// directly.
void FakePresettableProcessor::undo() { calls.add ("undo"); }
void FakePresettableProcessor::redo() { calls.add ("redo"); }

void FakePresettableProcessor::addFile (const juce::String& name)
{
    // The name is used as the file name as it stands, without fileFor or legal naming.
    files[name] = nextContent++;
}
