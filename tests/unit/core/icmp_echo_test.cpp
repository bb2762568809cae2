// The network test's echo request and its reading of received packets, on packets that a raw ICMP
// socket of this machine received (tests/fixtures/icmp, recorded by record.sh there in a network
// namespace of its own): the request on the loopback path, its reply, a gateway's reply, another
// socket's reply and a host-unreachable message.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/icmp_echo.h"
#include "testkit/smbios_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using smbios_fixture::GuardedBytes;

Bytes Recorded(const char* name) {
    std::string path = std::string(CORE_FIXTURES_DIR) + "/icmp/" + name;
    Bytes bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    uint8_t chunk[256];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof(chunk), f)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(f);
    return bytes;
}

// An IPv4 address as a socket gives it (network order in memory).
uint32_t Address(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    const uint8_t bytes[4] = {a, b, c, d};
    uint32_t v;
    std::memcpy(&v, bytes, 4);
    return v;
}

const uint16_t kId = 0x1234;
const uint32_t kLoopback = Address(127, 0, 0, 1);
const uint32_t kGateway = Address(192, 0, 2, 1);
const uint32_t kOwn = Address(192, 0, 2, 2);
const uint32_t kNobody = Address(198, 51, 100, 7);

EchoReply Decode(const Bytes& packet, uint32_t sender, uint32_t pinged, uint16_t id, uint16_t sequence) {
    GuardedBytes guarded(packet);
    return DecodeEchoReply(guarded.data(), guarded.size(), sender, pinged, id, sequence);
}

TEST(EchoRequest, BytesOfTheRequestAsTheLoopbackDeliveredThem) {
    // The recorded request is the one this builder makes: type, code, checksum, identifier,
    // sequence and tick little-endian, 32 bytes of "E".
    const Bytes seen = Recorded("loopback_own_request.bin");
    ASSERT_EQ(64u, seen.size());
    uint8_t request[kEchoRequestBytes];
    ASSERT_TRUE(FillEchoRequest(request, sizeof(request), kId, 0, 1000000));
    EXPECT_EQ(Bytes(seen.begin() + 20, seen.end()), Bytes(request, request + sizeof(request)));
    const uint8_t head[12] = {8, 0, 0x20, 0x57, 0x34, 0x12, 0, 0, 0x40, 0x42, 0x0F, 0};
    EXPECT_EQ(0, std::memcmp(head, request, sizeof(head)));
    for (size_t i = 12; i < sizeof(request); ++i) EXPECT_EQ(0x45, request[i]) << i;
}

TEST(EchoRequest, ChecksumAgreesWithTheKernels) {
    // The replies' checksums were computed by the kernel that answered: over a whole ICMP message
    // with its checksum in place, the checksum is 0.
    for (const char* name : {"loopback_reply.bin", "gateway_reply_seq1.bin", "foreign_reply.bin"}) {
        const Bytes packet = Recorded(name);
        ASSERT_GE(packet.size(), 20u + kEchoRequestBytes) << name;
        EXPECT_EQ(0, IcmpChecksum(packet.data() + 20, packet.size() - 20)) << name;
    }
    const Bytes unreachable = Recorded("unreachable.bin");
    ASSERT_EQ(92u, unreachable.size());
    EXPECT_EQ(0, IcmpChecksum(unreachable.data() + 20, unreachable.size() - 20));
    // A field that changes changes the checksum; a request for every sequence number checks out.
    uint8_t a[kEchoRequestBytes], b[kEchoRequestBytes];
    for (uint16_t seq = 0; seq < 4; ++seq) {
        ASSERT_TRUE(FillEchoRequest(a, sizeof(a), kId, seq, 0xFFFFFFFF));
        EXPECT_EQ(0, IcmpChecksum(a, sizeof(a))) << seq;
        ASSERT_TRUE(FillEchoRequest(b, sizeof(b), kId, static_cast<uint16_t>(seq + 1), 0xFFFFFFFF));
        EXPECT_NE(0, std::memcmp(a + 2, b + 2, 2)) << seq;
    }
}

TEST(EchoRequest, ChecksumOfOddLengthsAndCarries) {
    // RFC 1071's example words 0x0001 0xf203 0xf4f5 0xf6f7 sum to 0xddf2 after the carry; here
    // they are read little-endian.
    const uint8_t words[8] = {0x01, 0x00, 0x03, 0xf2, 0xf5, 0xf4, 0xf7, 0xf6};
    EXPECT_EQ(static_cast<uint16_t>(~0xddf2), IcmpChecksum(words, sizeof(words)));
    const uint8_t odd[3] = {0x01, 0x02, 0x03};  // 0x0201 + 0x03
    EXPECT_EQ(static_cast<uint16_t>(~0x0204), IcmpChecksum(odd, sizeof(odd)));
    const Bytes ones(1024, 0xFF);
    EXPECT_EQ(0, IcmpChecksum(ones.data(), ones.size()));
    EXPECT_EQ(0xFFFF, IcmpChecksum(nullptr, 0));
}

TEST(EchoRequest, BufferTooSmallIsLeftAlone) {
    uint8_t small[kEchoRequestBytes - 1];
    std::memset(small, 0xAA, sizeof(small));
    EXPECT_FALSE(FillEchoRequest(small, sizeof(small), kId, 0, 0));
    for (uint8_t b : small) EXPECT_EQ(0xAA, b);
}

// Each recorded packet while the test waits for one reply: only the reply to that request, from
// the address pinged, with our identifier, counts.
TEST(EchoReplyDecoder, RecordedPackets) {
    struct Case {
        const char* name;
        const char* packet;
        uint32_t sender;
        uint32_t pinged;
        uint16_t id;
        uint16_t sequence;
        EchoPacket kind;
        uint8_t type;
    };
    const Case cases[] = {
        {"our reply on the loopback", "loopback_reply.bin", kLoopback, kLoopback, kId, 0, EchoPacket::Ours, 0},
        {"our own request, seen first on the loopback", "loopback_own_request.bin", kLoopback, kLoopback, kId, 0,
         EchoPacket::OtherType, 8},
        {"the gateway's reply", "gateway_reply_seq1.bin", kGateway, kGateway, kId, 1, EchoPacket::Ours, 0},
        {"a late reply to the request before", "gateway_reply_seq1.bin", kGateway, kGateway, kId, 2,
         EchoPacket::OtherSequence, 0},
        {"our identifier from another address", "gateway_reply_seq1.bin", kGateway, kOwn, kId, 1,
         EchoPacket::OtherSender, 0},
        {"another program's reply", "foreign_reply.bin", kGateway, kGateway, kId, 0, EchoPacket::Foreign, 0},
        {"it is that program's own", "foreign_reply.bin", kGateway, kGateway, 0x4321, 0, EchoPacket::Ours, 0},
        // The message quotes our request (identifier and sequence included) after its own header.
        {"host unreachable for our request", "unreachable.bin", kGateway, kNobody, kId, 2, EchoPacket::OtherType, 3},
        {"host unreachable, as if from the address pinged", "unreachable.bin", kNobody, kNobody, kId, 2,
         EchoPacket::OtherType, 3},
    };
    for (const Case& c : cases) {
        const Bytes packet = Recorded(c.packet);
        ASSERT_FALSE(packet.empty()) << c.packet;
        const EchoReply r = Decode(packet, c.sender, c.pinged, c.id, c.sequence);
        EXPECT_EQ(c.kind, r.kind) << c.name;
        EXPECT_EQ(c.type, r.type) << c.name;
        EXPECT_EQ(20u, r.headerBytes) << c.name;
    }
    const EchoReply ours = Decode(Recorded("gateway_reply_seq1.bin"), kGateway, kGateway, kId, 1);
    EXPECT_EQ(1000500u, ours.sentTick);
    EXPECT_EQ(kId, ours.identifier);
    EXPECT_EQ(1, ours.sequence);
    EXPECT_EQ(100u, EchoResponseMs(ours.sentTick, 1000600));
    EXPECT_EQ(6u, EchoResponseMs(0xFFFFFFFE, 4));  // over the wrap of the tick
}

TEST(EchoReplyDecoder, ShortPacketsNeverCountAndAreNotReadPast) {
    const Bytes reply = Recorded("loopback_reply.bin");
    ASSERT_EQ(64u, reply.size());
    for (size_t n = 0; n < reply.size(); ++n) {
        const Bytes cut(reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(n));
        const EchoReply r = Decode(cut, kLoopback, kLoopback, kId, 0);
        // The identifier and sequence are at 24 to 27, the tick at 28 to 31.
        EXPECT_EQ(n >= 32 ? EchoPacket::Ours : EchoPacket::Short, r.kind) << n;
        if (n < 28) {
            EXPECT_EQ(0u, r.headerBytes) << n;
        }
    }
}

TEST(EchoReplyDecoder, HeaderLengthFromThePacket) {
    Bytes reply = Recorded("loopback_reply.bin");
    ASSERT_EQ(64u, reply.size());
    // Options make the header longer: the ICMP message starts after them.
    Bytes withOptions(reply.begin(), reply.begin() + 20);
    withOptions[0] = 0x46;
    withOptions.insert(withOptions.end(), {1, 1, 1, 0});  // no-operation options, end of list
    withOptions.insert(withOptions.end(), reply.begin() + 20, reply.end());
    EchoReply r = Decode(withOptions, kLoopback, kLoopback, kId, 0);
    EXPECT_EQ(EchoPacket::Ours, r.kind);
    EXPECT_EQ(24u, r.headerBytes);
    EXPECT_EQ(1000000u, r.sentTick);
    // A header length below the minimum, one that runs past the packet, and no IPv4 at all.
    for (uint8_t first : {0x44, 0x40, 0x4F, 0x65, 0x05}) {
        Bytes bad = reply;
        bad[0] = first;
        EXPECT_EQ(EchoPacket::Short, Decode(bad, kLoopback, kLoopback, kId, 0).kind) << int(first);
    }
    EXPECT_EQ(EchoPacket::Short, DecodeEchoReply(nullptr, 64, kLoopback, kLoopback, kId, 0).kind);
}

}  // namespace
