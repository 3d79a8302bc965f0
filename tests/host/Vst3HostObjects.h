#pragma once

// The host's side of the VST3 interfaces, as small as a test host needs: a memory
// stream, parameter change queues, the host application and a component handler. The
// host owns every object here and outlives the plug-in's use of it, so reference counts
// are kept only for the plug-in's bookkeeping and never delete anything.

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

// The SDK's interfaces have no virtual destructors: COM objects end through release(),
// never through delete on an interface pointer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

namespace Vst3Host
{
using namespace Steinberg;

/** Reference counting and the interface query for host-owned objects of one interface. */
template <typename Interface>
class HostOwned : public Interface
{
public:
    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override
    {
        QUERY_INTERFACE (queried, obj, FUnknown::iid, Interface)
        QUERY_INTERFACE (queried, obj, Interface::iid, Interface)
        *obj = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return static_cast<uint32> (++references); }
    uint32 PLUGIN_API release() override { return static_cast<uint32> (--references); }

private:
    std::atomic<int> references { 1 };
};

/** A readable and writable stream over bytes in memory. Hosts differ in whether their
    streams tell their size; the wrapper reads the two kinds on different paths. */
class MemoryStream : public HostOwned<IBStream>, public ISizeableStream
{
public:
    explicit MemoryStream (std::vector<char> initialBytes = {}, bool tellsItsSize = true)
        : bytes (std::move (initialBytes)), sizeable (tellsItsSize) {}

    const std::vector<char>& getBytes() const { return bytes; }

    tresult PLUGIN_API queryInterface (const TUID queried, void** obj) override
    {
        QUERY_INTERFACE (queried, obj, FUnknown::iid, IBStream)
        QUERY_INTERFACE (queried, obj, IBStream::iid, IBStream)

        if (sizeable)
            QUERY_INTERFACE (queried, obj, ISizeableStream::iid, ISizeableStream)

        *obj = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return HostOwned<IBStream>::addRef(); }
    uint32 PLUGIN_API release() override { return HostOwned<IBStream>::release(); }

    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        const auto available = static_cast<int64> (bytes.size()) - position;
        const auto count = std::max<int64> (0, std::min<int64> (numBytes, available));

        if (count > 0)
            std::memcpy (buffer, bytes.data() + position, static_cast<size_t> (count));

        position += count;

        if (numBytesRead != nullptr)
            *numBytesRead = static_cast<int32> (count);

        return kResultOk;
    }

    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        if (numBytes < 0)
            return kInvalidArgument;

        const auto end = static_cast<size_t> (position + numBytes);

        if (end > bytes.size())
            bytes.resize (end);

        std::memcpy (bytes.data() + position, buffer, static_cast<size_t> (numBytes));
        position += numBytes;

        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;

        return kResultOk;
    }

    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
    {
        const auto base = mode == kIBSeekCur ? position : mode == kIBSeekEnd ? static_cast<int64> (bytes.size()) : 0;

        if (base + pos < 0)
            return kInvalidArgument;

        position = base + pos;

        if (result != nullptr)
            *result = position;

        return kResultTrue;
    }

    tresult PLUGIN_API tell (int64* pos) override
    {
        if (pos == nullptr)
            return kInvalidArgument;

        *pos = position;
        return kResultOk;
    }

    tresult PLUGIN_API getStreamSize (int64& size) override
    {
        size = static_cast<int64> (bytes.size());
        return kResultOk;
    }

    tresult PLUGIN_API setStreamSize (int64 size) override
    {
        if (size < 0)
            return kInvalidArgument;

        bytes.resize (static_cast<size_t> (size));
        return kResultOk;
    }

private:
    std::vector<char> bytes;
    int64 position = 0;
    bool sizeable;
};

/** The changes of one parameter within a block. */
class ParamValueQueue : public HostOwned<Vst::IParamValueQueue>
{
public:
    explicit ParamValueQueue (Vst::ParamID idToUse) : id (idToUse) {}

    Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return static_cast<int32> (points.size()); }

    tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value) override
    {
        if (index < 0 || index >= getPointCount())
            return kResultFalse;

        sampleOffset = points[static_cast<size_t> (index)].sampleOffset;
        value = points[static_cast<size_t> (index)].value;
        return kResultTrue;
    }

    tresult PLUGIN_API addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index) override
    {
        index = getPointCount();
        points.push_back ({ sampleOffset, value });
        return kResultTrue;
    }

private:
    struct Point
    {
        int32 sampleOffset;
        Vst::ParamValue value;
    };

    Vst::ParamID id;
    std::vector<Point> points;
};

/** All parameter changes of one block. */
class ParameterChanges : public HostOwned<Vst::IParameterChanges>
{
public:
    int32 PLUGIN_API getParameterCount() override { return static_cast<int32> (queues.size()); }

    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && index < getParameterCount() ? queues[static_cast<size_t> (index)].get() : nullptr;
    }

    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID& id, int32& index) override
    {
        index = getParameterCount();
        queues.push_back (std::make_unique<ParamValueQueue> (id));
        return queues.back().get();
    }

    /** Queues one value for the start of the block. */
    void add (Vst::ParamID id, Vst::ParamValue value)
    {
        int32 index = 0;
        addParameterData (id, index)->addPoint (0, value, index);
    }

    void clear() { queues.clear(); }

private:
    std::vector<std::unique_ptr<ParamValueQueue>> queues;
};

/** The host application, with a name and no objects to hand out. */
class HostApplication : public HostOwned<Vst::IHostApplication>
{
public:
    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        const char* hostName = "Korvel Test Host";
        size_t i = 0;

        for (; hostName[i] != 0; ++i)
            name[i] = static_cast<Vst::TChar> (hostName[i]);

        name[i] = 0;
        return kResultOk;
    }

    tresult PLUGIN_API createInstance (TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kResultFalse;
    }
};

/** Takes the controller's edits and restart requests, and counts them. */
class ComponentHandler : public HostOwned<Vst::IComponentHandler>
{
public:
    tresult PLUGIN_API beginEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit (Vst::ParamID, Vst::ParamValue) override { ++edits; return kResultOk; }
    tresult PLUGIN_API endEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API restartComponent (int32) override { ++restarts; return kResultOk; }

    std::atomic<int> edits { 0 }, restarts { 0 };
};
} // namespace Vst3Host

#pragma GCC diagnostic pop
