// The game's start-up loading thread against the main thread, as the application runs them:
// the loader asks again for a sound that the main thread plays, and the player quits while it
// loads. Under ThreadSanitizer these show any access the two threads share without order.

#include "Engine/foundation/OsServices.h"
#include "Engine/foundation/Threads.h"
#include "Engine/runtime/audio/AudioAudiereImpl.h"
#include "Engine/runtime/resources/AudioResource.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "tests/Engine/runtime/app/DeviceApp.h"
#include "tests/Platform/audio/AudioTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

namespace {

// Builds the hooks, the audio implementation and then the application, in that order, and takes
// the last two down in reverse.
class LoaderThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string dir = plat::test::ScratchDir();
        ASSERT_TRUE(plat::test::WriteOgg(dir + "/tone.ogg", plat::test::Tone(4410, 2, 44100, 441.0, 8000.0), 2, 44100));
        plat::ResetAudioTestHooks();
        // Set before the implementation is made, so its device already opens with output by hand
        // and events delivered in order.
        plat::GetAudioTestHooks().manualOutput = true;
        plat::GetAudioTestHooks().synchronousEvents = true;
        audio = std::make_unique<AudioAudiereImpl>();
        app = std::make_unique<apptest::DeviceApp<>>();
        resources = app->GetResourceManager();
        resources->SetBasePath(String((dir + "/").c_str()));
    }

    void TearDown() override
    {
        // The application's order: the resources go while the audio cache still listens.
        app.reset();
        audio.reset();
        plat::ResetAudioTestHooks();
    }

    // The samples are thrown away; rendering only moves the sounds on so that they can end.
    void Render(int frames)
    {
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
        EXPECT_TRUE(plat::RenderAudioForTest(*audio->GetDevice(), out.data(), frames));
    }

    std::unique_ptr<AudioAudiereImpl> audio;
    std::unique_ptr<apptest::DeviceApp<>> app;
    // Owned by the application, so it is not valid after app.reset().
    ResourceManager* resources = nullptr;
};

TEST_F(LoaderThreadTest, TheLoaderRaisesTheLimitOfASoundThatThePlayerHears)
{
    constexpr int kLimit = 40;
    // The loader asks for the same name with limits from 2 to 40, and this one Sound must end up
    // with the highest.
    Sound* sound = resources->GetSound("tone", 1, 1.0f);
    ASSERT_NE(sound, nullptr);
    struct Loader {
        ResourceManager* resources;
        // Relaxed order is enough, as the flag only ends the loop below. The join orders the
        // loader's other writes before the last check.
        std::atomic<bool> done{false};
    } loader{resources};
    // The lambda captures nothing and gets its state through the argument. That state lives on
    // this stack frame, so the thread must be joined before the test returns.
    HANDLE thread = StartJoinableThread([](void* argument) {
        auto* l = static_cast<Loader*>(argument);
        for (int limit = 2; limit <= kLimit; ++limit) {
            l->resources->GetSound("tone", limit, 1.0f);
            SleepMs(0);
        }
        l->done.store(true, std::memory_order_relaxed);
    }, &loader);
    ASSERT_NE(thread, nullptr);
    // The bound ends the loop even if the loader never reports. A sound of 4410 frames needs 69
    // renders of 64 frames, about 1100 rounds, to play to its end.
    for (int i = 0; i < 100000 && !loader.done.load(std::memory_order_relaxed); ++i) {
        audio->PlaySound(sound);
        if (i % 16 == 0)
            Render(64);
    }
    JoinThread(thread);
    EXPECT_EQ(sound->GetMaxInstances(), kLimit);
}

TEST_F(LoaderThreadTest, QuittingStopsTheLoaderAtItsNextResource)
{
    struct Loader {
        ResourceManager* resources;
        std::atomic<int> loaded{0};
        int refusedAt = -1; // written by the loader, read after the join
    } loader{resources};
    HANDLE thread = StartJoinableThread([](void* argument) {
        auto* l = static_cast<Loader*>(argument);
        for (int i = 0; i < 100000; ++i) {
            // Each name is new, so each success creates one resource. After the quit request
            // GetMusic answers null.
            if (!l->resources->GetMusic(String(("Music/m" + std::to_string(i)).c_str()))) {
                l->refusedAt = i;
                return;
            }
            l->loaded.store(i + 1, std::memory_order_relaxed);
        }
    }, &loader);
    ASSERT_NE(thread, nullptr);
    // Waits up to about five seconds for 20 resources, so that the quit falls in the middle of the
    // loading.
    for (int i = 0; i < 5000 && loader.loaded.load(std::memory_order_relaxed) < 20; ++i)
        SleepMs(1);
    app->QuitWithCode(3);
    JoinThread(thread);
    EXPECT_TRUE(app->IsQuitRequested());
    EXPECT_EQ(app->GetExitCode(), 3);
    // The initial -1 fails here if the loader was never refused.
    EXPECT_GE(loader.refusedAt, 20);
    EXPECT_LT(loader.refusedAt, 100000);
    // A refusal at index i means that 0 to i - 1 were created, which is i resources. The refused
    // request must not count as one.
    EXPECT_EQ(resources->GetCreatedCount(), loader.refusedAt);
}

}  // namespace
