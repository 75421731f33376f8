/*
 * Checks the reference counting that holds the audio objects together, first on a bare object and
 * then through buffers, sources, streams and events. Objects add to a local counter when
 * destroyed, so a test sees exactly when the last reference went. The later tests follow the chain
 * of ownership: a source holds its buffer, a stream its source, and an undelivered stop event its
 * stream.
 */
#include "tests/Platform/audio/AudioTestSupport.h"

namespace plat::test {
namespace {

// The counter belongs to the test and must outlive the object, whose destructor writes to it.
class Counted : public RefCounted {
public:
    explicit Counted(int* deletions) : deletions_(deletions) {}
    ~Counted() override { ++*deletions_; }

private:
    int* deletions_;
};

TEST(RefCountedTest, TheLastReferenceDeletes)
{
    int deletions = 0;
    // A new object starts at count 0, and the first Ref brings it to 1.
    Counted* object = new Counted(&deletions);
    {
        Ref<Counted> a(object);
        EXPECT_EQ(object->GetRefCount(), 1);
        Ref<Counted> b = a;
        EXPECT_EQ(object->GetRefCount(), 2);
        // Moving hands the reference over: b is empty and the count stays at 2.
        Ref<Counted> c = std::move(b);
        EXPECT_FALSE(b);
        EXPECT_EQ(object->GetRefCount(), 2);
        Ref<RefCounted> base = c;
        EXPECT_EQ(object->GetRefCount(), 3);
        a = nullptr;
        EXPECT_EQ(object->GetRefCount(), 2);
        // Raises the count from 2 to 3, which the Release below undoes; c and base then drop the
        // last two at the end of the block.
        EXPECT_TRUE(object->TryAddRef());
        object->Release();
    }
    EXPECT_EQ(deletions, 1);

    Counted* adopted = new Counted(&deletions);
    adopted->AddRef();
    // Adopt takes over the reference added above without adding another. Counting it twice would
    // leave 1 after the Reset, and the object would never be deleted.
    Ref<Counted> owner = Ref<Counted>::Adopt(adopted);
    EXPECT_EQ(adopted->GetRefCount(), 1);
    owner.Reset();
    EXPECT_EQ(deletions, 2);
}

TEST(RefCountedTest, AnObjectOnItsWayOutCannotBeRevived)
{
    int deletions = 0;
    Counted object(&deletions); // never referenced: count 0
    EXPECT_FALSE(object.TryAddRef());
    EXPECT_EQ(object.GetRefCount(), 0);
}

TEST(RefCountedTest, BuffersLiveAsLongAsTheirSources)
{
    const std::vector<int16_t> samples = Ramp(100, 2, 1);
    Ref<SampleBuffer> buffer = SampleBuffer::Create(samples.data(), 100, {2, 44100, SampleFormat::S16});
    ASSERT_TRUE(buffer);
    Ref<SampleSource> source = buffer->OpenSource();
    // One reference is the test's and one the source's, so the samples stay readable after the
    // test lets go.
    EXPECT_EQ(buffer->GetRefCount(), 2);
    buffer.Reset();
    std::vector<int16_t> out(200);
    EXPECT_EQ(source->Read(100, out.data()), 100);
    EXPECT_EQ(out, samples);
}

using StreamLifetimeTest = ManualDeviceTest;

TEST_F(StreamLifetimeTest, StreamsKeepTheirSourceAlive)
{
    int deletions = 0;
    Ref<SampleSource> source(new FakeSource(100, &deletions));
    Ref<OutputStream> stream = device_->OpenStream(source.Get());
    ASSERT_TRUE(stream);
    EXPECT_EQ(source->GetRefCount(), 2);
    source.Reset();
    EXPECT_EQ(deletions, 0);
    stream->Play();
    // Index 198 is the left sample of frame 99, the source's last.
    EXPECT_EQ(Render(100)[2 * 99], 99);
    // The render took exactly the 100 frames there were, and no end event is waiting that would
    // hold the stream, so its source goes at once.
    stream.Reset();
    EXPECT_EQ(deletions, 1);
}

TEST_F(StreamLifetimeTest, TheEventHoldsItsStreamUntilDelivered)
{
    int deletions = 0;
    Ref<SampleSource> source(new FakeSource(10, &deletions));
    Ref<OutputStream> stream = device_->OpenStream(source.Get());
    // Kept for comparison only: once the event is delivered the stream is gone.
    OutputStream* raw = stream.Get();
    stream->Play();
    // Twice the source's length, so the end is reached and an event is queued.
    Render(20);
    stream.Reset();
    source.Reset();
    EXPECT_EQ(deletions, 0); // the undelivered end event holds the stream
    device_->Update();
    ASSERT_EQ(stops_.Events().size(), 1u);
    EXPECT_EQ(stops_.Events()[0].stream, raw);
    EXPECT_EQ(deletions, 1);
}

} // namespace
} // namespace plat::test
