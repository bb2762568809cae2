// A packet that a raw ICMP socket received, as the network test reads it while it waits for one
// reply. The first byte picks the sequence waited for and whether the sender is the address
// pinged; the rest is the packet.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/icmp_echo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint16_t sequence = data[0] & 3;
    const uint32_t pinged = 0x0100007F;
    const uint32_t sender = (data[0] & 4) ? 0x0102000A : pinged;
    // The packet in a buffer of its own size, so that a read past it is caught.
    std::vector<uint8_t> packet(data + 1, data + size);
    const EchoReply r = DecodeEchoReply(packet.data(), packet.size(), sender, pinged, 0x1234, sequence);
    if (r.kind != EchoPacket::Short) {
        if (r.headerBytes < 20 || r.headerBytes > 60 || r.headerBytes + 8 > packet.size()) __builtin_trap();
        if (r.type != packet[r.headerBytes]) __builtin_trap();
    }
    if (r.kind == EchoPacket::Ours) {
        if (r.type != kIcmpEchoReply || r.identifier != 0x1234 || r.sequence != sequence || sender != pinged)
            __builtin_trap();
        if (r.headerBytes + 12 > packet.size()) __builtin_trap();
    }
    // A request made over the same bytes' length checks out.
    if (packet.size() >= kEchoRequestBytes && packet.size() <= 1024) {
        std::vector<uint8_t> request(packet.size());
        if (!FillEchoRequest(request.data(), request.size(), 0x1234, sequence, r.sentTick)) __builtin_trap();
        if (IcmpChecksum(request.data(), request.size()) != 0) __builtin_trap();
    }
    return 0;
}
