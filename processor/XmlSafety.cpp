#include "XmlSafety.h"

#include <cstring>
#include <limits>
#include <string>

namespace
{
// Our documents hold 13 elements. The framework's XML parser and tree builder recurse
// once per level of nesting, so a hostile document nested many thousands deep would
// overflow the calling thread's stack (often 1 MB or less on Windows). The nesting can
// never exceed the number of element tags, which is cheap to count without parsing.
constexpr int maximumXmlElements = 256;

bool startsWith (const char* text, const char* end, const char* prefix) noexcept
{
    const auto length = std::strlen (prefix);
    return static_cast<size_t> (end - text) >= length && std::memcmp (text, prefix, length) == 0;
}

/** Checks, before the framework's parser sees the text, what that parser cannot take:
    - more than maximumXmlElements opening tags (see there);
    - a document type declaration: we never write one, and the framework's recursive
      entity expansion is not made for untrusted text;
    - a processing instruction after the root element has begun: the parser rolls back
      over one that is followed by text and loops forever.
    Every '<' counts wherever it stands (in a comment, a quoted value, ...), so the check
    never depends on reading the text the way the parser would; it only refuses documents
    we would not have written. */
bool hasSafeXmlShape (const char* text, const char* end) noexcept
{
    int elements = 0;

    for (; text < end; ++text)
    {
        if (*text != '<')
            continue;

        if (startsWith (text, end, "<?"))
        {
            if (elements > 0)
                return false;
        }
        else if (startsWith (text, end, "<!"))
        {
            if (! startsWith (text, end, "<!--") && ! startsWith (text, end, "<![CDATA["))
                return false;
        }
        else if (! startsWith (text, end, "</") && ++elements > maximumXmlElements)
        {
            return false;
        }
    }

    return true;
}

constexpr unsigned char utf8Bom[] { 0xef, 0xbb, 0xbf };
constexpr unsigned char utf16LittleEndianBom[] { 0xff, 0xfe };
constexpr unsigned char utf16BigEndianBom[] { 0xfe, 0xff };

template <size_t size>
bool startsWithBytes (const unsigned char* bytes, size_t numBytes, const unsigned char (&prefix)[size]) noexcept
{
    return numBytes >= size && std::memcmp (bytes, prefix, size) == 0;
}

void appendUtf8 (std::string& out, juce::uint32 codePoint)
{
    char encoded[4] {};
    const auto length = juce::CharPointer_UTF8::getBytesRequiredFor (static_cast<juce::juce_wchar> (codePoint));
    juce::CharPointer_UTF8 (encoded).write (static_cast<juce::juce_wchar> (codePoint));
    out.append (encoded, length);
}

/** UTF-16 code units (after the byte-order mark) as UTF-8, or false when they do not
    form a text: an odd number of bytes, a surrogate without its partner, or a NUL. */
bool decodeUtf16 (const unsigned char* bytes, size_t numBytes, bool bigEndian, std::string& out)
{
    if (numBytes % 2 != 0)
        return false;

    const auto unitAt = [bytes, bigEndian] (size_t index) -> juce::uint32
    {
        const auto first = static_cast<juce::uint32> (bytes[index]);
        const auto second = static_cast<juce::uint32> (bytes[index + 1]);
        return bigEndian ? (first << 8) | second : (second << 8) | first;
    };

    const auto isHighSurrogate = [] (juce::uint32 unit) { return unit >= 0xd800 && unit <= 0xdbff; };
    const auto isLowSurrogate = [] (juce::uint32 unit) { return unit >= 0xdc00 && unit <= 0xdfff; };

    out.reserve (numBytes);

    for (size_t i = 0; i < numBytes; i += 2)
    {
        auto codePoint = unitAt (i);

        if (codePoint == 0 || isLowSurrogate (codePoint))
            return false;

        if (isHighSurrogate (codePoint))
        {
            if (i + 3 >= numBytes || ! isLowSurrogate (unitAt (i + 2)))
                return false;

            codePoint = 0x10000 + ((codePoint - 0xd800) << 10) + (unitAt (i + 2) - 0xdc00);
            i += 2;
        }

        appendUtf8 (out, codePoint);
    }

    return true;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const char* text, int numBytes)
{
    if (text == nullptr || numBytes <= 0)
        return {};

    // The framework's parser steps over a multi-byte sequence by its lead byte alone, so
    // a truncated sequence would carry it past the end of the text.
    if (! juce::CharPointer_UTF8::isValidString (text, numBytes) || ! hasSafeXmlShape (text, text + numBytes))
        return {};

    return juce::parseXML (juce::String::fromUTF8 (text, numBytes));
}

std::unique_ptr<juce::XmlElement> parseUntrustedXmlFile (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes > static_cast<size_t> (std::numeric_limits<int>::max()))
        return {};

    const auto* bytes = static_cast<const unsigned char*> (data);

    if (startsWithBytes (bytes, numBytes, utf8Bom))
        return parseUntrustedXml (reinterpret_cast<const char*> (bytes + sizeof (utf8Bom)),
                                  static_cast<int> (numBytes - sizeof (utf8Bom)));

    const bool littleEndian = startsWithBytes (bytes, numBytes, utf16LittleEndianBom);

    if (littleEndian || startsWithBytes (bytes, numBytes, utf16BigEndianBom))
    {
        // Two bytes of UTF-16 never take more than three of UTF-8, so the decoded text
        // stays within the caller's size limit times one and a half.
        std::string utf8;

        if (! decodeUtf16 (bytes + 2, numBytes - 2, ! littleEndian, utf8)
            || utf8.size() > static_cast<size_t> (std::numeric_limits<int>::max()))
            return {};

        return parseUntrustedXml (utf8.data(), static_cast<int> (utf8.size()));
    }

    return parseUntrustedXml (static_cast<const char*> (data), static_cast<int> (numBytes));
}
