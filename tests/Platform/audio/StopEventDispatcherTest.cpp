/*
 * Checks how stop events travel from Post through the dispatcher's queue to the registered
 * callbacks, either on the dispatcher's own thread (constructed with true) or inside
 * DeliverPending on the caller's thread (constructed with false). The threaded tests use promises
 * and short sleeps to catch a callback in the middle of its call, and pin down that Unregister
 * returns after a running call has ended. The last two follow the stream reference that a queued
 * event holds, up to its release.
 */
#include "tests/Platform/audio/AudioTestSupport.h"

#include "Platform/audio/StopEventDispatcher.h"

#include <atomic>
#include <functional>
#include <future>

namespace plat::test {
namespace {

using namespace std::chrono_literals;

// Blocks inside its first call until released.
class BlockingCallback : public StopCallback {
public:
    void OnStreamStopped(const StopEvent&) override
    {
        ++calls;
        // A promise can be set once and give out its future once, a second try throws, so later
        // calls are just counted.
        if (calls == 1) {
            entered.set_value();
            release.get_future().wait();
        }
    }

    std::atomic<int> calls{0};
    std::promise<void> entered;
    std::promise<void> release;
};

// Takes itself off the dispatcher from inside its own call and puts another callback in its place.
class SelfRemovingCallback : public StopCallback {
public:
    explicit SelfRemovingCallback(StopEventDispatcher& dispatcher) : dispatcher_(dispatcher) {}
    void OnStreamStopped(const StopEvent& event) override
    {
        ++calls;
        // Unregister waits for a running callback, but here that is the caller itself: waiting
        // would never end.
        dispatcher_.Unregister(this);
        dispatcher_.Register(&other);
        // Passed on by hand after Register, so once other has this event the test knows that it is
        // registered.
        other.OnStreamStopped(event);
    }

    std::atomic<int> calls{0};
    RecordingCallback other;

private:
    StopEventDispatcher& dispatcher_;
};

StopEvent Ended() { return StopEvent(nullptr, StopReason::StreamEnded); }

TEST(StopEventDispatcherTest, DeliversInOrderOnItsOwnThread)
{
    StopEventDispatcher dispatcher(true);
    RecordingCallback callback;
    dispatcher.Register(&callback);
    dispatcher.Register(&callback); // once is enough
    dispatcher.Post(StopEvent(nullptr, StopReason::StopCalled));
    dispatcher.Post(Ended());
    ASSERT_TRUE(callback.WaitFor(2));
    // Time for surplus deliveries to arrive: had the second Register counted, two posts would
    // bring four events, and a look straight after WaitFor(2) could miss the extra ones.
    std::this_thread::sleep_for(20ms);
    const std::vector<RecordedStop> events = callback.Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].reason, StopReason::StopCalled);
    EXPECT_EQ(events[1].reason, StopReason::StreamEnded);
    EXPECT_NE(events[0].thread, std::this_thread::get_id());
    EXPECT_EQ(events[0].thread, events[1].thread);
    // The callback is destroyed before the dispatcher, whose thread still runs then, so it must be
    // taken off first.
    dispatcher.Unregister(&callback);
}

TEST(StopEventDispatcherTest, SynchronousDeliveryWaitsForDeliverPending)
{
    StopEventDispatcher dispatcher(false);
    RecordingCallback callback;
    dispatcher.Register(&callback);
    dispatcher.Post(Ended());
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(callback.Events().empty());
    dispatcher.DeliverPending();
    ASSERT_EQ(callback.Events().size(), 1u);
    EXPECT_EQ(callback.Events()[0].thread, std::this_thread::get_id());
    // The first call emptied the queue, so nothing is delivered twice.
    dispatcher.DeliverPending();
    EXPECT_EQ(callback.Events().size(), 1u);
}

TEST(StopEventDispatcherTest, UnregisterWaitsForTheCallbackThatIsRunning)
{
    StopEventDispatcher dispatcher(true);
    BlockingCallback callback;
    dispatcher.Register(&callback);
    dispatcher.Post(Ended());
    // From here on the callback is known to be inside its call, so the Unregister below meets it
    // there.
    callback.entered.get_future().wait();

    std::atomic<bool> unregistered{false};
    std::thread remover([&] {
        dispatcher.Unregister(&callback);
        unregistered = true;
    });
    // A remover that starts late can only let this check pass, never fail it wrongly.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(unregistered);
    // Must come before the join: the remover waits for the callback, and the callback for this.
    callback.release.set_value();
    remover.join();
    EXPECT_TRUE(unregistered);

    dispatcher.Post(Ended());
    RecordingCallback witness;
    dispatcher.Register(&witness);
    dispatcher.Post(Ended());
    // Delivery keeps the order of posting, so once the witness has an event, the post made before
    // it registered has been dealt with as well. Whether it sees one or both depends on timing.
    ASSERT_TRUE(witness.WaitFor(1));
    EXPECT_EQ(callback.calls, 1);
}

TEST(StopEventDispatcherTest, ACallbackMayChangeTheRegistrationsFromInside)
{
    StopEventDispatcher dispatcher(true);
    SelfRemovingCallback callback(dispatcher);
    dispatcher.Register(&callback);
    dispatcher.Post(Ended());
    ASSERT_TRUE(callback.other.WaitFor(1));
    dispatcher.Post(Ended());
    // The first event was handed over directly; this one reaches other through the dispatcher.
    ASSERT_TRUE(callback.other.WaitFor(2));
    EXPECT_EQ(callback.calls, 1);
    dispatcher.Unregister(&callback.other);
}

TEST(StopEventDispatcherTest, EventsLeftAtShutdownAreDroppedWithTheirStreams)
{
    ResetAudioTestHooks();
    GetAudioTestHooks().manualOutput = true;
    Ref<AudioDevice> device = OpenAudioDevice();
    ASSERT_TRUE(device);
    const std::vector<int16_t> samples(64, 0);
    Ref<OutputStream> stream = device->OpenBufferStream(samples.data(), 32, 2, 44100, SampleFormat::S16);
    {
        StopEventDispatcher dispatcher(false);
        dispatcher.Post(StopEvent(stream, StopReason::StopCalled));
        // One reference is the local Ref, the other belongs to the queued event. Nothing calls
        // DeliverPending, so the dispatcher's end has to give it back.
        EXPECT_EQ(stream->GetRefCount(), 2);
    }
    EXPECT_EQ(stream->GetRefCount(), 1);
    ResetAudioTestHooks();
}

// A source whose end runs a function: it ends with the last stream over it.
class ReleasingSource : public FakeSource {
public:
    ReleasingSource(int* deletions, std::function<void()> onRelease)
        : FakeSource(16, deletions), onRelease_(std::move(onRelease))
    {
    }
    ~ReleasingSource() override { onRelease_(); }

private:
    std::function<void()> onRelease_;
};

TEST(StopEventDispatcherTest, AnEventsStreamIsReleasedOutsideTheQueueLock)
{
    // A stream's end takes the mixer's lock, which the audio thread holds while it posts: were
    // the queue's lock held meanwhile, the two threads would wait for each other.
    ResetAudioTestHooks();
    GetAudioTestHooks().manualOutput = true;
    Ref<AudioDevice> device = OpenAudioDevice();
    ASSERT_TRUE(device);
    StopEventDispatcher dispatcher(false);
    std::thread poster;
    std::promise<void> posted;
    std::future<void> postedDone = posted.get_future();
    bool postedAtOnce = false;
    int deletions = 0;
    {
        // The local references end with this block, which leaves the queued event as the last
        // holder: the source dies inside DeliverPending, and its function then posts from a second
        // thread. If the queue were locked at that moment, the post would block and the wait run
        // out, so the test fails instead of hanging.
        Ref<ReleasingSource> source(new ReleasingSource(&deletions, [&] {
            poster = std::thread([&] {
                dispatcher.Post(Ended());
                posted.set_value();
            });
            // Waits on the poster's thread: 10 s is far past a post's time, so only a block fails it.
            postedAtOnce = postedDone.wait_for(10s) == std::future_status::ready;
        }));
        Ref<OutputStream> stream = device->OpenStream(source.Get());
        ASSERT_TRUE(stream);
        dispatcher.Post(StopEvent(stream, StopReason::StreamEnded));
        dispatcher.Post(Ended());
    }
    RecordingCallback callback;
    dispatcher.Register(&callback);
    dispatcher.DeliverPending();
    // The thread exists only if the source's end has run, and joining an empty std::thread throws.
    if (poster.joinable())
        poster.join();
    // The poster's event may have come too late for the first round. Two events posted here and
    // one from the poster make three.
    dispatcher.DeliverPending();
    EXPECT_EQ(deletions, 1);
    EXPECT_TRUE(postedAtOnce);
    EXPECT_EQ(callback.Events().size(), 3u);
    dispatcher.Unregister(&callback);
    device.Reset();
    ResetAudioTestHooks();
}

} // namespace
} // namespace plat::test
