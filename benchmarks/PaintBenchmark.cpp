#include "editor/VYKAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

// Paint cost of the main panel with the framework's software renderer, at the window
// sizes of a 1920 x 1040 display. Aim: a full paint within one 60 Hz frame (16 ms) at
// 150 %, and the display area, which the timer repaints on every automated change of
// Bits, Rate or Jitter, within 2 ms.

namespace
{
struct PanelSize
{
    int width, height;
};

// The panels of the 100 % (945 x 770) and 150 % (1276 x 1040) windows, below the bar.
constexpr PanelSize hundredPercent { 945, 708 };
constexpr PanelSize hundredFiftyPercent { 1276, 958 };

PanelSize sizeFor (std::int64_t index) { return index == 0 ? hundredPercent : hundredFiftyPercent; }

/** A panel on a processor with a busy display: jitter on, many steps, a lit dither. */
struct PanelFixture
{
    explicit PanelFixture (PanelSize size)
    {
        processor.setParameterValue ("jitter", 40.0f);
        processor.setParameterValue ("rate", 48000.0f);
        processor.setParameterValue ("dither", 1.0f);
        panel.setSize (size.width, size.height);
        panel.stopTimer();
    }

    VYKAudioProcessor processor;
    VYKGUI panel { processor };
};

void fullPanelPaint (benchmark::State& state)
{
    const auto size = sizeFor (state.range (0));
    PanelFixture fixture (size);
    juce::Image canvas (juce::Image::ARGB, size.width, size.height, true, juce::SoftwareImageType());

    for (auto _ : state)
    {
        juce::Graphics g (canvas);
        fixture.panel.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (canvas.getPixelAt (size.width / 2, size.height / 2));
    }

    state.SetLabel (juce::String (size.width).toStdString() + " x " + juce::String (size.height).toStdString());
}

void displayAreaRepaint (benchmark::State& state)
{
    const auto size = sizeFor (state.range (0));
    PanelFixture fixture (size);
    juce::Image canvas (juce::Image::ARGB, size.width, size.height, true, juce::SoftwareImageType());
    const auto area = fixture.panel.getDisplayArea().toNearestInt();
    auto& bits = *fixture.panel.getKnobs()[0];
    int step = 0;

    for (auto _ : state)
    {
        // As the timer does after an automated change: the panel and its children, clipped
        // to the display's rectangle.
        bits.setValue (8 + (step++ % 8), juce::dontSendNotification);
        juce::Graphics g (canvas);
        g.reduceClipRegion (area);
        fixture.panel.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (canvas.getPixelAt (area.getCentreX(), area.getCentreY()));
    }

    state.SetLabel ("display " + juce::String (area.getWidth()).toStdString() + " x "
                    + juce::String (area.getHeight()).toStdString());
}
} // namespace

BENCHMARK (fullPanelPaint)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (displayAreaRepaint)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
