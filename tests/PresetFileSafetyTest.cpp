/*
 * Tests that the settings store's user-preset operations keep every file they write, rename or
 * delete inside the presets folder, whatever name they are given. They also check that damaged,
 * oversized or foreign files are handled without changing the caller's tree, and that non-finite
 * numbers are dropped on load. Saving over a preset writes a new file and moves it into place, so
 * a reader or a failed save still sees the old bytes. Each TEST_F gets its own fixture object,
 * which supplies folders, store and the helpers writePresetFile, makePresetTree, bitsIn and
 * filesInPresetsFolder. ScopedFileSizeLimit makes a write fail part-way.
 */
#include "processor/SettingsStore.h"
#include "UserPresetsTestFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace
{
// gtest fixture joining ::testing::Test with SettingsStoreFixture; the protected base keeps the
// store, folders and helpers reachable from each TEST_F body.
class PresetFileSafety : public ::testing::Test,
                         protected SettingsStoreFixture
{
};

/** Lowers the largest file this process may write, so that a write fails part-way, as on
    a full disk; the signal the kernel would send is ignored and the write reports EFBIG. */
class ScopedFileSizeLimit
{
public:
    // Saves the current limit before changing it so the destructor can put it back. SIGXFSZ is
    // ignored first, so going over the limit makes the write fail instead of ending the test
    // process. Only the soft limit changes; setrlimit refuses a soft limit above the hard one, and
    // applied records that.
    explicit ScopedFileSizeLimit (rlim_t maxBytes)
    {
        getrlimit (RLIMIT_FSIZE, &previous);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit lowered = previous;
        lowered.rlim_cur = maxBytes;
        applied = setrlimit (RLIMIT_FSIZE, &lowered) == 0;
    }

    // Undoes both changes when the scope ends, including when an ASSERT returns early from the
    // test body.
    ~ScopedFileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

    // False when setrlimit refused the lowered limit; tests assert it so a save that failed for
    // another reason is not taken as proof.
    bool applied = false;

private:
    // Limit read at construction and reinstated by the destructor.
    rlimit previous {};
    // SIGXFSZ disposition that std::signal returned when it was replaced by SIG_IGN.
    void (*previousHandler) (int) = nullptr;
};
} // namespace

//==============================================================================
TEST_F (PresetFileSafety, HostileNamesTouchOnlyThePresetsFolder)
{
    // Files the operations must never reach: one beside the presets folder, one at the root.
    const auto besidePresets = folders.settingsFolder.getChildFile ("victim.xml");
    // Second victim sits at the root, outside the settings folder as well.
    const auto atRoot = folders.root.getChildFile ("victim.xml");
    writePresetFile (besidePresets, 1.0f);
    writePresetFile (atRoot, 2.0f);
    // "Existing" gives the rename steps below a real preset to move onto each hostile name.
    ASSERT_TRUE (store.saveUserPresetFile ("Existing", makePresetTree (3.0f)));

    // Snapshot of every path under root; compared with the state after the loop to find anything
    // created or removed.
    const auto before = folders.everythingBelowRoot();

    // A name with a zero character followed by "../victim", so any code that cut the name at the
    // zero would leave a harmless prefix while code that did not would see a path step.
    const juce::String nul = juce::String ("a") + juce::String::charToString (0) + "../victim";
    const juce::StringArray hostileNames {
        "../victim",
        "../../../victim",
        "..\\victim",
        // Absolute names point into this test's own folder, so a faulty operation can only
        // reach the victims above, never a file at the file-system root.
        folders.settingsFolder.getChildFile ("victim").getFullPathName(),
        folders.root.getChildFile ("victim").getFullPathName(),
        nul,
        ".",
        "..",
        "....",
        juce::String::repeatedString ("x", 300),
        "../" + juce::String::repeatedString ("y", 300),
        juce::String::fromUTF8 ("\xc3\x9c" "n" "\xc3\xaf" "c" "\xc3\xb8" "de"),
        juce::String::fromUTF8 ("\xe5\x90\x8d\xe5\x89\x8d"),
        "a/b\\c:d*e?f\"g<h>i|j",
        "~",
        "$HOME",
        "%APPDATA%",
        "NUL",
    };

    // No name has to be accepted; each iteration only checks that the operations agree with each
    // other. Load succeeds exactly when save did, a saved file lies directly in the presets folder
    // holding 9, and delete matches save.
    for (const auto& name : hostileNames)
    {
        SCOPED_TRACE (name.quoted());
        const auto saved = store.saveUserPresetFile (name, makePresetTree (9.0f));

        juce::ValueTree tree;
        EXPECT_EQ (store.loadUserPresetFile (name, tree), saved) << "a saved preset loads under its name";

        if (saved)
        {
            // Looks up the saved file by the store's search first, falling back to the plain name
            // mapping when the search returns an empty juce::File.
            auto file = store.findExistingUserPresetFile (name);

            if (file == juce::File())
                file = store.getUserPresetFile (name);

            EXPECT_TRUE (file.existsAsFile());
            EXPECT_EQ (file.getParentDirectory(), folders.presetsFolder);
            EXPECT_EQ (bitsIn (tree), 9.0f);
        }

        // Renaming may fail; when it succeeds, renaming back must work, so the preset is under its
        // original name again for the delete below.
        if (store.renameUserPresetFile (name, "Renamed"))
        {
            EXPECT_TRUE (store.renameUserPresetFile ("Renamed", name)) << "a renamed preset renames back";
        }

        // Fails only when "Existing" could be renamed onto a name that save refused.
        EXPECT_FALSE (store.renameUserPresetFile ("Existing", name) && ! saved) << "only names that name a preset file";
        // Moves the preset back to "Existing" in case the rename above went through; the result is
        // deliberately not checked.
        store.renameUserPresetFile (name, "Existing");
        // Delete must report success exactly when save did, which also clears the name before the
        // next iteration.
        EXPECT_EQ (store.deleteUserPresetFile (name), saved);
    }

    // The 300-character names cannot be file names on common file systems; they fail cleanly.
    EXPECT_FALSE (store.saveUserPresetFile (juce::String::repeatedString ("x", 300), makePresetTree (9.0f)));

    // Everything that changed lies inside the presets folder; the victims are untouched.
    const auto presetsPath = folders.presetsFolder.getRelativePathFrom (folders.root);
    // Second snapshot, taken after every hostile name has been saved, renamed and deleted.
    const auto after = folders.everythingBelowRoot();

    // Any path that appeared must lie under the presets folder; paths are compared as text with
    // "/" separators.
    for (const auto& path : after)
    {
        if (! before.contains (path))
        {
            EXPECT_TRUE (path.startsWith (presetsPath + "/")) << path;
        }
    }

    // Any path outside the presets folder that existed before must still exist afterwards.
    for (const auto& path : before)
    {
        if (! path.startsWith (presetsPath + "/"))
        {
            EXPECT_TRUE (after.contains (path)) << path;
        }
    }

    // The victims still hold the values 1 and 2 they were written with.
    EXPECT_EQ (bitsIn (juce::ValueTree::fromXml (besidePresets.loadFileAsString())), 1.0f);
    EXPECT_EQ (bitsIn (juce::ValueTree::fromXml (atRoot.loadFileAsString())), 2.0f);
    // No name containing ".tmp" may remain in the presets folder after all those operations.
    EXPECT_FALSE (filesInPresetsFolder().joinIntoString ("|").contains (".tmp")) << "no temporary file left";
}

//==============================================================================
TEST_F (PresetFileSafety, DamagedOrForeignFilesAreRefusedWithoutHarm)
{
    // A valid preset text; half of it gives the truncated case.
    const auto valid = makePresetTree (4.0f).toXmlString();
    // 100000 nested elements, far deeper than any preset.
    const auto deepNesting = juce::String::repeatedString ("<a>", 100000) + juce::String::repeatedString ("</a>", 100000);
    // Each entity expands ten references to the one below: a is 10 characters, b 100 and c 1000.
    // The load must be refused for the document type itself.
    const auto entityBomb = juce::String ("<?xml version=\"1.0\"?><!DOCTYPE l [<!ENTITY a \"aaaaaaaaaa\">"
                                          "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                                          "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
                                          "<PARAMETERS x=\"&c;\"/>");
    // 2 << 20 is 2097152 spaces, so the text is over two million characters long.
    const auto huge = "<PARAMETERS>" + juce::String::repeatedString (" ", 2 << 20) + "</PARAMETERS>";

    // One refused input: a label for SCOPED_TRACE and the exact file text.
    struct Case
    {
        const char* label;
        juce::String text;
    };

    const Case refused[] {
        { "empty", {} },
        { "truncated", valid.substring (0, valid.length() / 2) },
        { "not XML", "bits = 12, rate = 8000" },
        { "binary", juce::String::charToString (0xfffd) + "\x01\x02\x03" },
        { "larger than any preset", huge },
        { "nested deeper than any preset", deepNesting },
        { "document type with entities", entityBomb },
        { "unterminated tag", "<PARAMETERS id=\"x" },
        { "processing instruction inside an element", "<PARAMETERS>.<?x?>t</PARAMETERS>" },
    };

    for (const auto& c : refused)
    {
        SCOPED_TRACE (c.label);
        // The presets folder is created on each iteration, because nothing guarantees it exists
        // before the first write.
        folders.presetsFolder.createDirectory();
        const auto file = folders.presetsFolder.getChildFile ("Damaged.xml");
        // juce::FileOutputStream appends to an existing file, so deleting first leaves only this
        // case's text; the empty case still produces an existing, empty file.
        file.deleteFile();
        // Writes the text as UTF-8, with no byte-order mark and no line-ending conversion.
        juce::FileOutputStream (file).writeText (c.text, false, false, nullptr);
        ASSERT_TRUE (file.existsAsFile());

        // A tree with a marker type, so any change made by the failed load would show.
        juce::ValueTree tree ("UNTOUCHED");
        EXPECT_FALSE (store.loadUserPresetFile ("Damaged", tree));
        EXPECT_TRUE (tree.hasType ("UNTOUCHED"));
    }

    // A multi-byte sequence cut short at the end of the file.
    {
        // The last byte starts a multi-byte sequence that the file never completes.
        const char truncatedUtf8[] = "<PARAMETERS name=\"\xc3";
        const auto file = folders.presetsFolder.getChildFile ("Damaged.xml");
        // sizeof minus one leaves out the terminating zero, so the file ends right after the
        // incomplete sequence.
        file.replaceWithData (truncatedUtf8, sizeof (truncatedUtf8) - 1);
        juce::ValueTree tree ("UNTOUCHED");
        EXPECT_FALSE (store.loadUserPresetFile ("Damaged", tree)) << "invalid UTF-8";
        EXPECT_TRUE (tree.hasType ("UNTOUCHED"));
    }

    // Foreign but well-formed XML loads; comments, character data and ">" inside
    // attribute values do not upset the structure check.
    folders.presetsFolder.getChildFile ("Foreign.xml").replaceWithText (
        "<?xml version=\"1.0\"?>\n<!-- <a><a><a> -->\n<Other note=\"a > b/\" more='/>'>"
        "<PARAM id=\"bits\" value=\"5\"/><![CDATA[<x><y><z>]]><Inner><Deeper/></Inner></Other>");
    // Quoted ">" and "/>", a comment and CDATA all hold tag-like text that must not be counted as
    // structure. The PARAM inside Other still gives bits = 5.
    juce::ValueTree foreign;
    ASSERT_TRUE (store.loadUserPresetFile ("Foreign", foreign));
    EXPECT_TRUE (foreign.hasType ("Other"));
    EXPECT_EQ (bitsIn (foreign), 5.0f);
}

// A PARAM whose value is nan, -inf or 1e999 (beyond double range) is removed entirely, and one
// with no value attribute stays. A non-finite top-level attribute is removed while a finite one is
// kept.
TEST_F (PresetFileSafety, NonFiniteValuesAreDropped)
{
    folders.presetsFolder.createDirectory();
    folders.presetsFolder.getChildFile ("Odd.xml").replaceWithText (
        "<PARAMETERS uiSavedWindowWidth=\"inf\" uiSavedWindowHeight=\"600\">"
        "<PARAM id=\"bits\" value=\"nan\"/><PARAM id=\"rate\" value=\"-inf\"/>"
        "<PARAM id=\"jitter\" value=\"1e999\"/><PARAM id=\"mix\" value=\"25\"/><PARAM id=\"noise\"/></PARAMETERS>");

    juce::ValueTree tree;
    // The load itself must succeed; only the bad entries are dropped.
    ASSERT_TRUE (store.loadUserPresetFile ("Odd", tree));

    for (const auto* id : { "bits", "rate", "jitter" })
        EXPECT_FALSE (tree.getChildWithProperty ("id", id).isValid()) << id;

    EXPECT_EQ (static_cast<float> (tree.getChildWithProperty ("id", "mix")["value"]), 25.0f);
    EXPECT_TRUE (tree.getChildWithProperty ("id", "noise").isValid()) << "an entry without a value is kept";
    EXPECT_FALSE (tree.hasProperty ("uiSavedWindowWidth"));
    EXPECT_EQ (static_cast<double> (tree["uiSavedWindowHeight"]), 600.0);
}

//==============================================================================
TEST_F (PresetFileSafety, SavingOverAPresetReplacesItInOneStep)
{
    // Saving over a preset: a stream opened on the old file must still read the complete old text
    // afterwards. On POSIX, replacing the file by a move leaves the open descriptor on the old
    // file.
    ASSERT_TRUE (store.saveUserPresetFile ("Keep", makePresetTree (3.0f)));
    const auto file = folders.presetsFolder.getChildFile ("Keep.xml");
    const auto oldText = file.loadFileAsString();

    // A reader that opened the old file goes on reading the complete old file: the new
    // one is written elsewhere and moved into place, never written over the old bytes.
    juce::FileInputStream reader (file);
    ASSERT_TRUE (reader.openedOk());

    auto bigger = makePresetTree (8.0f);
    // 100000 characters of padding make the new text much larger than the old, so writing it over
    // the old bytes in place would be visible to the reader.
    bigger.setProperty ("padding", juce::String::repeatedString ("z", 100000), nullptr);
    ASSERT_TRUE (store.saveUserPresetFile ("Keep", bigger));

    EXPECT_EQ (reader.readEntireStreamAsString(), oldText);

    juce::ValueTree loaded;
    ASSERT_TRUE (store.loadUserPresetFile ("Keep", loaded));
    EXPECT_TRUE (loaded.isEquivalentTo (bigger));
    // Only the preset remains; no intermediate file is left beside it.
    EXPECT_EQ (filesInPresetsFolder(), juce::StringArray ({ "Keep.xml" }));
}

// A save that fails part-way must leave the old file byte for byte as it was and remove the
// partial new file.
TEST_F (PresetFileSafety, AFailedSaveLeavesTheOldFileAsItWas)
{
    ASSERT_TRUE (store.saveUserPresetFile ("Keep", makePresetTree (3.0f)));
    const auto file = folders.presetsFolder.getChildFile ("Keep.xml");
    juce::MemoryBlock oldBytes;
    ASSERT_TRUE (file.loadFileAsData (oldBytes));

    auto bigger = makePresetTree (8.0f);
    bigger.setProperty ("padding", juce::String::repeatedString ("z", 100000), nullptr);

    {
        // The braces end the limit before the checks below, so reading back and fixture teardown
        // run under the original limit.
        const ScopedFileSizeLimit limit (4096);
        ASSERT_TRUE (limit.applied);
        // The limit sits above the old file's size, so only the padded new file can go over it.
        ASSERT_GT (static_cast<juce::int64> (4096), file.getSize());
        EXPECT_FALSE (store.saveUserPresetFile ("Keep", bigger));
    }

    juce::MemoryBlock bytesAfter;
    ASSERT_TRUE (file.loadFileAsData (bytesAfter));
    EXPECT_EQ (bytesAfter, oldBytes);
    EXPECT_EQ (filesInPresetsFolder(), juce::StringArray ({ "Keep.xml" })) << "the partial file is removed";
}
