/*
 * Checks that the processor's block processing neither allocates heap memory nor takes a mutex.
 * Replacement global new operators and wrappers around the threads library's lock and trylock add
 * to shared atomic counters, but only while the counting flag is raised. A Counting object zeroes
 * both counters and raises the flag for its scope. The first test proves the hooks react to a
 * known allocation and lock. The others drive processBlock and processBlockBypassed through
 * parameter combinations, block sizes and non-finite values, and assert after each block that both
 * counters are still zero.
 */
#include "helpers/Signals.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

// This program replaces the global allocation functions and the mutex lock of the
// threads library, so that it can count both while processBlock runs. Counting is
// switched on only around the calls under test.

namespace
{
// Every hook reads this gate with relaxed ordering. The tests raise it and run the code under test
// on one thread, so program order alone makes the flag visible.
std::atomic<bool> counting { false };
// Counts calls to the replaced new operators while the flag is up; deletes are never counted.
std::atomic<long> allocations { 0 };
// Lock and trylock share this counter, so a trylock that fails is counted too.
std::atomic<long> lockCalls { 0 };

// Used by the plain, array and nothrow forms. It counts when enabled, then asks malloc for at
// least one byte, because a zero-size new must still return a distinct non-null pointer. Failure
// throws bad_alloc, which the nothrow forms turn into nullptr.
void* allocate (std::size_t size)
{
    if (counting.load (std::memory_order_relaxed))
        allocations.fetch_add (1, std::memory_order_relaxed);

    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (counting.load (std::memory_order_relaxed))
        allocations.fetch_add (1, std::memory_order_relaxed);

    const auto align = static_cast<std::size_t> (alignment);
    // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded up.
    // Size 100 at alignment 64 gives (100 + 63) / 64 * 64 = 128; size 0 is first raised to 1 and
    // becomes 64.
    const std::size_t rounded = (std::max<std::size_t> (size, 1) + align - 1) / align * align;

    if (void* p = std::aligned_alloc (align, rounded))
        return p;

    throw std::bad_alloc();
}

using LockFunction = int (*) (pthread_mutex_t*);

// RTLD_NEXT finds the next definition of the name after this program in the dynamic-link search
// order. That is the threads library's own function, which the wrappers below shadow.
LockFunction realFunction (const char* name)
{
    return reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, name));
}

/** Counts what happens between construction and destruction. */
struct Counting
{
    // The counters are zeroed before the flag goes up, so counts from an earlier scope never reach
    // the next assertion.
    Counting()
    {
        allocations = 0;
        lockCalls = 0;
        counting = true;
    }

    // Lowering the flag freezes the counts, so later checks read only what happened inside the
    // scope.
    ~Counting() { counting = false; }
};
} // namespace

// The plain, array and nothrow forms all go through allocate, so each of them is counted alike.
void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
// Every delete form calls free, which releases memory from both malloc and aligned_alloc.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

// The real function is looked up once, on the first call, and kept in a function-local static.
// Each call is then counted while the flag is up and forwarded unchanged.
extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
{
    static const LockFunction real = realFunction ("pthread_mutex_lock");

    if (counting.load (std::memory_order_relaxed))
        lockCalls.fetch_add (1, std::memory_order_relaxed);

    return real (mutex);
}

extern "C" int pthread_mutex_trylock (pthread_mutex_t* mutex) noexcept
{
    static const LockFunction real = realFunction ("pthread_mutex_trylock");

    if (counting.load (std::memory_order_relaxed))
        lockCalls.fetch_add (1, std::memory_order_relaxed);

    return real (mutex);
}

// Proves the hooks are live. Without this, the zero checks in the later tests would also pass if
// the replacements never ran. One make_unique must give exactly one allocation, and the ScopedLock
// at least one lock call.
TEST (RealtimeSafety, TheCountersSeeAllocationsAndLocks)
{
    juce::CriticalSection lock;
    std::unique_ptr<int> made;
    {
        Counting scope;
        made = std::make_unique<int> (3);
        const juce::ScopedLock held (lock);
    }
    EXPECT_EQ (allocations.load(), 1);
    EXPECT_GE (lockCalls.load(), 1);
}

TEST (RealtimeSafety, ProcessBlockNeitherAllocatesNorLocks)
{
    const int blockSizes[] { 1, 2, 17, 64, 333, 512, 1024, 4096 };
    // NaN, infinity, a huge value and a value below the smallest normal float.
    const float hostile[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1.0e30f, 1.0e-40f };
    // A fixed seed makes the random parameter values repeat from run to run.
    std::mt19937 random (1u);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    juce::MidiBuffer midi;
    long blocks = 0;

    for (int channels : { 1, 2 })
    {
        VYKAudioProcessor processor;
        // Stereo is prepared for blocks of 64: the longer ones then run in pieces of the
        // scratch that prepareToPlay sized, still without allocating.
        Signals::prepare (processor, 48000.0, channels, channels == 1 ? 4096 : 64);
        auto input = Signals::noise (4096, 0.9f, 17u);
        // Block sizes of 333 and up reach sample 100 and sample 200, so those blocks carry the
        // planted NaN and infinity into the processor.
        input[100] = hostile[0];
        input[200] = hostile[1];
        juce::AudioBuffer<float> buffer (channels, 4096);

        for (int character = 0; character <= 5; ++character)
            for (int quantize = 0; quantize <= 2; ++quantize)
                for (int dither = 0; dither <= 1; ++dither)
                    for (int blockSize : blockSizes)
                    {
                        // The view over the buffer's own channel pointers is built before the
                        // Counting scope opens, so its construction is not counted.
                        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), channels, 0, blockSize);

                        // Special repeats: 3 sets a NaN rate, 4 an infinite drive, 5 and 6 run the
                        // bypass path, and 7 switches power off.
                        for (int repeat = 0; repeat < 10; ++repeat)
                        {
                            // The buffer is refilled on every repeat because processing overwrites
                            // it in place. The refill happens before counting starts.
                            for (int c = 0; c < channels; ++c)
                                buffer.copyFrom (c, 0, input.data(), blockSize);

                            Counting scope;
                            // The host's automation path: every parameter moves every block.
                            Signals::setRaw (processor.characterParameter, static_cast<float> (character));
                            Signals::setRaw (processor.quantizeParameter, static_cast<float> (quantize));
                            Signals::setRaw (processor.ditherParameter, static_cast<float> (dither));
                            // Ranges: bits 1 to 24, rate 250 to 96000 (250 + 95750), noise -96 to
                            // -24, output -24 to 12.
                            Signals::setRaw (processor.bitsParameter, 1.0f + 23.0f * unit (random));
                            Signals::setRaw (processor.rateParameter, repeat == 3 ? hostile[0] : 250.0f + 95750.0f * unit (random));
                            Signals::setRaw (processor.jitterParameter, 100.0f * unit (random));
                            Signals::setRaw (processor.aliasParameter, 100.0f * unit (random));
                            Signals::setRaw (processor.driveParameter, repeat == 4 ? hostile[1] : 24.0f * unit (random));
                            Signals::setRaw (processor.noiseParameter, -96.0f + 72.0f * unit (random));
                            Signals::setRaw (processor.mixParameter, 100.0f * unit (random));
                            Signals::setRaw (processor.outputParameter, -24.0f + 36.0f * unit (random));
                            Signals::setRaw (processor.powerParameter, repeat == 7 ? 0.0f : 1.0f);

                            // The host's bypass runs the same chain, fading its power.
                            if (repeat == 5 || repeat == 6)
                                processor.processBlockBypassed (block, midi);
                            else
                                processor.processBlock (block, midi);
                            ++blocks;

                            // ASSERT stops at the first combination that allocates or locks, and
                            // the message names the combination.
                            ASSERT_EQ (allocations.load(), 0) << "character " << character << ", block size " << blockSize;
                            ASSERT_EQ (lockCalls.load(), 0) << "character " << character << ", block size " << blockSize;
                        }
                    }
    }

    // 2 channel counts × 6 characters × 3 quantize × 2 dither × 8 sizes × 10 repeats gives 5760
    // blocks, so the bound shows that no loop was cut short.
    EXPECT_GT (blocks, 5000);
}

TEST (RealtimeSafety, HostAutomationThroughTheParametersDoesNotAllocate)
{
    // A host sets parameters on the audio thread before each block; the processor's
    // listener then only flips an atomic flag.
    VYKAudioProcessor processor;
    Signals::prepare (processor, 44100.0, 2, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    auto& parameters = processor.getParameters();

    for (int block = 0; block < 200; ++block)
    {
        // Counting starts before setValue, so the listener path the host triggers is checked along
        // with processBlock.
        Counting scope;
        for (auto* parameter : parameters)
            parameter->setValue (static_cast<float> ((block * 7 + parameter->getParameterIndex()) % 11) / 10.0f);
        processor.processBlock (buffer, midi);
        ASSERT_EQ (allocations.load(), 0) << block;
        ASSERT_EQ (lockCalls.load(), 0) << block;
    }
}
