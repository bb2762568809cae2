/*
 * Builds ICMP echo requests and classifies received IPv4 packets against the request they might
 * answer. FillEchoRequest writes the type, identifier, sequence and a send tick, fills the rest
 * with a payload byte and sets the checksum. DecodeEchoReply skips the IP header, reads the ICMP
 * fields and decides whether the packet is the awaited reply. Only then does it return the tick,
 * which EchoResponseMs turns into a round trip. All multi-byte fields are read and written
 * little-endian.
 */
#include "core/icmp_echo.h"

#include <cstring>

namespace {

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
void PutLe16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void PutLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

const size_t kIcmpHeaderBytes = 8;
const size_t kMinIpHeaderBytes = 20;

}  // namespace

// Adds the data as little-endian 16-bit words, with an odd last byte added alone. The
// ones'-complement sum does not depend on byte order as long as it is stored in the same order it
// was summed in, which FillEchoRequest does with PutLe16.
uint16_t IcmpChecksum(const uint8_t* data, size_t size) {
    uint64_t sum = 0;
    size_t i = 0;
    for (; i + 1 < size; i += 2) sum += Le16(data + i);
    if (i < size) sum += data[i];
    // Fold until no carry is left (two rounds are enough for any packet below 128 KiB; the loop
    // holds for any size).
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

bool FillEchoRequest(uint8_t* buffer, size_t size, uint16_t identifier, uint16_t sequence, uint32_t tick) {
    if (!buffer || size < kEchoRequestBytes) return false;
    buffer[0] = kIcmpEchoRequest;
    buffer[1] = 0;
    // The checksum field must be zero while the checksum is computed over the whole buffer.
    PutLe16(buffer + 2, 0);
    PutLe16(buffer + 4, identifier);
    PutLe16(buffer + 6, sequence);
    PutLe32(buffer + 8, tick);
    // Bytes 8 to 11 carry the send tick; everything after them is payload.
    std::memset(buffer + 12, kEchoPayloadByte, size - 12);
    PutLe16(buffer + 2, IcmpChecksum(buffer, size));
    return true;
}

EchoReply DecodeEchoReply(const uint8_t* packet, size_t size, uint32_t sender, uint32_t pinged, uint16_t identifier,
                          uint16_t sequence) {
    EchoReply r;
    if (!packet || size < kMinIpHeaderBytes || (packet[0] >> 4) != 4) return r;
    // The header length nibble counts 32-bit words, so a first byte of 0x45 gives 20 bytes.
    const size_t h = static_cast<size_t>(packet[0] & 0x0F) * 4;
    if (h < kMinIpHeaderBytes || size < h + kIcmpHeaderBytes) return r;
    r.headerBytes = h;
    r.type = packet[h];
    r.identifier = Le16(packet + h + 4);
    r.sequence = Le16(packet + h + 6);
    // The order of these tests decides which kind wins. A packet from another host that carries
    // our identifier is OtherSender, even when its sequence differs too.
    if (r.type != kIcmpEchoReply) {
        r.kind = EchoPacket::OtherType;
    } else if (r.identifier != identifier) {
        r.kind = EchoPacket::Foreign;
    } else if (sender != pinged) {
        r.kind = EchoPacket::OtherSender;
    } else if (r.sequence != sequence) {
        r.kind = EchoPacket::OtherSequence;
    } else if (size < h + 12) {
        // Our reply carries the send tick back; one that lost it was cut short.
        r.kind = EchoPacket::Short;
    } else {
        r.kind = EchoPacket::Ours;
        r.sentTick = Le32(packet + h + 8);
    }
    return r;
}

// Unsigned subtraction also covers a tick counter that wrapped: sent 0xFFFFFF00 and now 0x100 give
// 512 ms.
uint32_t EchoResponseMs(uint32_t sentTick, uint32_t now) { return now - sentTick; }
