// The test application itself: it is the instance while it lives and plays through the
// recording device.

#include "tests/Game/support/GameTestApp.h"

#include <gtest/gtest.h>

TEST(GameTestApp, IsTheInstanceAndRecordsVolumesThroughItsDevice)
{
    gametest::RecordingAudio audio;
    {
        gametest::GameTestApp app;
        EXPECT_EQ(MyGameApp::Instance, &app);
        app.UseAudio(&audio);
        app.SetSoundVolume(150);
        EXPECT_EQ(app.soundVolume, 100);
        app.SetMusicVolume(-5);
        EXPECT_EQ(app.GetMusicVolume(), 0);
        app.SetSoundVolume(33);
        EXPECT_EQ(app.GetSoundVolume(), 33);
        EXPECT_FLOAT_EQ(audio.soundVolume, 0.33f);
    }
    EXPECT_EQ(MyGameApp::Instance, nullptr);
}
