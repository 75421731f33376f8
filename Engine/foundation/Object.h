#pragma once
// The engine's own run-time classes. Every polymorphic engine class derives from Object and
// answers its ClassInfo record from GetClass; kind-of tests walk the records' parent chain, so
// no compiler type information is needed. The records are also linked, by name hash, into a
// registry of 1024 buckets by static initialisers.
//
// A registered class declares itself in its body and registers in its source file:
//
//     class Widget : public WidgetContainer {
//         ZV_DECLARE_CREATABLE_CLASS(Widget)
//         ...
//     };
//
//     ZV_IMPLEMENT_CREATABLE_CLASS(Widget, WidgetContainer)
//
// A class without a default constructor uses ZV_DECLARE_CLASS / ZV_IMPLEMENT_CLASS (no
// factory). A class that does not register answers its nearest registered ancestor's record.

class Object;

struct ClassInfo {
    using Factory = Object* (*)();

    static constexpr int BucketCount = 1024;

    ClassInfo* next;
    const char* name;
    ClassInfo* parent;
    Factory factory;

    // String's hash over C text.
    static int HashName(const char* name);
    // Fills the record and links it at the head of its bucket. Records are static and are never
    // unlinked.
    static void Register(ClassInfo* parent, const char* name, Factory factory, ClassInfo* record);
    // True when candidate is one of record's ancestors (record itself excluded).
    static bool IsDerivedFrom(const ClassInfo* record, const ClassInfo* candidate);
    // The newest record of a bucket (index & 0x3ff); the rest follow through next.
    static const ClassInfo* GetBucket(int index);
};

class Object {
public:
    virtual ~Object() = default;
    virtual const ClassInfo* GetClass() const;

    // True when this object's class is the record or derives from it.
    bool IsKindOf(const ClassInfo* record) const;

    static ClassInfo ClassRecord;
};

// Links a record into the registry while the static initialisers run.
struct ClassRegistration {
    ClassRegistration(ClassInfo* parent, const char* name, ClassInfo::Factory factory, ClassInfo* record)
    {
        ClassInfo::Register(parent, name, factory, record);
    }
};

#define ZV_DECLARE_CLASS(Class)                    \
public:                                            \
    static ClassInfo ClassRecord;                  \
    const ClassInfo* GetClass() const override;    \
                                                   \
private:

#define ZV_DECLARE_CREATABLE_CLASS(Class)          \
public:                                            \
    static ClassInfo ClassRecord;                  \
    const ClassInfo* GetClass() const override;    \
    static Object* CreateInstance();               \
                                                   \
private:

#define ZV_IMPLEMENT_CLASS_WITH_FACTORY(Class, Parent, factory)                                      \
    ClassInfo Class::ClassRecord = {nullptr, #Class, &Parent::ClassRecord, factory};                \
    const ClassInfo* Class::GetClass() const { return &ClassRecord; }                                \
    static const ClassRegistration zvClassRegistration##Class(&Parent::ClassRecord, #Class, factory, \
                                                              &Class::ClassRecord);

#define ZV_IMPLEMENT_CLASS(Class, Parent) ZV_IMPLEMENT_CLASS_WITH_FACTORY(Class, Parent, nullptr)

#define ZV_IMPLEMENT_CREATABLE_CLASS(Class, Parent)                              \
    Object* Class::CreateInstance() { return new Class(); }                      \
    ZV_IMPLEMENT_CLASS_WITH_FACTORY(Class, Parent, &Class::CreateInstance)
