/*
 * Creates the system lock on the heap and initialises it; destruction reverses both steps, so no
 * thread may hold it by then.
 */
#include "Engine/foundation/CriticalSection.h"

CriticalSection::CriticalSection() : section_(new CRITICAL_SECTION)
{
    InitializeCriticalSection(section_);
}

CriticalSection::~CriticalSection()
{
    DeleteCriticalSection(section_);
    delete section_;
}
