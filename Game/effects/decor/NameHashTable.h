#pragma once
// The tables of definitions read at start-up (decor, hidden-object kinds): records found by
// their exact name through 256 buckets of the name's hash, each bucket a list linked through the
// records' own next pointers, newest first, so that a later record of a name hides an earlier
// one. The table owns its records; unlinking them keeps them alive for those that point to them.

#include "Engine/foundation/String.h"

#include <memory>
#include <vector>

template <class Record>
class NameHashTable {
public:
    static constexpr int BucketCount = 256;

    // Takes the record over and links it at the head of its name's bucket.
    void Insert(std::unique_ptr<Record> record)
    {
        Record*& head = BucketOf(record->name);
        record->next = head;
        head = record.get();
        records.push_back(std::move(record));
    }

    // The newest record of exactly that name (case counts); null when there is none.
    const Record* Find(const String& name) const
    {
        for (const Record* record = buckets[Index(name)]; record; record = record->next) {
            if (record->name.Equals(name))
                return record;
        }
        return nullptr;
    }

    // No record is found any more; every record stays alive.
    void UnlinkAll()
    {
        for (Record*& head : buckets)
            head = nullptr;
    }

    // Frees every record, linked or not.
    void Clear()
    {
        UnlinkAll();
        records.clear();
    }

private:
    static int Index(const String& name) { return name.GetHash() & (BucketCount - 1); }
    Record*& BucketOf(const String& name) { return buckets[Index(name)]; }

    Record* buckets[BucketCount] = {};
    std::vector<std::unique_ptr<Record>> records;
};
