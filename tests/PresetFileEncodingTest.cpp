#include "processor/SettingsStore.h"
#include "UserPresetsTestFolder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

// Preset files as other editors save them: with a UTF-8 byte-order mark, or in UTF-16
// (what Windows text editors call "Unicode") in either byte order. They load like our
// own files; what is still unacceptable after decoding is refused as before.

namespace
{
using Bytes = std::vector<unsigned char>;

enum class Form { utf8, utf8Bom, utf16LittleEndian, utf16BigEndian, utf16LittleEndianNoBom };

void appendUnit (Bytes& out, juce::uint32 unit, bool bigEndian)
{
    const auto high = static_cast<unsigned char> (unit >> 8);
    const auto low = static_cast<unsigned char> (unit & 0xff);
    out.push_back (bigEndian ? high : low);
    out.push_back (bigEndian ? low : high);
}

/** The text's characters as UTF-16 code units, a surrogate pair for each one beyond the
    Basic Multilingual Plane. Written apart from the file reader's decoder, which it checks. */
void appendUtf16 (Bytes& out, const juce::String& text, bool bigEndian)
{
    for (const auto character : text)
    {
        const auto codePoint = static_cast<juce::uint32> (character);

        if (codePoint >= 0x10000)
        {
            appendUnit (out, 0xd800 + ((codePoint - 0x10000) >> 10), bigEndian);
            appendUnit (out, 0xdc00 + ((codePoint - 0x10000) & 0x3ff), bigEndian);
        }
        else
        {
            appendUnit (out, codePoint, bigEndian);
        }
    }
}

juce::uint32 unitAt (const Bytes& bytes, size_t index, bool bigEndian)
{
    const auto first = static_cast<juce::uint32> (bytes[index]);
    const auto second = static_cast<juce::uint32> (bytes[index + 1]);
    return bigEndian ? (first << 8) | second : (second << 8) | first;
}

Bytes encode (const juce::String& text, Form form)
{
    Bytes out;

    if (form == Form::utf8 || form == Form::utf8Bom)
    {
        if (form == Form::utf8Bom)
            out = { 0xef, 0xbb, 0xbf };

        const auto* utf8 = text.toRawUTF8();
        out.insert (out.end(), utf8, utf8 + text.getNumBytesAsUTF8());
        return out;
    }

    const bool bigEndian = form == Form::utf16BigEndian;

    if (form != Form::utf16LittleEndianNoBom)
        appendUnit (out, 0xfeff, bigEndian);

    appendUtf16 (out, text, bigEndian);
    return out;
}

/** A preset document as our own save writes it, with bits 7 and a note beyond ASCII. The
    framework's writer turns every character beyond ASCII into a character reference, so
    this text is ASCII in every encoding; rawDocument below holds the characters themselves. */
juce::String presetDocument (const juce::String& declaredEncoding = "UTF-8")
{
    auto tree = makePresetTree (7.0f);
    tree.setProperty ("note", juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xf0\x9f\x8e\xb8")), nullptr);
    auto text = tree.toXmlString();
    return text.replace ("encoding=\"UTF-8\"", "encoding=\"" + declaredEncoding + "\"");
}

/** One PARAM of rawDocument; its value differs from the parameter's default. */
struct RawParam
{
    const char* id;
    float value;
};

constexpr RawParam rawParams[] { { "bits", 7.0f }, { "rate", 22050.0f }, { "dither", 1.0f }, { "output", -3.5f } };

juce::String fromCodePoints (std::initializer_list<juce::juce_wchar> codePoints)
{
    juce::String text;

    for (const auto codePoint : codePoints)
        text += juce::String::charToString (codePoint);

    return text;
}

// Two bytes of UTF-8 and a surrogate pair in UTF-16.
const juce::String rawName = fromCodePoints ({ 'C', 'a', 'f', 0xe9, ' ', 0x1f3b8 });

// The last characters before and the first after the surrogate range, the replacement
// character, and the first and last characters that need a surrogate pair.
const juce::String planeEdges = fromCodePoints ({ 0xd7ff, 0xe000, 0xfffd, 0x10000, 0x10ffff });

/** A preset document as a person types it into a text editor: the name and the note in
    the characters themselves, not in references, and rawParams as the values. */
juce::String rawDocument()
{
    juce::String text ("<?xml version=\"1.0\"?>\n<PARAMETERS name=\"" + rawName
                       + "\" note=\"" + planeEdges + "\">\n");

    for (const auto& param : rawParams)
        text << "  <PARAM id=\"" << param.id << "\" value=\"" << juce::String (param.value) << "\"/>\n";

    return text + "</PARAMETERS>\n";
}

/** A UTF-16 document whose name is the given code units, whatever they are, between text
    that decodes cleanly: a decoder that dropped or replaced the units would load it. */
Bytes documentWithNameUnits (std::initializer_list<juce::uint32> units, bool bigEndian)
{
    Bytes bytes;
    appendUnit (bytes, 0xfeff, bigEndian);
    appendUtf16 (bytes, "<PARAMETERS name=\"", bigEndian);

    for (const auto unit : units)
        appendUnit (bytes, unit, bigEndian);

    appendUtf16 (bytes, "\"/>", bigEndian);
    return bytes;
}

bool holdsSurrogatePair (const Bytes& bytes, bool bigEndian)
{
    for (size_t i = 0; i + 3 < bytes.size(); i += 2)
    {
        const auto first = unitAt (bytes, i, bigEndian);
        const auto second = unitAt (bytes, i + 2, bigEndian);

        if (first >= 0xd800 && first <= 0xdbff && second >= 0xdc00 && second <= 0xdfff)
            return true;
    }

    return false;
}

class PresetFileEncoding : public ::testing::Test,
                           protected SettingsStoreFixture
{
protected:
    bool load (const Bytes& bytes, juce::ValueTree& tree)
    {
        const auto file = folders.presetsFolder.getChildFile ("Imported.xml");
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
        return store.loadUserPresetFile ("Imported", tree);
    }
};
} // namespace

TEST_F (PresetFileEncoding, ByteOrderMarkAndUtf16FilesLoad)
{
    struct Case
    {
        const char* what;
        Form form;
        const char* declaredEncoding;
    };

    const Case cases[] {
        { "UTF-8 as we write it", Form::utf8, "UTF-8" },
        { "UTF-8 with a byte-order mark", Form::utf8Bom, "UTF-8" },
        { "UTF-16 little-endian, declared UTF-16", Form::utf16LittleEndian, "UTF-16" },
        { "UTF-16 little-endian, declaration left at UTF-8", Form::utf16LittleEndian, "UTF-8" },
        { "UTF-16 big-endian", Form::utf16BigEndian, "UTF-16" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::ValueTree tree;
        ASSERT_TRUE (load (encode (presetDocument (c.declaredEncoding), c.form), tree));
        EXPECT_EQ (bitsIn (tree), 7.0f);
        EXPECT_EQ (tree["note"].toString(), juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xf0\x9f\x8e\xb8")))
            << "character references survive the decoding";
    }
}

TEST_F (PresetFileEncoding, FilesStillUnacceptableAfterDecodingAreRefused)
{
    const auto document = presetDocument ("UTF-16");
    auto oddLength = encode (document, Form::utf16LittleEndian);
    oddLength.push_back ('x');

    // A high surrogate as the very last unit, after a complete document.
    auto highSurrogateAtTheEnd = encode ("<PARAMETERS/>", Form::utf16BigEndian);
    appendUnit (highSurrogateAtTheEnd, 0xd83c, true);

    auto embeddedNul = encode ("<PARAMETERS/>", Form::utf16BigEndian);
    embeddedNul.insert (embeddedNul.begin() + 4, { 0, 0 });

    struct Case
    {
        const char* what;
        Bytes bytes;
    };

    const Case cases[] {
        { "a byte-order mark and nothing else", { 0xef, 0xbb, 0xbf } },
        { "UTF-16 byte-order mark and nothing else", { 0xff, 0xfe } },
        { "UTF-16 big-endian byte-order mark and nothing else", { 0xfe, 0xff } },
        { "UTF-8 with a byte-order mark, malformed", encode ("<PARAMETERS><PARAM", Form::utf8Bom) },
        { "UTF-16, malformed", encode ("<PARAMETERS><PARAM", Form::utf16LittleEndian) },
        { "UTF-16 with a document type (refused by the safety guard)",
          encode ("<!DOCTYPE x [<!ENTITY a \"b\">]><PARAMETERS/>", Form::utf16LittleEndian) },
        { "UTF-16 with an odd number of bytes", oddLength },
        { "UTF-16 with a lone high surrogate", documentWithNameUnits ({ 0xd83c, 'x' }, false) },
        { "UTF-16 big-endian with a lone high surrogate", documentWithNameUnits ({ 0xd83c, 'x' }, true) },
        { "UTF-16 ending in a high surrogate", highSurrogateAtTheEnd },
        { "UTF-16 with a lone low surrogate", documentWithNameUnits ({ 'x', 0xdfb8 }, false) },
        { "UTF-16 with a low surrogate before its high one", documentWithNameUnits ({ 0xdfb8, 0xd83c }, true) },
        { "UTF-16 with a NUL character", embeddedNul },
        { "UTF-16 without a byte-order mark", encode (document, Form::utf16LittleEndianNoBom) },
        { "a UTF-8 byte-order mark before invalid UTF-8", { 0xef, 0xbb, 0xbf, '<', 'a', ' ', 'b', '=', '"', 0xc3, '"', '/', '>' } },
    };

    // The documents around the bad units load once the units are a whole pair, so each
    // refusal below is the decoder's.
    for (const bool bigEndian : { false, true })
    {
        juce::ValueTree tree;
        ASSERT_TRUE (load (documentWithNameUnits ({ 0xd83c, 0xdfb8 }, bigEndian), tree));
        ASSERT_EQ (tree["name"].toString().toStdString(), "\xf0\x9f\x8e\xb8");
        ASSERT_TRUE (load (encode ("<PARAMETERS/>", bigEndian ? Form::utf16BigEndian : Form::utf16LittleEndian), tree));
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::ValueTree tree ("UNTOUCHED");
        EXPECT_FALSE (load (c.bytes, tree));
        EXPECT_TRUE (tree.hasType ("UNTOUCHED")) << "a refused file leaves the tree alone";
    }
}

TEST_F (PresetFileEncoding, RawCharactersBeyondTheBasicPlaneDecode)
{
    struct Case
    {
        const char* what;
        Form form;
    };

    const Case cases[] {
        { "UTF-8 with a byte-order mark", Form::utf8Bom },
        { "UTF-16 little-endian", Form::utf16LittleEndian },
        { "UTF-16 big-endian", Form::utf16BigEndian },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto bytes = encode (rawDocument(), c.form);

        if (c.form != Form::utf8Bom)
        {
            ASSERT_TRUE (holdsSurrogatePair (bytes, c.form == Form::utf16BigEndian))
                << "the file makes the decoder join pairs";
        }

        juce::ValueTree tree;
        ASSERT_TRUE (load (bytes, tree));
        EXPECT_EQ (tree["name"].toString().toStdString(), rawName.toStdString());
        EXPECT_EQ (tree["note"].toString().toStdString(), planeEdges.toStdString());

        for (const auto& param : rawParams)
        {
            const auto child = tree.getChildWithProperty ("id", param.id);
            ASSERT_TRUE (child.isValid()) << param.id;
            EXPECT_EQ (static_cast<float> (child["value"]), param.value) << param.id;
        }
    }
}
