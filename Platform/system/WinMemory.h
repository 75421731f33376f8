#pragma once
// The memory status of the machine under the Windows name.

#include "Platform/system/WinTypes.h"

struct MEMORYSTATUS {
    DWORD dwLength;
    DWORD dwMemoryLoad; // percent of physical memory in use
    SIZE_T dwTotalPhys; // bytes
    SIZE_T dwAvailPhys;
    SIZE_T dwTotalPageFile; // physical memory and swap
    SIZE_T dwAvailPageFile;
    SIZE_T dwTotalVirtual; // the process's address space
    SIZE_T dwAvailVirtual;
};
typedef MEMORYSTATUS* LPMEMORYSTATUS;

void GlobalMemoryStatus(LPMEMORYSTATUS status);
