#include "Platform/system/WinMemory.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(MemoryStatus, ReportsTheMachinesPhysicalMemoryInBytes)
{
    static_assert(sizeof(MEMORYSTATUS::dwTotalPhys) == 8, "more than 4 GiB must fit");
    MEMORYSTATUS status;
    GlobalMemoryStatus(&status);
    EXPECT_EQ(status.dwLength, sizeof(MEMORYSTATUS));
    SIZE_T pages = static_cast<SIZE_T>(sysconf(_SC_PHYS_PAGES)) * static_cast<SIZE_T>(sysconf(_SC_PAGESIZE));
    // The two system calls may round differently; they agree to a page or so.
    EXPECT_NEAR(static_cast<double>(status.dwTotalPhys), static_cast<double>(pages), 1 << 20);
    EXPECT_LE(status.dwAvailPhys, status.dwTotalPhys);
    EXPECT_LE(status.dwMemoryLoad, 100u);
    EXPECT_GE(status.dwTotalPageFile, status.dwTotalPhys);
    EXPECT_GT(status.dwTotalVirtual, 0u);
    GlobalMemoryStatus(nullptr); // no crash
}

} // namespace
