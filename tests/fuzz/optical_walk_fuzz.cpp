// The optical drive test's walk over drives whose answers are the input: the device descriptor,
// the media-types answer and which reads deliver, for up to three drives.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/optical_walk.h"

namespace {

// Takes the input byte by byte; zeros once it is used up.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    // Unlike Byte, this does not pad with zeros: it returns fewer than n bytes once the input runs
    // out.
    std::vector<uint8_t> Bytes(size_t n) {
        std::vector<uint8_t> out;
        while (n-- && at_ < size_) out.push_back(data_[at_++]);
        return out;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// One simulated drive: the flags decide whether each stage answers, and the vectors are its
// answers.
struct Drive {
    bool optical, opens, describes, typesMedia;
    std::vector<uint8_t> descriptor, mediaTypes;
    std::vector<uint8_t> reads;  // bit i of byte i/8: read i delivers
    size_t claimed;              // the byte count the driver says it wrote
};

// Drives built from the input; each call made out of order traps, whether that is opening while a
// drive is open or control, read or close with none open.
class FuzzDrives : public OpticalDrives {
public:
    std::vector<Drive> drives;
    bool listed = true;
    bool DriveRoots(std::vector<std::wstring>* roots) override {
        if (!listed) return false;
        for (size_t i = 0; i < drives.size(); ++i) roots->push_back(std::wstring(1, wchar_t(L'D' + i)) + L":\\");
        return true;
    }
    bool IsOptical(const std::wstring& root) override { return drives[root[0] - L'D'].optical; }
    bool Open(const std::wstring& path) override {
        if (open_) __builtin_trap();  // one drive at a time
        // Only a six-unit path with the letter at index 4, such as \\.\D:, is accepted.
        if (path.size() != 6) __builtin_trap();
        Drive& d = drives[path[4] - L'D'];
        if (!d.opens) return false;
        open_ = &d;
        // The read counter restarts on each open, so each drive's read bits start at bit 0.
        reads_ = 0;
        return true;
    }
    bool Control(uint32_t code, const uint8_t*, size_t, uint8_t* out, size_t outSize, size_t* returned) override {
        if (!open_) __builtin_trap();
        const std::vector<uint8_t>* answer = nullptr;
        if (code == kIoctlStorageQueryProperty && open_->describes) answer = &open_->descriptor;
        if (code == kIoctlStorageGetMediaTypesEx && open_->typesMedia) answer = &open_->mediaTypes;
        // With no answer, the two known codes fail and any other code succeeds without writing.
        if (!answer) return code != kIoctlStorageQueryProperty && code != kIoctlStorageGetMediaTypesEx;
        if (!out) __builtin_trap();
        size_t n = answer->size() < outSize ? answer->size() : outSize;
        for (size_t i = 0; i < n; ++i) out[i] = (*answer)[i];
        // A driver may claim more than it wrote (or than the buffer holds).
        *returned = open_->claimed;
        return true;
    }
    size_t Read(uint8_t* buffer, size_t size) override {
        if (!open_ || size != kOpticalBufferBytes) __builtin_trap();
        const size_t i = reads_++;
        // Read i delivers when bit i%8 of byte i/8 is set, so read 10 looks at bit 2 of byte 1;
        // the ten bytes cover 80 reads, and later reads never deliver.
        const bool delivers = i / 8 < open_->reads.size() && (open_->reads[i / 8] >> (i % 8) & 1);
        if (delivers) buffer[size - 1] = 1;
        return delivers ? size : 0;
    }
    void Close() override {
        if (!open_) __builtin_trap();
        open_ = nullptr;
    }
    std::wstring DriveText(const std::string& bytes) override {
        // Text longer than one read buffer traps.
        if (bytes.size() > kOpticalBufferBytes) __builtin_trap();
        return std::wstring(bytes.begin(), bytes.end());
    }
    bool Closed() const { return open_ == nullptr; }

private:
    Drive* open_ = nullptr;
    size_t reads_ = 0;
};

// The host keeps the log and answers the medium prompts from the bits of answers, one bit per ask,
// cycling every eight asks; it never stops the walk.
class FuzzHost : public OpticalHost {
public:
    std::vector<std::wstring> log;
    uint8_t answers = 0;
    int asked = 0;
    void Log(const std::wstring& line) override { log.push_back(line); }
    void DebugLog(const std::wstring&) override {}
    void Show(const std::wstring&, const std::wstring&) override {}
    bool Pause(uint32_t) override { return true; }
    bool Stopping() override { return false; }
    bool AskForMedium() override { return (answers >> (asked++ % 8)) & 1; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in(data, size);
    FuzzDrives drives;
    FuzzHost host;
    // Bit 7 makes the root listing fail, bits 0 and 1 give 0 to 3 drives, and bit 2 sets eject.
    const uint8_t head = in.Byte();
    drives.listed = (head & 0x80) == 0;
    const size_t count = head & 3;
    OpticalSettings settings;
    settings.eject = (head & 4) != 0;
    // Division truncates toward zero, so byte 0xF0 (-16) gives -1 and 0x0F gives 0.
    settings.readCount = static_cast<int8_t>(in.Byte()) / 16;  // -8 ... 7: up to 70 blocks
    host.answers = in.Byte();
    for (size_t i = 0; i < count; ++i) {
        const uint8_t flags = in.Byte();
        Drive d;
        d.optical = flags & 1;
        d.opens = flags & 2;
        d.describes = flags & 4;
        d.typesMedia = flags & 8;
        // The claim is the next byte shifted by flag bits 5 to 7, so byte 200 shifted by 3 claims
        // 1600 bytes.
        d.claimed = static_cast<size_t>(in.Byte()) << (flags >> 5);
        // The descriptor takes up to 255 bytes and the media types up to 15.
        d.descriptor = in.Bytes(in.Byte());
        d.mediaTypes = in.Bytes(in.Byte() & 15);
        d.reads = in.Bytes(10);
        drives.drives.push_back(d);
    }
    const OpticalWalkResult r = WalkOpticalDrives(drives, host, OpticalTexts(), settings);
    if (r.code != kOpticalPassed && r.code != kOpticalFailed && r.code != kOpticalNoMedium) __builtin_trap();
    // Every drive that was opened must be closed when the walk returns.
    if (!drives.Closed()) __builtin_trap();
    if (host.log.empty() || host.log.front() != L"Start ODD test") __builtin_trap();
    // Nothing examined is never a pass.
    if (r.examined == 0 && r.code == kOpticalPassed) __builtin_trap();
    // The walk may ask for a medium at most once per examined drive.
    if (host.asked > r.examined) __builtin_trap();
    return 0;
}
