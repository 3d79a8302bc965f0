#include "processor/SettingsStore.h"
#include "UserPresetsTestFolder.h"

#include <gtest/gtest.h>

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

    return out;
}

/** A preset document as our own save writes it, with bits 7 and a name holding a
    character outside the Basic Multilingual Plane (a surrogate pair in UTF-16). */
juce::String presetDocument (const juce::String& declaredEncoding = "UTF-8")
{
    auto tree = makePresetTree (7.0f);
    tree.setProperty ("note", juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xf0\x9f\x8e\xb8")), nullptr);
    auto text = tree.toXmlString();
    return text.replace ("encoding=\"UTF-8\"", "encoding=\"" + declaredEncoding + "\"");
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
            << "characters beyond ASCII survive the decoding";
    }
}

TEST_F (PresetFileEncoding, FilesStillUnacceptableAfterDecodingAreRefused)
{
    const auto document = presetDocument ("UTF-16");
    auto oddLength = encode (document, Form::utf16LittleEndian);
    oddLength.push_back ('x');

    auto loneSurrogate = encode ("<PARAMETERS note=\"", Form::utf16LittleEndian);
    appendUnit (loneSurrogate, 0xd83c, false);
    const auto rest = encode ("\"/>", Form::utf16LittleEndianNoBom);
    loneSurrogate.insert (loneSurrogate.end(), rest.begin(), rest.end());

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
        { "UTF-8 with a byte-order mark, malformed", encode ("<PARAMETERS><PARAM", Form::utf8Bom) },
        { "UTF-16, malformed", encode ("<PARAMETERS><PARAM", Form::utf16LittleEndian) },
        { "UTF-16 with a document type (refused by the safety guard)",
          encode ("<!DOCTYPE x [<!ENTITY a \"b\">]><PARAMETERS/>", Form::utf16LittleEndian) },
        { "UTF-16 with an odd number of bytes", oddLength },
        { "UTF-16 with a lone surrogate", loneSurrogate },
        { "UTF-16 with a NUL character", embeddedNul },
        { "UTF-16 without a byte-order mark", encode (document, Form::utf16LittleEndianNoBom) },
        { "a UTF-8 byte-order mark before invalid UTF-8", { 0xef, 0xbb, 0xbf, '<', 'a', ' ', 'b', '=', '"', 0xc3, '"', '/', '>' } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::ValueTree tree ("UNTOUCHED");
        EXPECT_FALSE (load (c.bytes, tree));
        EXPECT_TRUE (tree.hasType ("UNTOUCHED")) << "a refused file leaves the tree alone";
    }
}
