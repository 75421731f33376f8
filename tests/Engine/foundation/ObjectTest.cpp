/*
 * Builds a small class hierarchy with the engine's class macros and checks the records behind it.
 * A record holds a name, a parent, an optional factory and a link to the next record in its hash
 * bucket. Kind tests follow the parent pointers, while lookup by name hashes the name and walks
 * the bucket. Registration happens during static initialisation, so the tests find the records
 * already in place; the last test adds two more by hand.
 */
#include "Engine/foundation/Object.h"
#include "Engine/foundation/String.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace classes {

// A small copy of the engine's hierarchy: resources and widgets.
class ResourceBase : public Object {
    ZV_DECLARE_CREATABLE_CLASS(ResourceBase)
};
class Material : public ResourceBase {
    // Declared without the creatable form, so its record has a null factory. It still takes part
    // in the parent chain between Bitmap and ResourceBase.
    ZV_DECLARE_CLASS(Material)
};
class Bitmap : public Material {
    ZV_DECLARE_CREATABLE_CLASS(Bitmap)
};
class Texture : public Bitmap {
    ZV_DECLARE_CREATABLE_CLASS(Texture)
};
class AudioResource : public ResourceBase {
    ZV_DECLARE_CREATABLE_CLASS(AudioResource)
};
class Sound : public AudioResource {
    ZV_DECLARE_CREATABLE_CLASS(Sound)
};
class WidgetContainer : public Object {
    ZV_DECLARE_CREATABLE_CLASS(WidgetContainer)
};
class Widget : public WidgetContainer {
    ZV_DECLARE_CREATABLE_CLASS(Widget)
};
class ButtonBase : public Widget {
    ZV_DECLARE_CREATABLE_CLASS(ButtonBase)
};
// Screens do not register: they answer the Widget record.
class MenuScreen : public Widget {};

ZV_IMPLEMENT_CREATABLE_CLASS(ResourceBase, Object)
ZV_IMPLEMENT_CLASS(Material, ResourceBase)
ZV_IMPLEMENT_CREATABLE_CLASS(Bitmap, Material)
ZV_IMPLEMENT_CREATABLE_CLASS(Texture, Bitmap)
ZV_IMPLEMENT_CREATABLE_CLASS(AudioResource, ResourceBase)
ZV_IMPLEMENT_CREATABLE_CLASS(Sound, AudioResource)
ZV_IMPLEMENT_CREATABLE_CLASS(WidgetContainer, Object)
ZV_IMPLEMENT_CREATABLE_CLASS(Widget, WidgetContainer)
ZV_IMPLEMENT_CREATABLE_CLASS(ButtonBase, Widget)

}  // namespace classes

namespace {

using namespace classes;

// Compares addresses, not names, so another record of the same name would not count as a match.
// The whole hash is passed to GetBucket here, while the chaining test passes one already cut to
// its low ten bits.
bool InBucket(const ClassInfo* record)
{
    for (const ClassInfo* r = ClassInfo::GetBucket(ClassInfo::HashName(record->name)); r; r = r->next) {
        if (r == record)
            return true;
    }
    return false;
}

TEST(ObjectTest, KindOfWalksTheParents)
{
    // Holds one record and the expected answer for each of the two objects. Sibling branches must
    // answer false: a Texture is no Sound, and a MenuScreen is no ButtonBase although both derive
    // from Widget.
    struct Case {
        const ClassInfo* record;
        bool texture;
        bool screen;
    };
    const Case cases[] = {
        {&Texture::ClassRecord, true, false},       {&Bitmap::ClassRecord, true, false},
        {&Material::ClassRecord, true, false},      {&ResourceBase::ClassRecord, true, false},
        {&Object::ClassRecord, true, true},         {&Sound::ClassRecord, false, false},
        {&AudioResource::ClassRecord, false, false}, {&Widget::ClassRecord, false, true},
        {&WidgetContainer::ClassRecord, false, true}, {&ButtonBase::ClassRecord, false, false},
    };
    Texture texture;
    MenuScreen screen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record->name);
        EXPECT_EQ(texture.IsKindOf(c.record), c.texture);
        EXPECT_EQ(screen.IsKindOf(c.record), c.screen);
    }
}

TEST(ObjectTest, AnUnregisteredClassAnswersItsNearestRegisteredAncestor)
{
    MenuScreen screen;
    // Asking through a base reference shows that the answer depends on the object's real class,
    // not on the type of the variable.
    const Object& object = screen;
    EXPECT_EQ(object.GetClass(), &Widget::ClassRecord);
    EXPECT_STREQ(object.GetClass()->name, "Widget");
}

TEST(ObjectTest, DerivedFromExcludesTheRecordItself)
{
    // IsDerivedFrom is strict, so a record is not derived from itself, whereas IsKindOf further
    // down accepts the object's own class.
    EXPECT_FALSE(ClassInfo::IsDerivedFrom(&Texture::ClassRecord, &Texture::ClassRecord));
    EXPECT_TRUE(ClassInfo::IsDerivedFrom(&Texture::ClassRecord, &Object::ClassRecord));
    EXPECT_FALSE(ClassInfo::IsDerivedFrom(&Object::ClassRecord, &Object::ClassRecord));
    EXPECT_FALSE(ClassInfo::IsDerivedFrom(&Bitmap::ClassRecord, &Texture::ClassRecord));
    Texture texture;
    EXPECT_TRUE(texture.IsKindOf(&Texture::ClassRecord));
    Object plain;
    EXPECT_TRUE(plain.IsKindOf(&Object::ClassRecord));
    EXPECT_FALSE(plain.IsKindOf(&Widget::ClassRecord));
}

TEST(ObjectTest, StaticInitialisersRegisterEveryRecord)
{
    const ClassInfo* records[] = {&Object::ClassRecord,    &ResourceBase::ClassRecord,    &Material::ClassRecord,
                                  &Bitmap::ClassRecord,    &Texture::ClassRecord,         &AudioResource::ClassRecord,
                                  &Sound::ClassRecord,     &WidgetContainer::ClassRecord, &Widget::ClassRecord,
                                  &ButtonBase::ClassRecord};
    for (const ClassInfo* record : records) {
        SCOPED_TRACE(record->name);
        EXPECT_TRUE(InBucket(record));
    }
    EXPECT_STREQ(Object::ClassRecord.name, "Object");
    // Object is the root: its null parent is what ends a walk up the chain.
    EXPECT_EQ(Object::ClassRecord.parent, nullptr);
    EXPECT_EQ(Object::ClassRecord.factory, nullptr);
    EXPECT_EQ(Texture::ClassRecord.parent, &Bitmap::ClassRecord);
    EXPECT_EQ(Material::ClassRecord.factory, nullptr);
}

TEST(ObjectTest, FactoriesCreateTheirOwnClass)
{
    const ClassInfo* records[] = {&Texture::ClassRecord, &Sound::ClassRecord, &ButtonBase::ClassRecord};
    for (const ClassInfo* record : records) {
        // The caller owns what a factory returns, so unique_ptr deletes it through the Object
        // base.
        std::unique_ptr<Object> made(record->factory());
        EXPECT_EQ(made->GetClass(), record);
    }
}

TEST(ObjectTest, HashNameIsTheStringHash)
{
    // The names cover the empty string, ones shorter than a four-byte word, ones longer than it,
    // and bytes above 0x7F, where signed and unsigned reading would differ.
    const char* names[] = {"", "A", "Font", "Sound", "Widget", "LevelEntity", "WidgetContainer", "\xE9t\xE9", "ab\xFF"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ClassInfo::HashName(name), String(name).GetHash());
    }
    // h * 65 + word over "Font", then h * 65 + each signed remaining byte.
    EXPECT_EQ(ClassInfo::HashName("Font"), 0x746E6F46);
    // The byte \xFF counts as -1, hence the - 1u. The expected value is worked out unsigned so
    // that the multiplication wraps instead of overflowing int.
    EXPECT_EQ(ClassInfo::HashName("Font\xFF"), static_cast<int>(0x746E6F46u * 65u - 1u));
}

TEST(ObjectTest, NamesOfOneBucketAreChainedNewestFirst)
{
    // Find a second name that falls into the bucket of the first (the last bytes count most).
    static std::string names[2] = {"Probe", ""};
    int bucket = ClassInfo::HashName(names[0].c_str()) & 0x3ff;
    // Tries up to 26 * 26 = 676 two-letter endings against 1024 possible buckets, and both loops
    // stop once names[1] is filled.
    for (char a = 'A'; a <= 'Z' && names[1].empty(); ++a) {
        for (char b = 'a'; b <= 'z' && names[1].empty(); ++b) {
            std::string candidate = names[0] + a + b;
            if ((ClassInfo::HashName(candidate.c_str()) & 0x3ff) == bucket)
                names[1] = candidate;
        }
    }
    ASSERT_FALSE(names[1].empty());
    // Static, because registration links the records into a table that lasts beyond this test and
    // nothing here unlinks them; locals would leave dangling pointers in the chain.
    static ClassInfo first{};
    static ClassInfo second{};
    ClassInfo::Register(&Object::ClassRecord, names[0].c_str(), nullptr, &first);
    ClassInfo::Register(&Widget::ClassRecord, names[1].c_str(), nullptr, &second);

    // The later registration becomes the head of the bucket and points on to the earlier one.
    EXPECT_EQ(ClassInfo::GetBucket(bucket), &second);
    EXPECT_EQ(second.next, &first);
    EXPECT_EQ(second.parent, &Widget::ClassRecord);
    EXPECT_STREQ(second.name, names[1].c_str());
    EXPECT_TRUE(InBucket(&first));
}

}  // namespace
