#pragma once

// One plug-in instance driven through the VST3 interfaces the way a host drives it:
// component and controller created from the factory, initialised, connected, set up
// for stereo processing at 48 kHz, and processed block by block.

#include "Vst3HostObjects.h"

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace Vst3Host
{
class Session
{
public:
    static constexpr int maxBlockSize = 4096;
    static constexpr double sampleRate = 48000.0;
    static constexpr int numChannels = 2;

    /** Creates, initialises, connects and activates both halves, announcing blocks of at
        most `announcedMaxBlock` samples (never more than `maxBlockSize` are processed);
        false with `error` set when any step fails. */
    bool open (IPluginFactory& factory, std::string& error, int announcedMaxBlock = maxBlockSize)
    {
        const auto componentClass = findClass (factory, kVstAudioEffectClass);

        if (! componentClass.has_value())
            return fail (error, "the factory lists no audio effect class");

        if (factory.createInstance (componentClass->data(), Vst::IComponent::iid, reinterpret_cast<void**> (&component)) != kResultOk
            || component == nullptr)
            return fail (error, "the component could not be created");

        if (component->initialize (&host) != kResultOk)
            return fail (error, "the component did not initialise");

        TUID controllerId {};

        if (component->getControllerClassId (controllerId) != kResultOk
            || factory.createInstance (controllerId, Vst::IEditController::iid, reinterpret_cast<void**> (&controller)) != kResultOk
            || controller == nullptr)
            return fail (error, "the edit controller could not be created");

        if (controller->initialize (&host) != kResultOk)
            return fail (error, "the edit controller did not initialise");

        component->queryInterface (Vst::IAudioProcessor::iid, reinterpret_cast<void**> (&processor));
        component->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&componentConnection));
        controller->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&controllerConnection));

        if (processor == nullptr || componentConnection == nullptr || controllerConnection == nullptr)
            return fail (error, "no audio processor or connection point");

        componentConnection->connect (controllerConnection);
        controllerConnection->connect (componentConnection);
        controller->setComponentHandler (&handler);

        Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;

        if (processor->setBusArrangements (&stereo, 1, &stereo, 1) != kResultTrue)
            return fail (error, "stereo in and out refused");

        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, announcedMaxBlock, sampleRate };

        if (processor->setupProcessing (setup) != kResultOk)
            return fail (error, "setupProcessing failed");

        component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
        component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);

        if (component->setActive (true) != kResultOk)
            return fail (error, "setActive failed");

        processor->setProcessing (true);
        active = true;

        for (int32 i = 0; i < controller->getParameterCount(); ++i)
        {
            Vst::ParameterInfo info {};
            controller->getParameterInfo (i, info);
            parameters.push_back (info);
        }

        for (auto& channel : inputs)
            channel.assign (maxBlockSize, 0.0f);

        for (auto& channel : outputs)
            channel.assign (maxBlockSize, 0.0f);

        return true;
    }

    ~Session() { close(); }

    void close()
    {
        if (active)
        {
            processor->setProcessing (false);
            component->setActive (false);
            active = false;
        }

        if (componentConnection != nullptr && controllerConnection != nullptr)
        {
            componentConnection->disconnect (controllerConnection);
            controllerConnection->disconnect (componentConnection);
        }

        releaseAndClear (componentConnection);
        releaseAndClear (controllerConnection);
        releaseAndClear (processor);

        if (controller != nullptr)
            controller->terminate();

        if (component != nullptr)
            component->terminate();

        releaseAndClear (controller);
        releaseAndClear (component);
    }

    std::vector<char> saveComponentState()
    {
        MemoryStream stream;
        component->getState (&stream);
        return stream.getBytes();
    }

    /** Gives the block to the component and then to the controller, as a host loading a
        project does. */
    void restoreComponentState (const std::vector<char>& block, bool streamTellsItsSize = true)
    {
        MemoryStream forComponent (block, streamTellsItsSize);
        component->setState (&forComponent);
        MemoryStream forController (block, streamTellsItsSize);
        controller->setComponentState (&forController);
    }

    /** Every parameter's normalised value as the controller reports it. */
    std::vector<double> readParameters() const
    {
        std::vector<double> values;

        for (const auto& info : parameters)
            values.push_back (controller->getParamNormalized (info.id));

        return values;
    }

    /** Every parameter's value as the processor holds it. Handed the component's state, as
        a host hands it after a load, the framework's controller takes each value from the
        processor's own parameters (through its 0..1 limit, and refusing NaN) instead of
        from the stream. A value it limits goes back to the processor limited, so read the
        saved state and the audio first. */
    std::vector<double> readProcessorParameters()
    {
        MemoryStream stream (saveComponentState());
        controller->setComponentState (&stream);
        return readParameters();
    }

    /** Processes one block of a 440 Hz sine with the queued parameter changes; false when
        any output sample is not finite. */
    bool process (int numSamples)
    {
        lastNumSamples = numSamples;

        for (int i = 0; i < numSamples; ++i, phase += 2.0 * 3.141592653589793 * 440.0 / sampleRate)
            for (auto& channel : inputs)
                channel[static_cast<size_t> (i)] = static_cast<float> (0.5 * std::sin (phase));

        float* inputPointers[numChannels] { inputs[0].data(), inputs[1].data() };
        float* outputPointers[numChannels] { outputs[0].data(), outputs[1].data() };
        Vst::AudioBusBuffers inputBus, outputBus;
        inputBus.numChannels = outputBus.numChannels = numChannels;
        inputBus.channelBuffers32 = inputPointers;
        outputBus.channelBuffers32 = outputPointers;

        Vst::ProcessData data;
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = numSamples;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &inputBus;
        data.outputs = &outputBus;
        data.inputParameterChanges = &inputChanges;
        data.outputParameterChanges = &outputChanges;

        processor->process (data);
        inputChanges.clear();
        outputChanges.clear();

        for (const auto& channel : outputs)
            for (int i = 0; i < numSamples; ++i)
                if (! std::isfinite (channel[static_cast<size_t> (i)]))
                    return false;

        return true;
    }

    /** The last processed block's output and input on a channel. */
    const float* output (int channel) const { return outputs[channel].data(); }
    const float* input (int channel) const { return inputs[channel].data(); }

    /** The largest difference between the last processed block's output and its input,
        over both channels: 0 where the block came through untouched. */
    float lastBlockDeviation() const
    {
        float largest = 0.0f;

        for (int channel = 0; channel < numChannels; ++channel)
            for (size_t i = 0; i < static_cast<size_t> (lastNumSamples); ++i)
                largest = std::max (largest, std::abs (outputs[channel][i] - inputs[channel][i]));

        return largest;
    }

    Vst::IComponent* component = nullptr;
    Vst::IAudioProcessor* processor = nullptr;
    Vst::IEditController* controller = nullptr;
    std::vector<Vst::ParameterInfo> parameters;
    ParameterChanges inputChanges;
    HostApplication host;
    ComponentHandler handler;

private:
    static std::optional<std::array<char8, sizeof (TUID)>> findClass (IPluginFactory& factory, const char* category)
    {
        for (int32 i = 0; i < factory.countClasses(); ++i)
        {
            PClassInfo info {};

            if (factory.getClassInfo (i, &info) == kResultOk && std::string (info.category) == category)
            {
                std::array<char8, sizeof (TUID)> id {};
                std::memcpy (id.data(), info.cid, sizeof (TUID));
                return id;
            }
        }

        return std::nullopt;
    }

    static bool fail (std::string& error, const char* what)
    {
        error = what;
        return false;
    }

    template <typename Interface>
    static void releaseAndClear (Interface*& unknown)
    {
        if (unknown != nullptr)
            unknown->release();

        unknown = nullptr;
    }

    Vst::IConnectionPoint* componentConnection = nullptr;
    Vst::IConnectionPoint* controllerConnection = nullptr;
    ParameterChanges outputChanges;
    std::vector<float> inputs[numChannels], outputs[numChannels];
    double phase = 0.0;
    int lastNumSamples = 0;
    bool active = false;
};
} // namespace Vst3Host
