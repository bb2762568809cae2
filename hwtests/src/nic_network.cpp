// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <iphlpapi.h>
// clang-format on

#include "hwtests/nic_network.h"

#include <cstddef>
#include <new>
#include <vector>

#include "core/icmp_echo.h"
#include "core/nic_decode.h"
#include "fw/strings.h"
#include "sysinfo/network.h"

namespace {

// Winsock from a successful WSAStartup to its end, and a socket until it is closed.
class WinsockUse {
public:
    // Only constructed after WSAStartup succeeded, so each started Winsock is cleaned up once on
    // every later return.
    ~WinsockUse() { ::WSACleanup(); }
};
class SocketHolder {
public:
    explicit SocketHolder(SOCKET s) : s_(s) {}
    ~SocketHolder() {
        if (s_ != INVALID_SOCKET) ::closesocket(s_);
    }
    // Copying is deleted so no socket is closed twice.
    SocketHolder(const SocketHolder&) = delete;
    SocketHolder& operator=(const SocketHolder&) = delete;
    SOCKET Get() const { return s_; }

private:
    SOCKET s_;
};

// The destination of the echo: a dotted address as it stands, else the host's first IPv4 address.
bool Resolve(const std::wstring& host, in_addr* address) {
    int p[4];
    if (SplitIp(host, &p[0], &p[1], &p[2], &p[3])) {
        const unsigned char bytes[4] = {static_cast<unsigned char>(p[0]), static_cast<unsigned char>(p[1]),
                                        static_cast<unsigned char>(p[2]), static_cast<unsigned char>(p[3])};
        memcpy(&address->s_addr, bytes, 4);
        return true;
    }
    // getaddrinfo takes the name in the ANSI code page.
    const std::string name = fw::Narrow(host.c_str(), -1, CP_ACP);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    // A failed lookup or an empty list gives false, and nothing is left to free.
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
    bool ok = false;
    // The loop stops at the first IPv4 entry whose address is large enough for a sockaddr_in.
    for (addrinfo* a = found; a && !ok; a = a->ai_next) {
        if (a->ai_family == AF_INET && a->ai_addr && a->ai_addrlen >= static_cast<int>(sizeof(sockaddr_in))) {
            *address = reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr;
            ok = true;
        }
    }
    ::freeaddrinfo(found);
    return ok;
}

std::wstring Dotted(const in_addr& a) {
    // s_addr bytes in memory order are network order, so the first byte is the first dotted part.
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&a.s_addr);
    return std::to_wstring(b[0]) + L"." + std::to_wstring(b[1]) + L"." + std::to_wstring(b[2]) + L"." +
           std::to_wstring(b[3]);
}

// This is the size of both the request and the reply buffers; longer packets fail with WSAEMSGSIZE
// and are skipped.
const size_t kBufferBytes = 1024;
// How long one wait for a packet lasts before the run looks whether its window goes.
const DWORD kWaitSliceMs = 100;

enum class Wait { Ours, Deadline, Failed, Stopped };

// Receives packets until the reply to this request comes, the deadline passes, receiving fails or
// the window goes; shows what each packet is.
Wait WaitForReply(NicTestHost& host, SOCKET s, const in_addr& pinged, uint16_t id, uint16_t sequence,
                  uint32_t timeoutMs, std::vector<uint8_t>& buffer) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        if (host.Stopping()) return Wait::Stopped;
        // Unsigned subtraction keeps the elapsed time right even when the tick count wraps around.
        const DWORD spent = ::GetTickCount() - start;
        if (spent >= timeoutMs) return Wait::Deadline;
        // With a 1000 ms time-out and 950 ms spent, the slice is 50 ms; otherwise it is 100 ms, so
        // a stop is seen within about 100 ms.
        const DWORD slice = timeoutMs - spent < kWaitSliceMs ? timeoutMs - spent : kWaitSliceMs;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(s, &readable);
        // A 100 ms slice becomes 0 seconds and 100000 microseconds.
        timeval tv{static_cast<long>(slice / 1000), static_cast<long>((slice % 1000) * 1000)};
        const int ready = ::select(0, &readable, nullptr, nullptr, &tv);
        // Nothing arrived in this slice; the loop checks the stop and the deadline again.
        if (ready == 0) continue;
        if (ready == SOCKET_ERROR) {
            host.Status(NicText::ReceiveFailed, ::WSAGetLastError());
            return Wait::Failed;
        }
        sockaddr_in from{};
        int fromLength = sizeof(from);
        const int n = ::recvfrom(s, reinterpret_cast<char*>(buffer.data()), static_cast<int>(buffer.size()), 0,
                                 reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n == SOCKET_ERROR) {
            const int error = ::WSAGetLastError();
            // A packet larger than the buffer is no reply of ours; the time-out of the socket is
            // the deadline's business.
            if (error == WSAEMSGSIZE || error == WSAETIMEDOUT) continue;
            host.Status(NicText::ReceiveFailed, error);
            return Wait::Failed;
        }
        // Only a packet decoded as Ours ends the wait; the others are shown, and waiting goes on
        // against the same deadline measured from the start.
        const EchoReply r = DecodeEchoReply(buffer.data(), static_cast<size_t>(n), from.sin_addr.s_addr, pinged.s_addr,
                                            id, sequence);
        switch (r.kind) {
            case EchoPacket::Short: host.Status(NicText::WrongData, Dotted(from.sin_addr)); break;
            case EchoPacket::OtherType: host.Status(NicText::OtherType, r.type); break;
            case EchoPacket::Foreign:
            case EchoPacket::OtherSender:
            case EchoPacket::OtherSequence: host.Status(NicText::SomeoneElses); break;
            case EchoPacket::Ours:
                // The reply is shown with its byte count and the time since the tick stamped into
                // the request.
                host.Status(NicText::Received, n, static_cast<int>(EchoResponseMs(r.sentTick, ::GetTickCount())));
                return Wait::Ours;
        }
    }
}

}  // namespace

SystemNicNetwork& SystemNicNetwork::Get() {
    // One instance is made on the first call and shared by every caller.
    static SystemNicNetwork network;
    return network;
}

std::vector<NicAdapter> SystemNicNetwork::Adapters(int limit) { return NicAdapterRecords(limit); }

int SystemNicNetwork::Ping(NicTestHost& host, const std::wstring& target, uint32_t timeoutMs) {
    // A nonzero result of the target check is returned as it is.
    if (const int early = PingHostCheck(target)) {
        host.Status(NicText::AddressError);
        return early;
    }
    WSADATA wsa;
    // A nonzero result is the error itself; Winsock did not start, which is why WinsockUse is only
    // declared after this check.
    if (const int error = ::WSAStartup(0x0102, &wsa)) {
        host.Status(NicText::StartupFailed, error);
        return kPingStartupFailed;
    }
    WinsockUse winsock;
    SocketHolder s(::WSASocketW(AF_INET, SOCK_RAW, IPPROTO_ICMP, nullptr, 0, WSA_FLAG_OVERLAPPED));
    if (s.Get() == INVALID_SOCKET) {
        const int error = ::WSAGetLastError();
        // WSAEACCES on a raw ICMP socket is reported as a lack of rights, apart from other socket
        // failures.
        if (error == WSAEACCES) {
            host.Status(NicText::NoRights);
            return kPingNoRights;
        }
        host.Status(NicText::SocketFailed, error);
        return kPingSocketFailed;
    }
    // The socket options take the time-out in milliseconds as a DWORD; the same value serves for
    // receiving and sending.
    const DWORD timeout = timeoutMs;
    if (::setsockopt(s.Get(), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof(timeout)) ==
        SOCKET_ERROR) {
        host.Status(NicText::ReceiveTimeoutFailed, ::WSAGetLastError());
        return kPingReceiveTimeoutFailed;
    }
    if (::setsockopt(s.Get(), SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&timeout), sizeof(timeout)) ==
        SOCKET_ERROR) {
        host.Status(NicText::SendTimeoutFailed, ::WSAGetLastError());
        return kPingSendTimeoutFailed;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    if (!Resolve(target, &to.sin_addr)) {
        // A host that does not resolve is no address to send to.
        host.Status(NicText::AddressError);
        return kPingAddressError;
    }
    std::vector<uint8_t> request, reply;
    // The allocations sit inside the try so that running out of memory becomes a status and a
    // code.
    try {
        request.assign(kBufferBytes, 0);
        reply.assign(kBufferBytes, 0);
    } catch (const std::bad_alloc&) {
        host.Status(NicText::AllocFailed, static_cast<int>(ERROR_NOT_ENOUGH_MEMORY));
        return kPingAllocFailed;
    }

    // The id and sequence go to FillEchoRequest and DecodeEchoReply, to tell a reply to this
    // request from other packets.
    const uint16_t id = static_cast<uint16_t>(::GetCurrentProcessId() & 0xFFFF);
    // The verdict starts as answered, and any one of the four echoes that goes unanswered makes
    // the whole run kPingNoAnswer.
    int verdict = kPingAnswered;
    for (uint16_t sequence = 0; sequence < 4; ++sequence) {
        if (host.Stopping()) return kPingNoAnswer;
        FillEchoRequest(request.data(), kEchoRequestBytes, id, sequence, ::GetTickCount());
        if (::sendto(s.Get(), reinterpret_cast<const char*>(request.data()), static_cast<int>(kEchoRequestBytes), 0,
                     reinterpret_cast<const sockaddr*>(&to), sizeof(to)) == SOCKET_ERROR &&
            ::WSAGetLastError() == WSAETIMEDOUT) {
            host.Status(NicText::SendTimedOut);
            verdict = kPingNoAnswer;
            continue;
        }
        // Other send failures are not looked at: no reply comes, and the deadline says so.
        switch (WaitForReply(host, s.Get(), to.sin_addr, id, sequence, timeoutMs, reply)) {
            // The loop pauses 500 ms between an answered echo and the next request.
            case Wait::Ours: host.Pause(500); break;
            case Wait::Deadline:
                host.Status(NicText::ReceiveTimedOut);
                verdict = kPingNoAnswer;
                break;
            case Wait::Failed: verdict = kPingNoAnswer; break;
            case Wait::Stopped: return kPingNoAnswer;
        }
    }
    return verdict;
}

bool SystemNicNetwork::LinkUp(const std::wstring& macText, uint32_t* ifType) {
    // An empty MAC text would match every row in the substring search, so it is refused.
    if (macText.empty()) return false;
    try {
        // When 864 bytes are too few, GetIfTable writes the size it needs into size and is called
        // once more with that much room.
        ULONG size = 864;
        std::vector<BYTE> buffer(size);
        DWORD r = ::GetIfTable(reinterpret_cast<PMIB_IFTABLE>(buffer.data()), &size, FALSE);
        if (r == ERROR_INSUFFICIENT_BUFFER) {
            buffer.assign(size, 0);
            r = ::GetIfTable(reinterpret_cast<PMIB_IFTABLE>(buffer.data()), &size, FALSE);
        }
        // The buffer must hold at least the table's header before dwNumEntries is read.
        if (r != NO_ERROR || buffer.size() < offsetof(MIB_IFTABLE, table)) return false;
        const MIB_IFTABLE* table = reinterpret_cast<const MIB_IFTABLE*>(buffer.data());
        // As many rows as the buffer holds, whatever the count claims.
        const size_t room = (buffer.size() - offsetof(MIB_IFTABLE, table)) / sizeof(MIB_IFROW);
        const size_t rows = table->dwNumEntries < room ? table->dwNumEntries : room;
        bool up = false;
        for (size_t i = 0; i < rows; ++i) {
            MIB_IFROW row{};
            row.dwIndex = table->table[i].dwIndex;
            // Each row is read afresh by its index, and a row that cannot be read is skipped.
            if (::GetIfEntry(&row) != NO_ERROR) continue;
            const std::wstring text = MacText(row.bPhysAddr, row.dwPhysAddrLen);
            // The MAC is matched as a substring of the row's MAC text; ifType must not be null
            // once a row matches, and the last matching row's type is what it keeps.
            if (text.find(macText) == std::wstring::npos) continue;
            // The link counts as up when any matching row is connecting, connected or operational.
            if (row.dwOperStatus == IF_OPER_STATUS_CONNECTING || row.dwOperStatus == IF_OPER_STATUS_CONNECTED ||
                row.dwOperStatus == IF_OPER_STATUS_OPERATIONAL)
                up = true;
            *ifType = row.dwType;
        }
        return up;
    } catch (const std::bad_alloc&) {
        // No memory for the table: no link can be seen.
        return false;
    }
}
