#pragma once

#include <juce_core/juce_core.h>

#include <iostream>

/** Checks for the plain test programs that are also cross-built for Windows, where
    GoogleTest is not available: each check counts, a failure prints what failed, and
    finish() prints the closing "N passed, N failed" line and gives the exit code. */
namespace PlainChecks
{
inline int passed = 0;
inline int failed = 0;

inline void check (bool condition, const juce::String& what)
{
    if (condition)
    {
        ++passed;
        return;
    }

    ++failed;
    std::cout << "FAILED: " << what << std::endl;
}

template <typename Value>
void checkEqual (const Value& actual, const Value& expected, const juce::String& what)
{
    check (actual == expected, what + " (got \"" + juce::String (actual) + "\", expected \"" + juce::String (expected) + "\")");
}

inline int finish (const char* label)
{
    std::cout << label << ": " << passed << " passed, " << failed << " failed" << std::endl;
    return failed == 0 ? 0 : 1;
}
} // namespace PlainChecks
