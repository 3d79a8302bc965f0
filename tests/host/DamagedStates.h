/*
 * Turns one clean saved block into many damaged ones. CleanBlock finds, once, the offsets of the
 * private-data length field and of the private data. Each Mutation's make copies or rebuilds that
 * block, using a shared juce::Random and a run index, and flipBytes is the common damage step.
 * makePrivateTrees builds whole private sections with TreeWriter, and CleanBlock::withPrivateData
 * can splice such a section in with a matching length.
 */
#pragma once

// Damaged saved states for the host robustness program: the module's own saved block
// with its parts located, a table of ways to damage it, and private sections written in
// the framework's binary tree format that ask its reader for too much.

#include <juce_core/juce_core.h>

#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

namespace DamagedStates
{
using Block = std::vector<char>;

// A block ends with a zero word, the private data, the private data's length and the
// marker; ours starts with "VC2!" and the length of the text after it.
const char* const privateDataMarker = "JUCEPrivateData";
// The length of "JUCEPrivateData" without its terminating zero, so only those 15 characters are
// copied or flipped.
constexpr size_t markerSize = 15;
constexpr size_t lengthFieldSize = 8;
// 8 + 8 + 15 = 31 bytes: the zero word, the length field and the marker. A private length of block
// size minus 31 is the largest that still fits inside the block.
constexpr size_t privateSectionOverhead = 2 * lengthFieldSize + markerSize;
// The 32-bit little-endian text length that follows the 4-byte "VC2!" magic.
constexpr size_t headerLengthOffset = 4;
constexpr size_t ownHeaderSize = 8;

// The framework's binary tree format, for private sections of our own making.
struct TreeWriter
{
    // Every writer method appends to bytes and returns *this, so a whole section is built as one
    // chain.
    Block bytes;

    // Writes the string with its terminating zero byte, so "" writes a single 0.
    TreeWriter& text (const char* s)
    {
        bytes.insert (bytes.end(), s, s + std::strlen (s) + 1);
        return *this;
    }

    // First a byte giving the number of magnitude bytes, with 0x80 set for negatives, then the
    // magnitude least significant byte first. For example, 300 gives 02 2C 01, -5 gives 81 05, and
    // 0 gives the single byte 00.
    TreeWriter& compressedInt (int value)
    {
        // Unsigned negation gives the magnitude even for the smallest int, with no signed
        // overflow.
        auto magnitude = value < 0 ? 0u - static_cast<unsigned> (value) : static_cast<unsigned> (value);
        Block digits;

        for (; magnitude > 0; magnitude >>= 8)
            digits.push_back (static_cast<char> (magnitude & 0xff));

        bytes.push_back (static_cast<char> (digits.size() | (value < 0 ? 0x80u : 0u)));
        bytes.insert (bytes.end(), digits.begin(), digits.end());
        return *this;
    }

    TreeWriter& byte (int value)
    {
        bytes.push_back (static_cast<char> (value));
        return *this;
    }

    // Appends piece once per time, and nothing when times is zero or negative.
    TreeWriter& repeat (int times, const Block& piece)
    {
        for (int i = 0; i < times; ++i)
            bytes.insert (bytes.end(), piece.begin(), piece.end());

        return *this;
    }
};

// Type bytes written right after a property's compressed size.
constexpr int varBoolTrue = 2, varArray = 7, varBinary = 8;
// Used as a declared count or size far beyond the bytes that follow.
constexpr int hugeCount = std::numeric_limits<int>::max();
constexpr int deepNesting = 100000;

struct PrivateTree
{
    const char* name;
    Block bytes;
};

inline std::vector<PrivateTree> makePrivateTrees()
{
    // A child named "n" with no properties and one child. Repeating it deepNesting times, then
    // closing with a childless "n", nests 100000 levels.
    const auto nestedLevel = TreeWriter().text ("n").compressedInt (0).compressedInt (1).bytes;
    // A value of size 3 that is an array of one element. Repeated, each element opens the next
    // array.
    const auto nestedArray = TreeWriter().compressedInt (3).byte (varArray).compressedInt (1).bytes;

    // Most cases write the marker name, a property count and a child count, then one oversized or
    // malformed part. In "huge binary value" the declared size is the largest int, but only two
    // bytes follow.
    return {
        { "empty tree", TreeWriter().text ("").bytes },
        { "bypass on", TreeWriter().text (privateDataMarker).compressedInt (1).text ("Bypass").compressedInt (1)
                           .byte (varBoolTrue).compressedInt (0).bytes },
        { "deeply nested children", TreeWriter().repeat (deepNesting, nestedLevel).text ("n").compressedInt (0).compressedInt (0).bytes },
        { "huge child count", TreeWriter().text (privateDataMarker).compressedInt (0).compressedInt (hugeCount)
                                  .text ("c").compressedInt (0).compressedInt (0).bytes },
        { "huge property count", TreeWriter().text (privateDataMarker).compressedInt (hugeCount).bytes },
        { "negative counts", TreeWriter().text (privateDataMarker).compressedInt (-5).compressedInt (-5).bytes },
        { "huge array value", TreeWriter().text (privateDataMarker).compressedInt (1).text ("Bypass").compressedInt (3)
                                  .byte (varArray).compressedInt (hugeCount).bytes },
        { "deeply nested arrays", TreeWriter().text (privateDataMarker).compressedInt (1).text ("Bypass")
                                      .repeat (deepNesting, nestedArray).compressedInt (0).bytes },
        { "huge binary value", TreeWriter().text (privateDataMarker).compressedInt (1).text ("Bypass").compressedInt (hugeCount)
                                   .byte (varBinary).byte (1).bytes },
    };
}

/** A saved block and where its parts are: our own data, the zero word, the private
    data, its length and the marker. */
struct CleanBlock
{
    Block bytes;
    size_t lengthOffset = 0;
    size_t privateOffset = 0;

    // Expects a block exactly as saved: it ends with the marker, and its stored length is no
    // larger than lengthOffset. The private data then starts that many bytes before the length
    // field.
    explicit CleanBlock (Block saved) : bytes (std::move (saved))
    {
        lengthOffset = bytes.size() - markerSize - lengthFieldSize;
        privateOffset = lengthOffset - static_cast<size_t> (readLength (bytes, lengthOffset));
    }

    // Copies the 8 bytes with memcpy because the offset need not be aligned, then converts from
    // little-endian to host order.
    static juce::int64 readLength (const Block& block, size_t offset)
    {
        juce::int64 value = 0;
        std::memcpy (&value, block.data() + offset, sizeof (value));
        return juce::ByteOrder::swapIfBigEndian (value);
    }

    static void writeLength (Block& block, size_t offset, juce::int64 value)
    {
        value = juce::ByteOrder::swapIfBigEndian (value);
        std::memcpy (block.data() + offset, &value, sizeof (value));
    }

    /** The block with its private data replaced and the length set to match. */
    Block withPrivateData (const Block& privateData) const
    {
        // Keeps the own data and the zero word, then appends the new data, its length and the
        // marker. For 10 bytes of new data the result is privateOffset + 10 + 8 + 15 bytes long.
        Block block (bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t> (privateOffset));
        block.insert (block.end(), privateData.begin(), privateData.end());
        block.resize (block.size() + lengthFieldSize);
        writeLength (block, block.size() - lengthFieldSize, static_cast<juce::int64> (privateData.size()));
        block.insert (block.end(), privateDataMarker, privateDataMarker + markerSize);
        return block;
    }
};

// Each flip XORs a byte in [from, from + count) with 1..255, so a single flip always changes that
// byte. A count of 0 flips nothing.
inline void flipBytes (Block& block, juce::Random& random, size_t from, size_t count, int flips)
{
    for (int i = 0; i < flips && count > 0; ++i)
        block[from + static_cast<size_t> (random.nextInt (static_cast<int> (count)))] ^= static_cast<char> (1 + random.nextInt (255));
}

/** One way of damaging a saved block; `run` picks from the kind's own table of values. */
struct Mutation
{
    const char* name;
    int runs;
    // run selects the entries of a kind's fixed table while it is below the table size; later runs
    // use random values.
    Block (*make) (const CleanBlock&, juce::Random&, int run);
};

inline const Mutation mutations[] {
    { "truncated", 600, [] (const CleanBlock& clean, juce::Random& random, int) {
          const auto size = clean.bytes.size();
          // Keeps 0 to size - 1 bytes, so the result is always shorter and may be empty.
          return Block (clean.bytes.begin(), clean.bytes.begin() + random.nextInt (static_cast<int> (size)));
      } },
    { "bytes flipped anywhere", 1000, [] (const CleanBlock& clean, juce::Random& random, int) {
          auto block = clean.bytes;
          flipBytes (block, random, 0, block.size(), 1 + random.nextInt (8));
          return block;
      } },
    { "private length flipped", 600, [] (const CleanBlock& clean, juce::Random& random, int) {
          auto block = clean.bytes;
          flipBytes (block, random, clean.lengthOffset, lengthFieldSize, 1 + random.nextInt (3));
          return block;
      } },
    { "marker flipped", 200, [] (const CleanBlock& clean, juce::Random& random, int) {
          auto block = clean.bytes;
          flipBytes (block, random, block.size() - markerSize, markerSize, 1);
          return block;
      } },
    { "private length set", 400, [] (const CleanBlock& clean, juce::Random& random, int run) {
          auto block = clean.bytes;
          // fits is the length that places the private data exactly at the block's start. fits + 1
          // and fits + 2 reach just past it.
          const auto fits = static_cast<juce::int64> (block.size() - privateSectionOverhead);
          const juce::int64 table[] { 0, 1, fits, fits + 1, fits + 2, static_cast<juce::int64> (block.size()),
                                      std::numeric_limits<juce::int32>::max(), juce::int64 (1) << 32,
                                      juce::int64 (1) << 62, std::numeric_limits<juce::int64>::max(), -1, -8,
                                      -(juce::int64 (1) << 40), std::numeric_limits<juce::int64>::min() };
          const auto tableSize = static_cast<int> (std::size (table));
          // nextInt64 is signed and % keeps the sign, so the random lengths lie in -(fits +
          // 63)..fits + 63.
          const auto length = run < tableSize ? table[run] : random.nextInt64() % (fits + 64);
          CleanBlock::writeLength (block, clean.lengthOffset, length);
          return block;
      } },
    { "own header length set", 200, [] (const CleanBlock& clean, juce::Random& random, int run) {
          auto block = clean.bytes;
          juce::int32 actual = 0;
          // Reads the stored text length so that the table can hold its off-by-one neighbours.
          std::memcpy (&actual, block.data() + headerLengthOffset, sizeof (actual));
          actual = juce::ByteOrder::swapIfBigEndian (actual);
          const juce::int32 table[] { 0, 1, actual - 1, actual + 1, static_cast<juce::int32> (block.size()),
                                      std::numeric_limits<juce::int32>::max(), -1, std::numeric_limits<juce::int32>::min() };
          const auto tableSize = static_cast<int> (std::size (table));
          // Converts back to little-endian before the bytes are stored.
          const auto length = juce::ByteOrder::swapIfBigEndian (run < tableSize ? table[run] : random.nextInt());
          std::memcpy (block.data() + headerLengthOffset, &length, sizeof (length));
          return block;
      } },
    { "random bytes with a valid trailer", 300, [] (const CleanBlock& clean, juce::Random& random, int) {
          Block privateData (static_cast<size_t> (random.nextInt (64)));
          for (auto& byte : privateData)
              byte = static_cast<char> (random.nextInt (256));
          auto block = clean.withPrivateData (privateData);
          // Flips land only in the own data and the zero word, before privateOffset. The rebuilt
          // trailer keeps a length that matches the private data.
          flipBytes (block, random, 0, clean.privateOffset, 1 + random.nextInt (32));
          return block;
      } },
};
} // namespace DamagedStates
