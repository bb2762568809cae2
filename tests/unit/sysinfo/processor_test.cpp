// Processor brand and counts from recorded CPUID answers and logical-processor tables.
#include <gtest/gtest.h>

#include <cstring>

#include "sysinfo/processor.h"

namespace {

// A recorded processor: its highest extended leaf, its 48 brand bytes and the leaves asked for.
struct RecordedCpu {
    // Returned in eax for leaf 0x80000000; the brand leaves exist only when it is at least
    // 0x80000004.
    uint32_t maxExtended = 0;
    char brand[48] = {};
    std::vector<uint32_t> asked;
};
// RecordedCpuid is passed as a plain function, so it reaches the recorded processor through this
// pointer, which each case sets and clears.
RecordedCpu* g_cpu = nullptr;

// Records each leaf asked for. Leaves 0x80000002 to 0x80000004 each give 16 brand bytes as four
// registers; for example, 0x80000003 gives bytes 16 to 31.
CpuidRegisters RecordedCpuid(uint32_t leaf) {
    g_cpu->asked.push_back(leaf);
    CpuidRegisters r;
    if (leaf == 0x80000000) {
        r.eax = g_cpu->maxExtended;
    } else if (leaf >= 0x80000002 && leaf <= 0x80000004) {
        uint32_t words[4];
        std::memcpy(words, g_cpu->brand + (leaf - 0x80000002) * 16, sizeof(words));
        r = {words[0], words[1], words[2], words[3]};
    }
    return r;
}

// The brand is read only when the highest extended leaf reaches 0x80000004. Padding spaces on
// either side are dropped, the name is overwritten with empty text when the leaves are missing,
// and the result is 1 in every case.
TEST(CpuBrand, ReadOnlyWhenTheBrandLeavesExist) {
    struct Case {
        uint32_t maxExtended;
        const char* brand;
        const wchar_t* expected;
        size_t leavesAsked;
    };
    const Case cases[] = {
        {0x80000004, "Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz", L"Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz", 4},
        {0x80000008, "       Intel(R) Xeon(R) CPU E5-2690 0 @ 2.90GHz", L"Intel(R) Xeon(R) CPU E5-2690 0 @ 2.90GHz", 4},
        {0x80000004, "AMD Ryzen 5 3600 6-Core Processor              ", L"AMD Ryzen 5 3600 6-Core Processor", 4},
        {0x80000004, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuv",  // all 48 bytes, no NUL
         L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuv", 4},
        {0x80000004, "", L"", 4},
        {0x80000001, "Old CPU", L"", 1},  // no brand leaves: nothing asked beyond 0x80000000
        {0x00000000, "Old CPU", L"", 1},
    };
    for (const Case& c : cases) {
        RecordedCpu cpu;
        cpu.maxExtended = c.maxExtended;
        // Copying strlen bytes leaves the rest zero, except the 48-letter case, which fills every
        // byte and has no terminator.
        std::memcpy(cpu.brand, c.brand, std::strlen(c.brand));
        g_cpu = &cpu;
        CString name(L"previous");
        EXPECT_EQ(1, GetCpuBrandName(name, RecordedCpuid));
        EXPECT_STREQ(c.expected, name.GetString()) << c.brand;
        EXPECT_EQ(c.leavesAsked, cpu.asked.size()) << c.brand;
        g_cpu = nullptr;
    }
}

// A recorded GetLogicalProcessorInformation: the sizes it asks for, call by call (0 = success
// when the buffer holds that many entries), and the error it gives otherwise.
struct RecordedQuery {
    // The entry count wanted on each call; calls past the end reuse the last value.
    std::vector<DWORD> entriesWanted;
    DWORD error = ERROR_INSUFFICIENT_BUFFER;
    size_t calls = 0;
};
RecordedQuery* g_query = nullptr;

BOOL WINAPI RecordedLogicalProcessorInformation(PSYSTEM_LOGICAL_PROCESSOR_INFORMATION buffer, PDWORD length) {
    size_t call = g_query->calls++;
    DWORD want = g_query->entriesWanted[call < g_query->entriesWanted.size() ? call : g_query->entriesWanted.size() - 1];
    DWORD bytes = want * sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION);
    // Fails when the buffer is null or short, or whenever the recorded error is not
    // ERROR_INSUFFICIENT_BUFFER, and in each case reports the bytes wanted.
    if (buffer == nullptr || *length < bytes || g_query->error != ERROR_INSUFFICIENT_BUFFER) {
        *length = bytes;
        ::SetLastError(g_query->error);
        return FALSE;
    }
    // Each entry is one core holding a single processor bit, so the record count equals want.
    for (DWORD i = 0; i < want; ++i) {
        buffer[i] = SYSTEM_LOGICAL_PROCESSOR_INFORMATION{};
        buffer[i].ProcessorMask = ULONG_PTR{1} << i;
        buffer[i].Relationship = RelationProcessorCore;
    }
    *length = bytes;
    return TRUE;
}

// Wanting 4 and then 6 takes three calls: the size, a 4-entry buffer that is now short, then 6
// records. Any other error stops after one call. A size that keeps growing is given up after five
// calls.
TEST(CpuCounts, QueryIsRetriedOnlyForASmallBufferAndNotForever) {
    struct Case {
        const char* what;
        std::vector<DWORD> entriesWanted;
        DWORD error;
        bool ok;
        size_t calls;
        size_t records;
    };
    const Case cases[] = {
        {"size, then the records", {4}, ERROR_INSUFFICIENT_BUFFER, true, 2, 4},
        {"processors added between the calls", {4, 6}, ERROR_INSUFFICIENT_BUFFER, true, 3, 6},
        {"another error ends at once", {4}, ERROR_INVALID_PARAMETER, false, 1, 0},
        {"always too small", {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, ERROR_INSUFFICIENT_BUFFER, false, 5, 0},
    };
    for (const Case& c : cases) {
        RecordedQuery query;
        query.entriesWanted = c.entriesWanted;
        query.error = c.error;
        g_query = &query;
        std::vector<LogicalProcessorRecord> records;
        EXPECT_EQ(c.ok, FetchLogicalProcessorRecords(RecordedLogicalProcessorInformation, records)) << c.what;
        EXPECT_EQ(c.calls, query.calls) << c.what;
        EXPECT_EQ(c.records, records.size()) << c.what;
        g_query = nullptr;
    }
}

// Runs on the live machine, where the thread count must match GetSystemInfo's processor count.
TEST(CpuCounts, ThisMachine) {
    DWORD cores = 0, threads = 0, l2 = 0, l3 = 0, packages = 0;
    ASSERT_EQ(1, GetCpuCoreCount(&cores, &threads, &l2, &l3, &packages));
    SYSTEM_INFO si{};
    ::GetSystemInfo(&si);
    EXPECT_EQ(si.dwNumberOfProcessors, threads);
    EXPECT_GE(cores, 1u);
    EXPECT_LE(cores, threads);
    EXPECT_GE(packages, 1u);
    // Null pointers are skipped.
    EXPECT_EQ(1, GetCpuCoreCount(nullptr, nullptr, nullptr, nullptr, nullptr));
}

}  // namespace
