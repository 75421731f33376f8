/*
 * Maintains the class registry, an array of hash buckets chained through the records' next
 * pointers and filled by static registrations, and answers kind-of questions by walking parent
 * pointers.
 */
#include "Engine/foundation/Object.h"

#include "Engine/foundation/String.h"

#include <cstring>

namespace {

// Zero before any static initialiser runs, so registrations may come in any link order.
constinit ClassInfo* registry[ClassInfo::BucketCount] = {};

}  // namespace

ClassInfo Object::ClassRecord = {nullptr, "Object", nullptr, nullptr};

// Object has no parent, and this null is what ends the ancestor walks.
static const ClassRegistration zvClassRegistrationObject(nullptr, "Object", nullptr, &Object::ClassRecord);

int ClassInfo::HashName(const char* name)
{
    return String::ComputeHash(name, static_cast<int>(std::strlen(name)));
}

void ClassInfo::Register(ClassInfo* parent, const char* name, Factory factory, ClassInfo* record)
{
    ClassInfo*& head = registry[HashName(name) & (BucketCount - 1)];
    // The old head is saved before it is replaced. A record may be registered only once: linking
    // it again would make its chain circular.
    record->next = head;
    record->name = name;
    record->parent = parent;
    record->factory = factory;
    head = record;
}

bool ClassInfo::IsDerivedFrom(const ClassInfo* record, const ClassInfo* candidate)
{
    for (const ClassInfo* ancestor = record->parent; ancestor; ancestor = ancestor->parent) {
        if (ancestor == candidate)
            return true;
    }
    return false;
}

const ClassInfo* ClassInfo::GetBucket(int index)
{
    return registry[index & (BucketCount - 1)];
}

const ClassInfo* Object::GetClass() const
{
    return &ClassRecord;
}

bool Object::IsKindOf(const ClassInfo* record) const
{
    const ClassInfo* own = GetClass();
    // The ancestor walk leaves out the starting record, so equality is tested separately.
    return own == record || ClassInfo::IsDerivedFrom(own, record);
}
