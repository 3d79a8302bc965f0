#include "XmlSafety.h"

#include <cstring>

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
