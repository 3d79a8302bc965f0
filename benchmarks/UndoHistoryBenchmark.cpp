#include "processor/VYKAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <memory>

// The memory of a full undo history: 30000 recorded knob edits, the most the history keeps,
// measured as the growth of the heap in use (glibc's allocator statistics), so that it
// counts everything a step holds, the undo manager's own records included.

namespace
{
constexpr int fullHistorySteps = 30000;

double heapBytesInUse() { return static_cast<double> (mallinfo2().uordblks); }

void undoHistoryOf30000Steps (benchmark::State& state)
{
    const char* const knobs[] { "drive", "rate", "mix", "noise", "jitter", "alias", "output" };
    const float values[] { 3.0f, 9000.0f, 70.0f, -60.0f, 25.0f, 40.0f, -6.0f };
    double bytesPerStep = 0.0;

    for (auto _ : state)
    {
        state.PauseTiming();
        auto processor = std::make_unique<VYKAudioProcessor>();
        const double heapBefore = heapBytesInUse();
        state.ResumeTiming();

        // Each step moves one knob a little further, as a drag recorded gesture by gesture does.
        for (int i = 0; i < fullHistorySteps; ++i)
        {
            const auto knob = static_cast<size_t> (i % 7);
            processor->beginUndoStep ("Edit Knob");
            processor->setParameterValue (knobs[knob], values[knob] + static_cast<float> ((i / 7) % 50) * 0.1f);
            processor->pushUndoStep();
        }

        state.PauseTiming();
        bytesPerStep = (heapBytesInUse() - heapBefore) / fullHistorySteps;
        processor.reset();
        state.ResumeTiming();
    }

    state.counters["bytes_per_step"] = bytesPerStep;
    state.counters["MB_per_history"] = bytesPerStep * fullHistorySteps / (1024.0 * 1024.0);
}
} // namespace

BENCHMARK (undoHistoryOf30000Steps)->Iterations (1)->Unit (benchmark::kMillisecond);
