/*
 * Exercises the resource manager with lookups, creation on request, groups, removal and teardown.
 * Tests either allocate a resource by hand and pass it to the manager or let a Get call make it;
 * from then on the manager deletes it, and a RecordingListener turns such deletions into strings
 * the tests compare. Two tests call GetOrCreate from other threads to check when a resource
 * becomes visible and that one request creates it. The class tree test at the end needs no
 * manager.
 */
#include "Engine/runtime/resources/ResourceManager.h"

#include "Engine/runtime/resources/AudioResource.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/Image.h"
#include "tests/Engine/foundation/LogCapture.h"
#include "tests/Engine/runtime/resources/RecordingListener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Makes a resource of a class by hand, as the game makes its composed images.
template <class T>
T* Named(const char* name)
{
    // The caller owns the object until it passes it to Add or AddToGroup.
    T* resource = new T();
    resource->SetName(name);
    return resource;
}

// GoogleTest builds a new fixture for each test, so created counts and resources do not carry over
// from one to the next.
class ResourceManagerTest : public testing::Test {
protected:
    // Declared before the manager, so it is destroyed after it and still exists while the manager
    // deletes its resources.
    LogCapture log_;
    ResourceManager manager_{nullptr};
};

TEST_F(ResourceManagerTest, FindMatchesNameGroupAndClass)
{
    Texture* texture = Named<Texture>("Images/sky");
    manager_.AddToGroup(texture, "LEVEL");
    Music* music = Named<Music>("Music/theme");
    manager_.Add(music);

    // The last argument asks for the exact class: with true a Texture is not found as a Bitmap,
    // with false a request for a base class finds it, and a null class puts no limit on the class.
    // Names compare case-sensitively. The group must match as well, and "" is the group of
    // resources that were added without one.
    EXPECT_EQ(manager_.Find(&Texture::ClassRecord, "Images/sky", "LEVEL", true), texture);
    EXPECT_EQ(manager_.Find(&Bitmap::ClassRecord, "Images/sky", "LEVEL", false), texture);
    EXPECT_EQ(manager_.Find(nullptr, "Images/sky", "LEVEL", false), texture);
    EXPECT_EQ(manager_.Find(&Bitmap::ClassRecord, "Images/sky", "LEVEL", true), nullptr);
    EXPECT_EQ(manager_.Find(&Texture::ClassRecord, "Images/sky", "", false), nullptr);
    EXPECT_EQ(manager_.Find(&Texture::ClassRecord, "images/sky", "LEVEL", false), nullptr);
    EXPECT_EQ(manager_.Find(&Sound::ClassRecord, "Music/theme", "", false), nullptr);
    EXPECT_EQ(manager_.Find(&AudioResource::ClassRecord, "Music/theme", "", false), music);
    EXPECT_EQ(manager_.Find(nullptr, "", "", false), nullptr);
    EXPECT_EQ(texture->GetManager(), &manager_);
    EXPECT_EQ(texture->GetGroup(), "LEVEL");
}

TEST_F(ResourceManagerTest, FindReturnsTheNewestOfEqualResources)
{
    Music* older = Named<Music>("a");
    Music* newer = Named<Music>("a");
    manager_.Add(older);
    manager_.Add(newer);
    // Both entries agree in name, group and class, so the later one hides the older without
    // replacing it. Remove deletes the newer object, after which its pointer may only be compared,
    // not used.
    EXPECT_EQ(manager_.Find(nullptr, "a", "", false), newer);
    manager_.Remove(newer);
    EXPECT_EQ(manager_.Find(nullptr, "a", "", false), older);
}

TEST_F(ResourceManagerTest, SoundsKeepTheirVolumeAndRaiseTheirInstanceLimit)
{
    // The first call creates the sound with limit 2 and volume 0.5. Later calls return the same
    // object and can only raise the limit, so it goes from 2 to 5 and the request for 1 leaves it
    // at 5. The volume they pass is ignored.
    Sound* first = manager_.GetSound("Sounds/click", 2, 0.5f);
    Sound* second = manager_.GetSound("Sounds/click", 5, 1.0f);
    Sound* third = manager_.GetSound("Sounds/click", 1, 1.0f);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, first);
    EXPECT_EQ(third, first);
    EXPECT_EQ(first->GetMaxInstances(), 5);
    EXPECT_FLOAT_EQ(first->GetVolume(), 0.5f);
    EXPECT_EQ(first->GetName(), "Sounds/click");
    EXPECT_EQ(manager_.GetCreatedCount(), 1);
}

TEST_F(ResourceManagerTest, EachCreationCountsOnceAndHitsNotAtAll)
{
    manager_.GetMusic("Music/a");
    manager_.GetMusic("Music/a");
    manager_.GetSound("Sounds/a", 0, 1.0f);
    // Add takes in a finished object and is not a creation, so the count is 2: one for Music/a,
    // whose second request is a hit, and one for Sounds/a.
    manager_.Add(Named<Music>("Music/b"));
    EXPECT_EQ(manager_.GetCreatedCount(), 2);
    manager_.ResetCreatedCount();
    EXPECT_EQ(manager_.GetCreatedCount(), 0);
}

TEST_F(ResourceManagerTest, EmptyNamesCreateNothing)
{
    EXPECT_EQ(manager_.GetMusic(""), nullptr);
    EXPECT_EQ(manager_.GetSound("", 1, 1.0f), nullptr);
    EXPECT_EQ(manager_.GetBitmapInGroup("", "HUD", true), nullptr);
    EXPECT_EQ(manager_.GetCreatedCount(), 0);
}

TEST_F(ResourceManagerTest, NamesLeadingOutOfTheDataFolderAreRefused)
{
    // These cover parent steps at the start, in the middle and alone, a rooted path, a network
    // share and a drive letter, with both kinds of slash. "Images/../../secret" goes down one
    // folder and up two, so it ends above its start.
    const char* refused[] = {"../secret", "Images/../../secret", "/etc/passwd", "\\\\server\\share",
                             "C:/Windows/x", "Images\\..\\..\\x", ".."};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_EQ(manager_.GetMusic(name), nullptr);
        Image image;
        EXPECT_FALSE(manager_.LoadImageFile(name, image, true));
        std::string line = "error: '" + std::string(name) + "': Resource name leads outside the data folder.\n";
        // GetMusic and LoadImageFile each log the refusal once, which gives the same line twice
        // per name.
        EXPECT_EQ(LogCapture::Taken(), std::vector<std::string>(2, line));
    }
    // A path part counts as a parent step only when it is exactly two dots. Longer parts that
    // contain, begin or end with dots pass.
    const char* accepted[] = {"Images/a..b", "..hidden/x", "Images/.../x", "x.."};
    for (const char* name : accepted) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(ResourceManager::CheckName(name));
    }
    EXPECT_EQ(manager_.GetCreatedCount(), 0);
}

TEST_F(ResourceManagerTest, RefusedAndEmptyBitmapNamesGetOnePlaceholderOutsideTheTable)
{
    Bitmap* refused = manager_.GetBitmap("../outside");
    Bitmap* empty = manager_.GetBitmap("");
    // GetBitmap answers a refused and an empty name with one shared bitmap, while GetBitmapInGroup
    // returns null for the refused name.
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(empty, refused);
    EXPECT_EQ(refused->GetWidth(), 128);
    EXPECT_EQ(manager_.GetBitmapInGroup("../outside", "", true), nullptr);
    EXPECT_EQ(manager_.GetCreatedCount(), 0);
    // Removing it is a no-op: the manager deletes it last.
    manager_.Remove(refused);
    // The placeholder has no table entry, so unloading the unnamed group must not delete it
    // either.
    manager_.UnloadGroup("");
    EXPECT_EQ(manager_.GetBitmap(""), refused);
}

TEST_F(ResourceManagerTest, GroupsKeepEqualNamesApart)
{
    Bitmap* a = Named<Bitmap>("Images/x");
    Bitmap* b = Named<Bitmap>("Images/x");
    manager_.AddToGroup(a, "ONE");
    manager_.AddToGroup(b, "TWO");
    EXPECT_EQ(manager_.Find(&Bitmap::ClassRecord, "Images/x", "ONE", true), a);
    EXPECT_EQ(manager_.Find(&Bitmap::ClassRecord, "Images/x", "TWO", true), b);
}

TEST_F(ResourceManagerTest, UnloadGroupDeletesExactlyItsMembers)
{
    // This listener dies with the test body, before the fixture's manager does. Resources that
    // point to it must be deleted by then, and the final Clear does that for "d".
    RecordingListener listener;
    auto add = [&](const char* name, const char* group) {
        Music* music = Named<Music>(name);
        music->SetListener(&listener);
        manager_.AddToGroup(music, group);
    };
    add("a", "HUD");
    add("b", "HUD");
    add("c", "");
    add("d", "MENU");

    manager_.UnloadGroup("NOBODY");
    EXPECT_TRUE(listener.events.empty());

    manager_.UnloadGroup("HUD");
    // Sorted so that the test does not depend on the order in which members of a group are
    // deleted.
    std::sort(listener.events.begin(), listener.events.end());
    EXPECT_EQ(listener.events, (std::vector<std::string>{"destroyed a", "destroyed b"}));
    EXPECT_EQ(manager_.Find(nullptr, "a", "HUD", false), nullptr);

    listener.events.clear();
    // The empty string unloads just the resources without a group, so "d" in MENU stays.
    manager_.UnloadGroup("");
    EXPECT_EQ(listener.events, (std::vector<std::string>{"destroyed c"}));
    EXPECT_NE(manager_.Find(nullptr, "d", "MENU", false), nullptr);

    listener.events.clear();
    manager_.Clear();
    EXPECT_EQ(listener.events, (std::vector<std::string>{"destroyed d"}));
}

TEST_F(ResourceManagerTest, RemoveFindsRenamedResourcesAndIgnoresStrangers)
{
    RecordingListener listener;
    Music* renamed = Named<Music>("before");
    renamed->SetListener(&listener);
    manager_.Add(renamed);
    // The manager took the resource in as "before", so Remove cannot count on finding it under its
    // current name.
    renamed->SetName("after");

    // This object lives on the stack and was not added. Deleting it would be undefined behaviour,
    // so Remove has to leave alone what it does not hold.
    Music stranger;
    manager_.Remove(&stranger);
    manager_.Remove(nullptr);
    EXPECT_TRUE(listener.events.empty());

    manager_.Remove(renamed);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"destroyed after"}));
}

TEST_F(ResourceManagerTest, ReloadAndUnloadReachTheListener)
{
    RecordingListener listener;
    Music* music = manager_.GetMusic("Music/x");
    music->Reload();  // no listener yet: nothing happens
    music->SetListener(&listener);
    music->Reload();
    music->Unload();
    EXPECT_EQ(listener.events, (std::vector<std::string>{"reload Music/x", "unload Music/x"}));
    // Removed while the listener still exists; the "destroyed" event this adds comes after the
    // comparison.
    manager_.Remove(music);
}

TEST_F(ResourceManagerTest, ManagerDeletesWhatItHoldsWhenItGoes)
{
    RecordingListener listener;
    {
        // The inner scope ends the manager's life before the listener's, so its destructor can
        // still report deletions.
        ResourceManager manager(nullptr);
        manager.GetMusic("Music/x")->SetListener(&listener);
        manager.GetBitmap("")->SetListener(&listener);
    }
    // The placeholder is deleted last, and its empty name leaves nothing after "destroyed ".
    EXPECT_EQ(listener.events, (std::vector<std::string>{"destroyed Music/x", "destroyed "}));
}

// One thread's creation holds until the test lets it finish.
class Gate {
public:
    void Open()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // Set under the mutex, so a waiter cannot miss the change between testing the flag and
        // going to sleep. The flag is not reset, so a gate opened early lets later waiters
        // straight through.
        open_ = true;
        changed_.notify_all();
    }
    void WaitOpen()
    {
        std::unique_lock<std::mutex> guard(mutex_);
        changed_.wait(guard, [&] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

TEST_F(ResourceManagerTest, AResourceIsVisibleOnlyOnceCreated)
{
    // The first gate tells the test that the factory is running, and the second keeps the factory
    // from returning until the test has looked.
    Gate started, finish;
    Music* made = nullptr;
    std::thread loader([&] {
        made = static_cast<Music*>(manager_.GetOrCreate(&Music::ClassRecord, false, "Music/slow", "", [&] {
            started.Open();
            finish.WaitOpen();
            return new Music();
        }));
    });
    started.WaitOpen();
    // Find must return null without waiting for the creation. If it waited, finish would not be
    // opened and both threads would hang.
    EXPECT_EQ(manager_.Find(&Music::ClassRecord, "Music/slow", "", false), nullptr);
    finish.Open();
    // The join also makes the loader's write to made visible to this thread.
    loader.join();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(manager_.Find(&Music::ClassRecord, "Music/slow", "", false), made);
}

TEST_F(ResourceManagerTest, ConcurrentRequestsForOneResourceCreateItOnce)
{
    constexpr int threadCount = 8;
    std::atomic<int> creations{0};
    std::atomic<int> ready{0};
    ResourceBase* results[threadCount] = {};
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i) {
        threads.emplace_back([&, i] {
            // Each thread spins until all eight have arrived, so that their requests overlap.
            ready.fetch_add(1);
            while (ready.load() < threadCount) {
            }
            results[i] = manager_.GetOrCreate(&Music::ClassRecord, false, "Music/shared", "", [&] {
                creations.fetch_add(1);
                // Keeps the creation running long enough for the other threads to ask for the same
                // name meanwhile.
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                return new Music();
            });
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(creations.load(), 1);
    EXPECT_EQ(manager_.GetCreatedCount(), 1);
    for (ResourceBase* result : results)
        EXPECT_EQ(result, results[0]);
}

TEST_F(ResourceManagerTest, AFailedOrThrowingCreationLetsTheNextRequestTryAgain)
{
    // All three requests use one name: neither a null result nor an exception may leave a trace
    // that stops GetMusic from creating it.
    EXPECT_EQ(manager_.GetOrCreate(&Music::ClassRecord, false, "Music/x", "", [] { return nullptr; }), nullptr);
    EXPECT_THROW(manager_.GetOrCreate(&Music::ClassRecord, false, "Music/x", "",
                                      []() -> ResourceBase* { throw Exception("broken"); }),
                 Exception);
    EXPECT_EQ(manager_.GetCreatedCount(), 0);
    EXPECT_NE(manager_.GetMusic("Music/x"), nullptr);
}

TEST(ResourceClasses, KindOfFollowsTheClassTree)
{
    Texture texture;
    EXPECT_TRUE(texture.IsKindOf(&Texture::ClassRecord));
    EXPECT_TRUE(texture.IsKindOf(&Bitmap::ClassRecord));
    EXPECT_TRUE(texture.IsKindOf(&Material::ClassRecord));
    EXPECT_TRUE(texture.IsKindOf(&ResourceBase::ClassRecord));
    EXPECT_TRUE(texture.IsKindOf(&Object::ClassRecord));
    EXPECT_FALSE(texture.IsKindOf(&Sound::ClassRecord));
    Sound sound;
    EXPECT_TRUE(sound.IsKindOf(&AudioResource::ClassRecord));
    EXPECT_FALSE(sound.IsKindOf(&Music::ClassRecord));
    // A Material cannot be made from its record, so it is absent from the list below.
    EXPECT_EQ(Material::ClassRecord.factory, nullptr);
    for (const ClassInfo* record : {&ResourceBase::ClassRecord, &Bitmap::ClassRecord, &Texture::ClassRecord,
                                    &AudioResource::ClassRecord, &Music::ClassRecord, &Sound::ClassRecord}) {
        SCOPED_TRACE(record->name);
        Object* made = record->factory();
        // Compares record addresses, so a factory that made a base or derived class would fail
        // here.
        EXPECT_EQ(made->GetClass(), record);
        delete made;
    }
}

}  // namespace
