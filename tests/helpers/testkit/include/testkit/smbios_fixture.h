// SMBIOS tables built in the test, and bytes that end right before a page that may not be read, so
// that a decoder reading past the end crashes the test instead of passing by chance.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace smbios_fixture {

typedef std::vector<uint8_t> Bytes;

// One structure: type, formatted length 4 + fields, handle 0, the fields (from offset 4), the
// string set (two NULs when there are no strings).
inline Bytes Structure(uint8_t type, const Bytes& fields, const std::vector<std::string>& strings = {}) {
    Bytes b = {type, static_cast<uint8_t>(4 + fields.size()), 0, 0};
    b.insert(b.end(), fields.begin(), fields.end());
    for (const std::string& s : strings) {
        b.insert(b.end(), s.begin(), s.end());
        b.push_back(0);
    }
    if (strings.empty()) b.push_back(0);
    b.push_back(0);
    return b;
}

inline Bytes Join(const std::vector<Bytes>& parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The raw firmware table: 8-byte header with the structure table's length, then the table.
inline Bytes Raw(const Bytes& table) {
    uint32_t n = static_cast<uint32_t>(table.size());
    Bytes raw = {0, 2, 8, 0, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
                 static_cast<uint8_t>(n >> 24)};
    raw.insert(raw.end(), table.begin(), table.end());
    return raw;
}

// A memory device (type 17) of the SMBIOS 2.7 layout (0x22 bytes) with Size and Extended Size;
// shorter layouts are cut from it.
inline Bytes MemoryDevice(uint16_t size, uint32_t extended = 0, size_t length = 0x22) {
    Bytes fields(0x22 - 4, 0);
    fields[12 - 4] = static_cast<uint8_t>(size);
    fields[13 - 4] = static_cast<uint8_t>(size >> 8);
    for (int i = 0; i < 4; ++i) fields[0x1C - 4 + i] = static_cast<uint8_t>(extended >> (8 * i));
    fields.resize(length - 4);
    return Structure(17, fields);
}

class GuardedBytes {
public:
    explicit GuardedBytes(const Bytes& bytes) : size_(bytes.size()) {
#ifdef _WIN32
        SYSTEM_INFO si{};
        ::GetSystemInfo(&si);
        size_t page = si.dwPageSize;
        size_t pages = (bytes.size() + page - 1) / page;
        base_ = static_cast<uint8_t*>(::VirtualAlloc(nullptr, (pages + 1) * page, MEM_RESERVE | MEM_COMMIT,
                                                     PAGE_READWRITE));
        DWORD old = 0;
        ::VirtualProtect(base_ + pages * page, page, PAGE_NOACCESS, &old);
#else
        size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
        size_t pages = (bytes.size() + page - 1) / page;
        length_ = (pages + 1) * page;
        base_ = static_cast<uint8_t*>(::mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        ::mprotect(base_ + pages * page, page, PROT_NONE);
#endif
        data_ = base_ + pages * page - bytes.size();
        if (!bytes.empty()) std::memcpy(data_, bytes.data(), bytes.size());
    }
#ifdef _WIN32
    ~GuardedBytes() { ::VirtualFree(base_, 0, MEM_RELEASE); }
#else
    ~GuardedBytes() { ::munmap(base_, length_); }
#endif
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

private:
    uint8_t* base_ = nullptr;
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t length_ = 0;
};

}  // namespace smbios_fixture
