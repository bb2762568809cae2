// ICMP echo of the network test, on plain bytes: the request it sends over a raw socket and what
// it makes of each packet that socket receives. No Windows header.
//
// The request is 44 bytes: type 8, code 0, the checksum, the identifier, the sequence number and
// the send tick (multi-byte fields in little-endian order, as the machine writes them; an echo
// reply carries them back unchanged), then 32 bytes of 0x45 ("E"). A raw ICMP socket receives
// every ICMP packet that reaches the machine, each with its IPv4 header in front: replies to
// other programs, error messages, and on the loopback path the request itself before its reply.
#pragma once

#include <cstddef>
#include <cstdint>

const size_t kEchoRequestBytes = 44;
const uint8_t kEchoPayloadByte = 0x45;
const uint8_t kIcmpEchoRequest = 8;
const uint8_t kIcmpEchoReply = 0;

// RFC 1071 checksum: the one's complement of the one's complement sum of the little-endian 16-bit
// words, a trailing odd byte added as its own value. A packet whose checksum field is right sums
// to 0 over its whole length.
uint16_t IcmpChecksum(const uint8_t* data, size_t size);

// Writes the request into buffer (size bytes, at least kEchoRequestBytes): type 8, code 0,
// identifier, sequence number, the send tick, the payload over bytes 12 to size-1, and the
// checksum over all size bytes. False (and nothing written) when the buffer is too small.
bool FillEchoRequest(uint8_t* buffer, size_t size, uint16_t identifier, uint16_t sequence, uint32_t tick);

// What one received packet is.
enum class EchoPacket {
    Short,        // no whole IPv4 header and ICMP header of 8 bytes in it (or not IPv4), or a
                  // reply to the request without the tick it carried
    OtherType,    // an ICMP message other than an echo reply (our own request, an error message)
    Foreign,      // an echo reply with another identifier: another program's
    OtherSender,  // our identifier, from another address than the one pinged
    OtherSequence,  // ours, from the address pinged, but to another request (a late one)
    Ours,         // the reply to the request: the only packet that counts as an answer
};

struct EchoReply {
    EchoPacket kind = EchoPacket::Short;
    size_t headerBytes = 0;  // the IPv4 header's length (0 for a short packet)
    uint8_t type = 0;        // the ICMP type (when the packet holds one)
    uint16_t identifier = 0;
    uint16_t sequence = 0;
    uint32_t sentTick = 0;   // the tick the request carried (Ours only)
};

// Reads one received packet: bytes as received (the IPv4 header first), from the sender's address
// (in network order, as the socket gives it), while waiting for the reply to request sequence
// with identifier from the address pinged (network order). Never reads outside the bytes given.
EchoReply DecodeEchoReply(const uint8_t* packet, size_t size, uint32_t sender, uint32_t pinged, uint16_t identifier,
                          uint16_t sequence);

// Milliseconds from the tick a request was sent to the tick its reply came (ticks wrap at 2^32).
uint32_t EchoResponseMs(uint32_t sentTick, uint32_t now);
