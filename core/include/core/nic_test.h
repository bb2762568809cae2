// The network adapter test's rules and its run over the adapters, apart from the sockets and the
// window: the option's port modes, which adapters count as ports, the address checks, and the
// order of the checks of each port with its result code, log lines and texts. No Windows header:
// the dialog gives the adapters, the echo, the link state, the pauses and shows the texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

const int kNicPorts = 8;
// The adapter records that item detection counts the ports in and the test examines: the same
// first records of the adapter list for both, so that the test reaches every port the tile counted.
const int kNicAdapterRecords = 10;

// Result code of one port; the run's code is the OR of the codes of the ports it tested.
enum : uint8_t {
    kPortPassed = 0,
    kPortLoopbackFailed = 1,  // also the run's code when no adapter or no port was there
    kPortNoLink = 2,
    kPortExternalFailed = 4,  // gateway, own address or DNS
    kPortNotTested = 8,       // disabled by the option, no rights to send an echo, or never reached
};

// What CTlan::Ping answers.
enum : int {
    kPingNoAnswer = 0,          // a request went unanswered before its deadline
    kPingAnswered = 1,          // every request was answered
    kPingAllocFailed = 3,
    kPingAddressError = 4,      // 0.0.0.0, 255.255.255.255, or a host that does not resolve
    kPingEmptyHost = 5,
    kPingStartupFailed = 6,     // WSAStartup
    kPingSocketFailed = 7,      // WSASocket, for another reason than rights
    kPingReceiveTimeoutFailed = 8,
    kPingSendTimeoutFailed = 9,
    kPingNoRights = 10,         // the raw socket was refused: administrator rights are needed
};

// The texts the test shows in its status line (and the titles of its details), in the order of
// their string ids. Each has an English and a Japanese text.
enum class NicText : int {
    AdapterNotFound,
    Initializing,
    Loopback,
    LoopbackPassed,
    LoopbackFailed,   // %d: the echo's code
    Link,
    LinkPassed,
    LinkFailed,
    Gateway,          // %s: the gateway
    GatewayPassed,
    GatewayFailed,    // %d
    CheckAddress,
    AddressValid,
    AddressInvalid,
    Dns,
    DnsPassed,
    DnsFailed,
    NoPort,
    AddressError,
    StartupFailed,        // %d
    SocketFailed,         // %d
    ReceiveTimeoutFailed,  // %d
    SendTimeoutFailed,    // %d
    AllocFailed,          // %d
    SendTimedOut,
    ReceiveTimedOut,
    WrongData,            // %s: the sender
    OtherType,            // %d: the ICMP type
    Received,             // %d bytes, %d milliseconds
    SomeoneElses,
    NoRights,
    ReceiveFailed,        // %d
    TitleInternal,
    TitleLink,
    TitleExternal,
    TitleCancel,
    Count
};

// The option: "/m1" and "/m0" set the automatic close, "/a<digits>" the port modes (a later one
// replaces an earlier one); tokens are separated by blanks and compared case-sensitively by how
// they begin; anything else is ignored.
struct NicOptions {
    int autoClose = -1;        // -1: as the runner set it
    int modes[kNicPorts] = {};  // digit k of "/a" for port k; 0 (disabled) when missing or no digit
};
NicOptions ParseNicOptions(const std::wstring& option);

// The log line of a mode: "  Test disabled", "  Set Internal test", "  Set Link test",
// "  Set External test", or for 4 to 9 "  Cansel test".
std::wstring NicModeLogLine(int mode);
// The details title of a mode 1 to 9.
NicText NicModeTitle(int mode);

// Why an adapter is no port of the test, tested in this order (case-sensitive): not Ethernet
// (type 6), "Virtual" in its description, "Bluetooth" in its description. Item detection counts
// the adapters without a reason as the item's ports.
enum class NicSkip { None, NotEthernet, Virtual, Bluetooth };
NicSkip NicAdapterSkip(uint32_t adapterType, const std::wstring& description);
// "Virtual" or "Bluetooth" in the description (case-sensitive): no adapter of the network items,
// wired or wireless.
bool NicVirtualOrBluetooth(const std::wstring& description);

// Splits a dotted text at its first three "." and reads each part as _wtoi does (leading blanks, a
// sign, the digits up to the first other character). The outputs are 0 for parts that are missing.
// True when the text is four decimal numbers 0 to 255 and nothing else.
bool SplitIp(const std::wstring& text, int* a, int* b, int* c, int* d);
// The address and the gateway lie in one subnet of the adapter's mask: (address AND mask) equals
// (gateway AND mask). False when any of the three is no dotted address.
bool SameSubnet(const std::wstring& address, const std::wstring& gateway, const std::wstring& mask);

// The echo's check of the host text before any socket: kPingEmptyHost for an empty text,
// kPingAddressError for "0.0.0.0" and "255.255.255.255", else 0.
int PingHostCheck(const std::wstring& host);

// An adapter as the test reads it (the first address, mask and gateway count).
struct NicAdapter {
    std::wstring description;
    std::wstring macText;
    uint32_t adapterType = 0;
    std::vector<std::wstring> addresses;
    std::vector<std::wstring> masks;
    std::vector<std::wstring> gateways;
    std::vector<std::wstring> dhcpServers;
    std::vector<std::wstring> dnsServers;
};

// What the run asks of the dialog (called on the worker's thread).
class NicTestHost {
public:
    virtual ~NicTestHost() = default;
    // The first records of the adapter list, at most limit; empty when there is none or it cannot
    // be read.
    virtual std::vector<NicAdapter> Adapters(int limit) = 0;
    // Four echo requests to host; one of the kPing codes.
    virtual int Ping(const std::wstring& host, uint32_t timeoutMs) = 0;
    // True when an interface with this hardware address is up; ifType = its interface type.
    virtual bool LinkUp(const std::wstring& macText, uint32_t* ifType) = 0;
    virtual void Log(const std::wstring& line) = 0;
    // A status text with its numbers (the texts with %d), or with its text (those with %s).
    virtual void Status(NicText text, int a = 0, int b = 0) = 0;
    virtual void Status(NicText text, const std::wstring& s) = 0;
    virtual void AdapterName(const std::wstring& description) = 0;
    // The details: the mode's title, the DHCP state, the address and the gateway.
    virtual void Details(int mode, bool dhcp, const std::wstring& address, const std::wstring& gateway) = 0;
    virtual void Pause(uint32_t ms) = 0;
    // The window goes: the run leaves at the next step.
    virtual bool Stopping() = 0;
};

// The run over the first kNicAdapterRecords adapter records with the modes of ports 0 to 7: the
// adapters that are ports, in order, up to kNicPorts of them. Every byte of ports is set to
// kPortNotTested first; the code of each port tested is written in order from port 0, so a port
// the run never reached (its adapter gone since detection counted it) stays not tested.
// Returns the OR of the tested ports' codes, or 1 when no adapter or no port was there.
int RunNicTest(const int modes[kNicPorts], NicTestHost& host, uint8_t ports[kNicPorts]);
