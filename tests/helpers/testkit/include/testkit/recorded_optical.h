// Recorded answers of optical drives for the optical drive test, where Wine cannot give them: the
// device descriptor of a named drive, a DVD drive's media types, a tray without a medium, a medium
// that fails some reads. The drives note every request the test sends them, so that a test can see
// when the tray was closed and opened and how many blocks were read. No Windows header: the pure
// core's tests use it natively, the dialog's tests under Wine.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/optical_walk.h"

namespace testkit {

// A STORAGE_DEVICE_DESCRIPTOR as a drive answers it: 36 fixed bytes (version 40, size the whole
// answer, device type 5, removable media, bus type 2 ATAPI), then the vendor, product and revision
// texts with their NULs; the serial number offset is 0.
inline std::vector<uint8_t> OpticalDescriptor(const std::string& vendor, const std::string& product,
                                              const std::string& revision) {
    std::vector<uint8_t> d(36, 0);
    auto put = [&d](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) d[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    auto text = [&d, &put](size_t field, const std::string& s) {
        put(field, static_cast<uint32_t>(d.size()));
        d.insert(d.end(), s.begin(), s.end());
        d.push_back(0);
    };
    d[8] = 5;  // peripheral device type: CD/DVD
    d[10] = 1;  // removable media
    text(12, vendor);
    text(16, product);
    text(20, revision);
    put(28, 2);
    put(0, 40);
    put(4, static_cast<uint32_t>(d.size()));
    return d;
}

// GET_MEDIA_TYPES as a drive answers it: the device type, one media entry of 32 bytes.
inline std::vector<uint8_t> OpticalMediaTypes(uint32_t deviceType) {
    std::vector<uint8_t> a(40, 0);
    for (int i = 0; i < 4; ++i) a[i] = static_cast<uint8_t>(deviceType >> (8 * i));
    a[4] = 1;
    return a;
}

struct RecordedOpticalDrive {
    std::wstring root;      // "D:\"
    bool optical = true;    // the system calls it a CD/DVD drive
    bool opens = true;
    bool describes = true;  // the device property query is answered with descriptor
    std::vector<uint8_t> descriptor;
    bool typesMedia = true;  // the media-types query is answered with mediaTypes
    std::vector<uint8_t> mediaTypes;
    // The medium in the tray: its blocks read; a read beyond them, or of a block in badBlocks,
    // delivers nothing. 0: the tray is empty.
    uint32_t blocks = 0;
    std::set<uint32_t> badBlocks;
    // A medium that the user puts in while the tray is open (after the first eject): its blocks.
    uint32_t blocksInsertedWhenOpened = 0;
};

class RecordedOpticalDrives : public OpticalDrives {
public:
    bool listed = true;  // false: the system gives no drive list
    std::vector<RecordedOpticalDrive> drives;
    // What the test asked, in order: "open \\.\D:", "property", "media types", "load", "eject",
    // "online", "read xN" (N reads in a row), "close"; an open that fails is "open ... failed".
    std::vector<std::string> requests;

    bool DriveRoots(std::vector<std::wstring>* roots) override {
        if (!listed) return false;
        for (const RecordedOpticalDrive& d : drives) roots->push_back(d.root);
        return true;
    }
    bool IsOptical(const std::wstring& root) override {
        const RecordedOpticalDrive* d = Find(root);
        return d && d->optical;
    }
    bool Open(const std::wstring& devicePath) override {
        open_ = nullptr;
        for (RecordedOpticalDrive& d : drives)
            if (L"\\\\.\\" + d.root.substr(0, d.root.size() - 1) == devicePath) open_ = &d;
        const bool ok = open_ && open_->opens;
        Note("open " + Narrow(devicePath) + (ok ? "" : " failed"));
        if (!ok) open_ = nullptr;
        position_ = 0;
        return ok;
    }
    bool Control(uint32_t code, const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize,
                 size_t* returned) override {
        *returned = 0;
        if (!open_) return false;
        const std::vector<uint8_t>* answer = nullptr;
        switch (code) {
            case kIoctlStorageQueryProperty:
                Note("property");
                // The standard query of the device property: 12 bytes, all zero.
                if (inSize != kDevicePropertyQueryBytes || !in) return false;
                for (size_t i = 0; i < inSize; ++i)
                    if (in[i] != 0) return false;
                if (!open_->describes) return false;
                answer = &open_->descriptor;
                break;
            case kIoctlStorageGetMediaTypesEx:
                Note("media types");
                if (!open_->typesMedia) return false;
                answer = &open_->mediaTypes;
                break;
            case kIoctlStorageLoadMedia:
                Note("load");
                return true;
            case kIoctlStorageEjectMedia:
                Note("eject");
                if (open_->blocksInsertedWhenOpened) {
                    open_->blocks = open_->blocksInsertedWhenOpened;
                    open_->blocksInsertedWhenOpened = 0;
                }
                return true;
            case kIoctlVolumeOnline:
                Note("online");
                return true;
            default:
                Note("unknown request");
                return false;
        }
        if (!out || outSize < answer->size()) return false;
        for (size_t i = 0; i < answer->size(); ++i) out[i] = (*answer)[i];
        *returned = answer->size();
        return true;
    }
    size_t Read(uint8_t* buffer, size_t size) override {
        if (reads_ == 0) requests.push_back(std::string());
        requests.back() = "read x" + std::to_string(++reads_);
        if (!open_) return 0;
        const uint32_t block = position_++;
        if (block >= open_->blocks || open_->badBlocks.count(block)) return 0;
        for (size_t i = 0; i < size; ++i) buffer[i] = static_cast<uint8_t>(block + i);
        return size;
    }
    void Close() override {
        Note("close");
        open_ = nullptr;
    }
    std::wstring DriveText(const std::string& bytes) override { return std::wstring(bytes.begin(), bytes.end()); }

private:
    RecordedOpticalDrive* Find(const std::wstring& root) {
        for (RecordedOpticalDrive& d : drives)
            if (d.root == root) return &d;
        return nullptr;
    }
    void Note(const std::string& request) {
        requests.push_back(request);
        reads_ = 0;
    }
    static std::string Narrow(const std::wstring& text) {
        std::string out;
        for (wchar_t c : text) out += static_cast<char>(c);
        return out;
    }
    RecordedOpticalDrive* open_ = nullptr;
    uint32_t position_ = 0;
    uint32_t reads_ = 0;
};

// A drive of the recordings: a DVD writer with a DVD of `blocks` blocks in its tray (0: empty).
inline RecordedOpticalDrive RecordedDvdWriter(const std::wstring& root, uint32_t blocks) {
    RecordedOpticalDrive d;
    d.root = root;
    d.descriptor = OpticalDescriptor("HL-DT-ST", "DVDRAM GUD1N", "LD02");
    d.mediaTypes = OpticalMediaTypes(0x33);
    d.blocks = blocks;
    return d;
}

// A fixed disk, which the test passes over.
inline RecordedOpticalDrive RecordedFixedDisk(const std::wstring& root) {
    RecordedOpticalDrive d;
    d.root = root;
    d.optical = false;
    return d;
}

}  // namespace testkit
