#pragma once
// The engine's lock: a re-entrant critical section that its owner allocates and initialises,
// and the scope guard that holds it, also while an exception passes.

#include "Platform/system/WinSync.h"

class CriticalSection {
public:
    CriticalSection();
    ~CriticalSection();
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter() { EnterCriticalSection(section_); }
    void Leave() { LeaveCriticalSection(section_); }
    CRITICAL_SECTION* GetSection() const { return section_; }

private:
    CRITICAL_SECTION* section_;
};

class CriticalSectionLock {
public:
    explicit CriticalSectionLock(CRITICAL_SECTION* section) : section_(section) { EnterCriticalSection(section_); }
    explicit CriticalSectionLock(CriticalSection& section) : CriticalSectionLock(section.GetSection()) {}
    ~CriticalSectionLock() { LeaveCriticalSection(section_); }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    CRITICAL_SECTION* section_;
};
