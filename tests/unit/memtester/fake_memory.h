// A memory system for the engine's tests: ordinary committed buffers (zero-filled, page-aligned,
// each followed by an unreadable page, so a walk past a chunk's end crashes the test), a free
// memory figure and working-set calls that the test sets, and a record of every call.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "engine.h"

class FakeMemory : public MemorySystem {
public:
    static constexpr uint64_t MB = 1024 * 1024;

    uint64_t available = 1000 * MB;
    bool availableKnown = true;
    SIZE_T workingSetMinimum = 200 * 4096;
    SIZE_T workingSetMaximum = 1380 * 4096;
    // Decides a working-set call; null: every call succeeds.
    std::function<bool(SIZE_T, SIZE_T)> acceptWorkingSet;
    // Commits or locks larger than these fail.
    SIZE_T largestCommit = static_cast<SIZE_T>(-1);
    SIZE_T largestLock = static_cast<SIZE_T>(-1);

    std::vector<std::pair<SIZE_T, SIZE_T>> workingSetCalls;
    std::vector<SIZE_T> commitCalls;
    int locks = 0;
    int unlocks = 0;
    int releases = 0;

    ~FakeMemory() override {
        for (auto& region : regions_) ::VirtualFree(region.first, 0, MEM_RELEASE);
    }

    bool AvailablePhysical(uint64_t* bytes) override {
        *bytes = available;
        return availableKnown;
    }
    bool GetWorkingSet(SIZE_T* minimum, SIZE_T* maximum) override {
        *minimum = workingSetMinimum;
        *maximum = workingSetMaximum;
        return true;
    }
    bool SetWorkingSet(SIZE_T minimum, SIZE_T maximum) override {
        workingSetCalls.emplace_back(minimum, maximum);
        if (acceptWorkingSet && !acceptWorkingSet(minimum, maximum)) return false;
        workingSetMinimum = minimum;
        workingSetMaximum = maximum;
        return true;
    }
    void* Commit(SIZE_T bytes) override {
        commitCalls.push_back(bytes);
        if (bytes > largestCommit) return nullptr;
        // The chunk and an unreadable page after it.
        auto* base = static_cast<uint8_t*>(::VirtualAlloc(nullptr, bytes + 4096, MEM_RESERVE, PAGE_NOACCESS));
        if (!base || !::VirtualAlloc(base, bytes, MEM_COMMIT, PAGE_READWRITE)) return nullptr;
        regions_[base] = bytes;
        return base;
    }
    bool Lock(void* address, SIZE_T bytes) override {
        ++locks;
        return regions_.count(address) && regions_[address] == bytes && bytes <= largestLock;
    }
    void Unlock(void* address, SIZE_T bytes) override {
        (void)address;
        (void)bytes;
        ++unlocks;
    }
    void Release(void* address) override {
        ++releases;
        if (regions_.erase(address)) ::VirtualFree(address, 0, MEM_RELEASE);
    }
    size_t LiveRegions() const { return regions_.size(); }

private:
    std::map<void*, SIZE_T> regions_;
};
