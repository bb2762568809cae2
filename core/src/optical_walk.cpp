/*
 * Walks the optical drives the drive source lists, shows progress through the host, and returns
 * one result for the whole run. WalkOpticalDrives builds a single-use Walk. Its Run gets the drive
 * roots, keeps the optical ones and hands each to Examine, which opens the drive, runs ExamineOpen
 * and closes the drive once that returns. ExamineOpen reads the product name and media type, then,
 * when a read count is set, loads the medium and reads blocks. The main text and drive text are
 * shared state that Show redraws, and any refused pause or stop check can end the walk and record
 * a stop in the result.
 */
#include "core/optical_walk.h"

#include "core/storage_decode.h"

// Reads the first four bytes as a little-endian value and fails without writing when a pointer is
// null or fewer than four bytes came back.
bool DecodeOpticalDeviceType(const uint8_t* data, size_t returned, uint32_t* deviceType) {
    if (!data || !deviceType || returned < 4) return false;
    *deviceType = static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
                  static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
    return true;
}

// Gives an empty name when the descriptor does not decode or carries no product id, so the drive
// text then ends in a space.
std::string OpticalProductName(const uint8_t* data, size_t returned) {
    StorageDeviceStrings strings;
    if (!DecodeStorageDeviceDescriptor(data, returned, &strings) || !strings.hasProductId) return std::string();
    return strings.productId;
}

// Gives ten reads per unit of the configured count: a count of 5 gives 50 reads, and zero or a
// negative count gives none.
uint32_t OpticalBlockCount(int64_t readCount) {
    if (readCount <= 0) return 0;
    const int64_t kMost = 0x7FFFFFFF;
    // Beyond kMost / 10 the product would pass the clamp (and, for large counts, 64 bits).
    if (readCount > kMost / 10) return static_cast<uint32_t>(kMost);
    return static_cast<uint32_t>(readCount * 10);
}

namespace {

// Holds the result and both display texts for one walk, so each run needs a fresh Walk.
class Walk {
public:
    Walk(OpticalDrives& drives, OpticalHost& host, const OpticalTexts& texts, const OpticalSettings& settings)
        : drives_(drives), host_(host), texts_(texts), settings_(settings) {}

    // A drive that answers End stops the walk at once, skipping the closing pause and the finish
    // log.
    OpticalWalkResult Run() {
        host_.Log(L"Start ODD test");
        main_ = texts_.title;
        Show();
        // A refused pause already set stopped in the result, so the partial result is returned as
        // it is.
        if (!Pause(1000)) return result_;
        std::vector<std::wstring> roots;
        if (!drives_.DriveRoots(&roots)) {
            NotFound();
            result_.code = kOpticalFailed;
            Pause(1000);
            return result_;
        }
        for (const std::wstring& root : roots) {
            if (Stopped()) return result_;
            if (!drives_.IsOptical(root)) continue;
            switch (Examine(root)) {
                case Next::Drive:
                    continue;
                case Next::End:
                    return result_;
            }
        }
        // This covers both a list with no optical roots and optical roots that all failed to open,
        // because examined counts only successful opens.
        if (result_.examined == 0) {
            NotFound();
            result_.code = kOpticalFailed;
        }
        if (!Pause(3000)) return result_;
        host_.Log(L"  Finish ODD test");
        return result_;
    }

private:
    enum class Next { Drive, End };

    // One optical drive, opened and closed here.
    Next Examine(const std::wstring& root) {
        // Drops the root's last character and builds the device path: "D:\" becomes "D:" and the
        // path becomes \\.\D:.
        const std::wstring drive = root.empty() ? root : root.substr(0, root.size() - 1);
        const std::wstring path = L"\\\\.\\" + drive;
        host_.DebugLog(path);
        // A drive that will not open is not counted, and the walk moves on to the next root.
        if (!drives_.Open(path)) return Next::Drive;
        ++result_.examined;
        const Next next = ExamineOpen(drive);
        drives_.Close();
        return next;
    }

    Next ExamineOpen(const std::wstring& drive) {
        uint8_t buffer[kOpticalBufferBytes];
        size_t returned = 0;

        // An all-zero query of the descriptor's size; the product name is decoded from the answer
        // in buffer.
        const uint8_t query[kDevicePropertyQueryBytes] = {};
        std::wstring product;
        if (Control(kIoctlStorageQueryProperty, query, sizeof(query), buffer, &returned))
            product = drives_.DriveText(OpticalProductName(buffer, returned));
        driveText_ = drive + L" " + product;
        host_.Log(L"  " + driveText_ + L" found");
        Show();

        uint32_t deviceType = 0;
        // A failed media query marks the result failed, but the read test still runs for this
        // drive.
        if (Control(kIoctlStorageGetMediaTypesEx, nullptr, 0, buffer, &returned)) {
            // An answer too short to hold the device type is no kind we know: the text stays.
            if (DecodeOpticalDeviceType(buffer, returned, &deviceType)) {
                if (deviceType == kFileDeviceCdRom) main_ = texts_.cdDrive;
                else if (deviceType == kFileDeviceDvd) main_ = texts_.dvdDrive;
            }
            if (settings_.eject) main_ += texts_.openDoor;
            Show();
            if (!Pause(3000)) return Next::End;
        } else {
            result_.code = kOpticalFailed;
        }

        // With no reads asked for, the first opened drive ends the whole walk, so later drives are
        // never examined.
        if (settings_.readCount == 0) return Next::End;

        Show();
        main_ += texts_.readMedia;
        host_.Log(L"  Media Read test");
        Show();
        // Loads the tray before the probe read; a probe that returns zero bytes is taken as no
        // medium.
        Control(kIoctlStorageLoadMedia, nullptr, 0, nullptr, &returned);
        if (!Pause(1000)) return Next::End;
        // On an empty probe the tray is ejected and the host is asked for a medium; a refusal ends
        // the walk with the no-medium code.
        if (drives_.Read(buffer, kOpticalBufferBytes) == 0) {
            Control(kIoctlStorageEjectMedia, nullptr, 0, nullptr, &returned);
            // Stopped is checked first so that a stop does not prompt the user.
            const bool retry = !Stopped() && host_.AskForMedium();
            if (Stopped()) return Next::End;
            if (!retry) {
                result_.code = kOpticalNoMedium;
                host_.Log(L"  No Media found");
                return Next::End;
            }
            if (!Pause(3000)) return Next::End;
        }
        // Loads and brings the volume online again, whether the probe read worked or a medium was
        // just inserted.
        Control(kIoctlStorageLoadMedia, nullptr, 0, nullptr, &returned);
        Control(kIoctlVolumeOnline, nullptr, 0, nullptr, &returned);
        if (!Pause(1000)) return Next::End;

        bool failed = false;
        const uint32_t blocks = OpticalBlockCount(settings_.readCount);
        // Every block is tried even after an error, but the read error is logged only once.
        for (uint32_t i = 0; i < blocks; ++i) {
            if (Stopped()) return Next::End;
            if (drives_.Read(buffer, kOpticalBufferBytes) != 0) continue;
            result_.code = kOpticalFailed;
            if (!failed) host_.Log(L"  Media Read error");
            failed = true;
        }
        if (failed) {
            main_ += texts_.failed;
        } else {
            main_ += texts_.passed;
            host_.Log(L"  Test Passed");
        }
        Show();
        if (settings_.eject) {
            host_.Log(L"  Door open");
            Control(kIoctlStorageEjectMedia, nullptr, 0, nullptr, &returned);
        }
        // Only a finished read test lets the walk go on to the next drive.
        return Next::Drive;
    }

    // A request with the 2048-byte buffer zeroed first (or no buffer at all).
    bool Control(uint32_t code, const uint8_t* in, size_t inSize, uint8_t* out, size_t* returned) {
        if (out)
            for (size_t i = 0; i < kOpticalBufferBytes; ++i) out[i] = 0;
        *returned = 0;
        // Without an output buffer the driver is given a size of zero.
        const size_t size = out ? kOpticalBufferBytes : 0;
        if (!drives_.Control(code, in, inSize, out, size, returned)) return false;
        // A driver never writes more than the buffer holds; one that says so is believed that far.
        if (*returned > size) *returned = size;
        return true;
    }

    void NotFound() {
        host_.Log(L"  Drive Not found");
        main_ = texts_.notFound;
        Show();
    }

    void Show() { host_.Show(main_, driveText_); }

    // Returns false when the host refuses the pause, and records a stop that every later Stopped
    // call reports.
    bool Pause(uint32_t ms) {
        if (host_.Pause(ms)) return true;
        result_.stopped = true;
        return false;
    }

    // Latches the stop: once the host has reported stopping, stopped stays true even if the host
    // later says otherwise.
    bool Stopped() {
        if (host_.Stopping()) result_.stopped = true;
        return result_.stopped;
    }

    OpticalDrives& drives_;
    OpticalHost& host_;
    const OpticalTexts& texts_;
    const OpticalSettings& settings_;
    OpticalWalkResult result_;
    std::wstring main_;
    std::wstring driveText_;
};

}  // namespace

OpticalWalkResult WalkOpticalDrives(OpticalDrives& drives, OpticalHost& host, const OpticalTexts& texts,
                                    const OpticalSettings& settings) {
    return Walk(drives, host, texts, settings).Run();
}
