// What the manager and bitmaps take from the application: the quit flag and the graphics device.

#include "Engine/runtime/graphics/GraphicsInterface.h"
#include "Engine/runtime/resources/AudioResource.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/Image.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "tests/Engine/runtime/app/DeviceApp.h"
#include "tests/Engine/runtime/resources/RecordingListener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A device whose textures are one small block it hands out and writes down.
class LockingGraphics : public GraphicsInterface {
public:
    using GraphicsInterface::GraphicsInterface;

    void* LockTexture(Bitmap* bitmap, int* pitch) override
    {
        calls.push_back("lock " + std::string(bitmap->GetName().CStr()));
        *pitch = 64;
        return texels;
    }
    void UnlockTexture(Bitmap* bitmap) override { calls.push_back("unlock " + std::string(bitmap->GetName().CStr())); }

    std::vector<std::string> calls;
    unsigned char texels[64 * 4] = {};
};

// The application without window or devices, but for the test's graphics device.
using BareApp = apptest::DeviceApp<LockingGraphics>;

Bitmap* TextureOnlyBitmap(const char* name)
{
    Image image;
    image.width = image.height = 16;
    image.pixelFormat = PixelFormatA8R8G8B8;
    image.pixels.SetCount(16 * 16 * 4);
    Bitmap* bitmap = new Bitmap(image, true);
    bitmap->SetReloadable(false);
    bitmap->SetName(name);
    return bitmap;
}

TEST(ApplicationBound, NothingIsCreatedOnceTheApplicationQuits)
{
    BareApp app;
    ResourceManager* manager = app.GetResourceManager();
    Music* before = manager->GetMusic("Music/a");
    ASSERT_NE(before, nullptr);
    app.QuitWithCode(0);
    EXPECT_EQ(manager->GetMusic("Music/a"), nullptr);
    EXPECT_EQ(manager->GetMusic("Music/b"), nullptr);
    EXPECT_EQ(manager->GetSound("Sounds/a", 1, 1.0f), nullptr);
    EXPECT_EQ(manager->GetBitmap("Images/a"), nullptr);
    EXPECT_EQ(manager->GetBitmap(""), nullptr);
    EXPECT_EQ(manager->GetCreatedCount(), 1);
    // Lookups still answer.
    EXPECT_EQ(manager->Find(nullptr, "Music/a", "", false), before);
}

TEST(ApplicationBound, TextureOnlyBitmapsLockThroughTheDevice)
{
    BareApp app;
    RecordingListener listener;
    Bitmap* managed = TextureOnlyBitmap("Video/managed");
    managed->SetListener(&listener);
    app.GetResourceManager()->Add(managed);
    // Video frames live outside the manager and find the device through the application.
    Bitmap* frame = TextureOnlyBitmap("Video/frame");

    for (Bitmap* bitmap : {managed, frame}) {
        int pitch = 0;
        EXPECT_EQ(bitmap->Lock(pitch), app.device.texels);
        EXPECT_EQ(pitch, 64);
        bitmap->Unlock();
    }
    EXPECT_EQ(app.device.calls, (std::vector<std::string>{"lock Video/managed", "unlock Video/managed",
                                                           "lock Video/frame", "unlock Video/frame"}));
    // The device texture is already up to date: no rebuild is asked for.
    EXPECT_TRUE(listener.events.empty());
    // The bitmap's own pixels were never touched, so another thread may hand them over meanwhile.
    EXPECT_TRUE(frame->HoldsPixels());
    delete frame;
    app.GetResourceManager()->Remove(managed);
}

TEST(ApplicationBound, TextureOnlyBitmapsWithoutDeviceGiveNoPixels)
{
    Bitmap* frame = TextureOnlyBitmap("Video/frame");
    int pitch = 7;
    EXPECT_EQ(frame->Lock(pitch), nullptr);
    EXPECT_EQ(pitch, 7);
    frame->Unlock();
    delete frame;
}

}  // namespace
