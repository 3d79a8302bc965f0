// Reads a module's version resource the way Windows' file properties do, through
// GetFileVersionInfoW and VerQueryValueW, and compares every field with the product's
// published identity.
// Usage: KorvelVersionResourceCheck <path of the DLL>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Shared tallies: check adds to them, the early exit reads failed, and the process result comes
// from failed.
int passed = 0;
int failed = 0;

// Counts every result but prints only failures, using %ls because the messages are wide strings.
void check (bool condition, const std::wstring& what)
{
    if (condition)
    {
        ++passed;
        return;
    }

    ++failed;
    std::printf ("FAILED: %ls\n", what.c_str());
}

std::wstring versionOf (DWORD mostSignificant, DWORD leastSignificant)
{
    return std::to_wstring (HIWORD (mostSignificant)) + L"." + std::to_wstring (LOWORD (mostSignificant)) + L"."
         + std::to_wstring (HIWORD (leastSignificant)) + L"." + std::to_wstring (LOWORD (leastSignificant));
}

// One entry of the VarFileInfo\Translation array, language then code page, so the returned length
// divided by its size gives the number of entries.
struct Translation
{
    WORD language;
    WORD codePage;
};

constexpr const wchar_t* expectedCompanyName = L"Vorden Audio";
constexpr const wchar_t* expectedProductName = L"VYK Korvel";
// The string fields must match this exactly; the fixed binary versions are compared against it
// with ".0" added as a fourth part.
constexpr const wchar_t* expectedVersion = L"1.0.0";
constexpr WORD usEnglish = 0x0409;
constexpr WORD unicodeCodePage = 1200;
} // namespace

int wmain (int argc, wchar_t* argv[])
{
    if (argc < 2)
    {
        std::printf ("usage: KorvelVersionResourceCheck <module>\n");
        return 2;
    }

    const wchar_t* modulePath = argv[1];
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW (modulePath, &ignored);
    check (size > 0, L"the module has a version resource");

    // Sized to the reported length; with no resource the buffer stays empty and is never read.
    std::vector<unsigned char> data (size);
    if (size > 0)
        check (GetFileVersionInfoW (modulePath, 0, size, data.data()) != 0, L"GetFileVersionInfoW reads it");

    // Without a readable block there is nothing for VerQueryValueW to query, so the summary is
    // printed and 1 is returned at once.
    if (size == 0 || failed > 0)
    {
        std::printf ("version resource: %d passed, %d failed\n", passed, failed);
        return 1;
    }

    void* value = nullptr;
    UINT length = 0;

    // The root path "\\" yields the VS_FIXEDFILEINFO, and the length test keeps a short block from
    // being read through the cast.
    if (VerQueryValueW (data.data(), L"\\", &value, &length) != 0 && length >= sizeof (VS_FIXEDFILEINFO))
    {
        const auto* fixed = static_cast<const VS_FIXEDFILEINFO*> (value);
        const std::wstring expectedNumber = std::wstring (expectedVersion) + L".0";
        check (fixed->dwSignature == 0xFEEF04BD, L"fixed file info signature");
        check (versionOf (fixed->dwFileVersionMS, fixed->dwFileVersionLS) == expectedNumber,
               L"fixed file version " + versionOf (fixed->dwFileVersionMS, fixed->dwFileVersionLS));
        check (versionOf (fixed->dwProductVersionMS, fixed->dwProductVersionLS) == expectedNumber,
               L"fixed product version " + versionOf (fixed->dwProductVersionMS, fixed->dwProductVersionLS));
        check (fixed->dwFileType == VFT_DLL, L"file type is a DLL");
        // A flag counts only when it is both set and declared valid by dwFileFlagsMask.
        check ((fixed->dwFileFlags & fixed->dwFileFlagsMask & (VS_FF_DEBUG | VS_FF_PRERELEASE)) == 0,
               L"neither a debug nor a pre-release build");
    }
    else
    {
        check (false, L"fixed file info present");
    }

    if (VerQueryValueW (data.data(), L"\\VarFileInfo\\Translation", &value, &length) != 0 && length >= sizeof (Translation))
    {
        const auto* translation = static_cast<const Translation*> (value);
        // A single entry returns 4 bytes; two entries would return 8 and fail here.
        check (length == sizeof (Translation), L"exactly one translation");
        check (translation->language == usEnglish, L"translation language is US English (0x0409)");
        check (translation->codePage == unicodeCodePage, L"translation code page is Unicode (1200)");
    }
    else
    {
        check (false, L"translation table present");
    }

    struct Field
    {
        const wchar_t* name;
        const wchar_t* expected;
    };

    // FileDescription is expected to read the same as ProductName.
    const Field fields[] {
        { L"CompanyName", expectedCompanyName },
        { L"FileDescription", expectedProductName },
        { L"ProductName", expectedProductName },
        { L"FileVersion", expectedVersion },
        { L"ProductVersion", expectedVersion },
    };

    for (const auto& field : fields)
    {
        // The table name is the language and code page in hex, so it is the same string table as
        // the translation checked above.
        const std::wstring key = std::wstring (L"\\StringFileInfo\\040904B0\\") + field.name;
        const bool found = VerQueryValueW (data.data(), key.c_str(), &value, &length) != 0 && length > 0;
        // A field that is absent or empty shows as "<missing>" in the failure message instead of
        // an empty string.
        const std::wstring actual = found ? std::wstring (static_cast<const wchar_t*> (value)) : std::wstring (L"<missing>");
        check (actual == field.expected,
               std::wstring (field.name) + L" (got \"" + actual + L"\", expected \"" + field.expected + L"\")");
    }

    std::printf ("version resource: %d passed, %d failed\n", passed, failed);
    // The exit code is 0 only when no check failed.
    return failed == 0 ? 0 : 1;
}
