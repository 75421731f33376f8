/*
 * Fills a MEMORYSTATUS from the kernel's sysinfo counters and the process's address-space limit.
 * When sysinfo fails, the physical, page-file and load fields stay zero.
 */
#include "Platform/system/WinMemory.h"

#include <sys/resource.h>
#include <sys/sysinfo.h>

namespace {

// User address space of x86-64 and AArch64 Linux: 128 TiB.
constexpr SIZE_T kAddressSpace = SIZE_T(1) << 47;

} // namespace

void GlobalMemoryStatus(LPMEMORYSTATUS status)
{
    if (!status)
        return;
    *status = MEMORYSTATUS{};
    status->dwLength = sizeof(MEMORYSTATUS);
    struct sysinfo info;
    if (sysinfo(&info) == 0) {
        // The counters are in units of mem_unit bytes; a unit of 0 is taken as 1.
        SIZE_T unit = info.mem_unit ? info.mem_unit : 1;
        status->dwTotalPhys = info.totalram * unit;
        status->dwAvailPhys = (info.freeram + info.bufferram) * unit;
        status->dwTotalPageFile = (info.totalram + info.totalswap) * unit;
        status->dwAvailPageFile = (info.freeram + info.bufferram + info.freeswap) * unit;
        // Guards the division. With 16000 bytes in total and 4000 available, 25 percent is free
        // and the load is 75.
        if (status->dwTotalPhys > 0)
            status->dwMemoryLoad = static_cast<DWORD>(
                100 - (status->dwAvailPhys * 100) / status->dwTotalPhys);
    }
    rlimit limit;
    bool limited = getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
    status->dwTotalVirtual = limited ? static_cast<SIZE_T>(limit.rlim_cur) : kAddressSpace;
    status->dwAvailVirtual = status->dwTotalVirtual;
}
