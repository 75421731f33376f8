#pragma once
// A stream stopped: the event and the interface that receives it.

#include "Platform/audio/OutputStream.h"

namespace plat {

enum class StopReason {
    StopCalled,  // the program stopped the stream
    StreamEnded, // the stream played to its end
};

class StopEvent {
public:
    StopEvent(OutputStream* stream, StopReason reason) : stream_(stream), reason_(reason) {}
    StopEvent(Ref<OutputStream> stream, StopReason reason) : stream_(std::move(stream)), reason_(reason) {}

    OutputStream* GetStream() const { return stream_.Get(); }
    StopReason GetReason() const { return reason_; }

private:
    Ref<OutputStream> stream_;
    StopReason reason_;
};

// Called on the device's event thread (or in AudioDevice::Update with the
// synchronous test hook), never while the layer holds a lock of the mixer.
class StopCallback {
public:
    virtual void OnStreamStopped(const StopEvent& event) = 0;

protected:
    ~StopCallback() = default;
};

} // namespace plat
