/*
 * Runs the network port test. ParseNicOptions gives a mode for each port position: 0 off, 1
 * loopback, 2 adds the link, and 3 adds gateway, own address and DNS. RunNicTest gets adapters
 * from the NicTestHost, skips non-Ethernet, virtual and Bluetooth ones, and gives each remaining
 * adapter, up to kNicPorts, the mode of its position among the tested ports. PortRun then goes
 * through the steps in a fixed order using only host calls. It stops at its mode's last step, at a
 * failure or when the host is stopping. The ports' codes are ORed into the result.
 */
#include "core/nic_test.h"

#include <cwctype>

namespace {

// _wtoi of the text: leading blanks, a sign, digits up to the first other character; 0 without
// digits. Held within int.
int LeadingInt(const std::wstring& text) {
    size_t i = 0;
    while (i < text.size() && std::iswspace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    long long value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
        if (value < 100000000000LL) value = value * 10 + (text[i] - L'0');
    if (negative) value = -value;
    if (value > 2147483647LL) return 2147483647;
    if (value < -2147483647LL) return -2147483647;
    return static_cast<int>(value);
}

bool IsOctet(const std::wstring& part) {
    // Allows only 1 to 3 digits worth at most 255: "256" and "" fail, while "01" passes.
    if (part.empty() || part.size() > 3) return false;
    for (wchar_t c : part)
        if (c < L'0' || c > L'9') return false;
    return LeadingInt(part) <= 255;
}

bool IpValue(const std::wstring& text, uint32_t* value) {
    int p[4];
    if (!SplitIp(text, &p[0], &p[1], &p[2], &p[3])) return false;
    *value = (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
             (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
    return true;
}

const std::wstring& First(const std::vector<std::wstring>& list) {
    static const std::wstring none;
    // An empty list gives a reference to a static empty string, so the reference stays valid.
    return list.empty() ? none : list.front();
}

// The words in an adapter's description that make it no port.
const wchar_t kVirtualWord[] = L"Virtual";
const wchar_t kBluetoothWord[] = L"Bluetooth";

const wchar_t kLoopbackHost[] = L"127.0.0.1";
const uint32_t kLoopbackTimeoutMs = 5000;
const uint32_t kEchoTimeoutMs = 3000;
const uint32_t kInterfacePpp = 23;

// One port's checks as far as its mode asks; the port's code.
class PortRun {
public:
    // Holds references only, so the host and the adapter must outlive the run.
    PortRun(NicTestHost& host, const NicAdapter& adapter, int mode) : host_(host), adapter_(adapter), mode_(mode) {}

    uint8_t Run() {
        const std::wstring& address = First(adapter_.addresses);
        const std::wstring& gateway = First(adapter_.gateways);
        const std::wstring& mask = First(adapter_.masks);
        const bool dhcp = !adapter_.dhcpServers.empty();
        host_.AdapterName(adapter_.description);
        host_.Pause(1000);
        host_.Status(NicText::Initializing);
        host_.Pause(700);
        host_.Log(NicModeLogLine(mode_));
        host_.Details(mode_, dhcp, address, gateway);
        host_.Log(L"  ip:" + address + L" Gateway:" + gateway);

        // The loopback path.
        host_.Status(NicText::Loopback);
        host_.Pause(500);
        int r = 0;
        // Without rights, the port stays untested and its code is not used.
        if (!Echo(kLoopbackHost, kLoopbackTimeoutMs, &r)) return kPortNotTested;
        host_.Pause(1000);
        if (r == kPingAnswered) {
            host_.Status(NicText::LoopbackPassed);
            host_.Log(L"  Internal test passed");
        } else {
            host_.Status(NicText::LoopbackFailed, r);
            host_.Log(L"  Internal test Failed");
            code_ = kPortLoopbackFailed;
            host_.Pause(3000);
        }
        host_.Pause(1000);
        // Mode 1 ends after the loopback step.
        if (mode_ == 1 || host_.Stopping()) return code_;

        // The link, also after a failed loopback.
        host_.Status(NicText::Link);
        host_.Pause(500);
        uint32_t ifType = 0;
        if (host_.LinkUp(adapter_.macText, &ifType)) {
            host_.Log(L"  Link test Passed");
            host_.Status(NicText::LinkPassed);
        } else {
            code_ = kPortNoLink;
            host_.Status(NicText::LinkFailed);
            host_.Log(L"  Link test failed");
            host_.Pause(2000);
        }
        host_.Pause(1000);
        // Mode 3 goes on only if both loopback and link passed.
        if (mode_ == 2 || code_ != kPortPassed || host_.Stopping()) return code_;

        // The gateway; without one there is nothing to ask.
        host_.Status(NicText::Gateway, gateway);
        host_.Pause(1500);
        // With no gateway there is no echo, but the address check below then fails, because
        // SameSubnet cannot parse an empty gateway, unless the link is PPP.
        if (!gateway.empty()) {
            if (!Echo(gateway, kEchoTimeoutMs, &r)) return kPortNotTested;
            host_.Pause(1000);
            if (r == kPingAnswered) {
                host_.Log(L"  Connect Gateway Passed");
                host_.Status(NicText::GatewayPassed);
            } else {
                host_.Log(L"  Connect Gateway Failed(" + std::to_wstring(r) + L")");
                host_.Status(NicText::GatewayFailed, r);
                code_ = kPortExternalFailed;
                host_.Pause(2000);
            }
        }
        if (code_ != kPortPassed || host_.Stopping()) return code_;

        // The adapter's own address: in the gateway's subnet (unless the link is PPP) and answering.
        host_.Status(NicText::CheckAddress);
        host_.Pause(500);
        // Type 23 is PPP, which skips the subnet test; an empty address is always invalid.
        bool valid = !address.empty() && (ifType == kInterfacePpp || SameSubnet(address, gateway, mask));
        if (valid) {
            if (!Echo(address, kEchoTimeoutMs, &r)) return kPortNotTested;
            valid = r == kPingAnswered;
        }
        if (valid) {
            host_.Status(NicText::AddressValid);
            host_.Log(L"  IP was valid");
            host_.Pause(500);
        } else {
            host_.Status(NicText::AddressInvalid);
            host_.Log(L"  IP was Invalid");
            host_.Pause(2000);
            code_ = kPortExternalFailed;
        }
        if (code_ != kPortPassed || host_.Stopping()) return code_;

        // The DNS servers: each one is asked; once one has answered, the later ones pass too.
        host_.Status(NicText::Dns);
        host_.Pause(500);
        bool answered = false;
        // Each server reports a status. A server that fails, or is empty, before any has answered
        // sets the external failure, and a later answer does not clear it: servers A (no answer)
        // then B (answer) still fail. With no servers the step passes, and a stop ends the loop
        // with the code reached so far.
        for (const std::wstring& server : adapter_.dnsServers) {
            if (host_.Stopping()) break;
            if (!server.empty()) {
                if (!Echo(server, kEchoTimeoutMs, &r)) return kPortNotTested;
                if (r == kPingAnswered) answered = true;
            }
            if (answered) {
                host_.Log(L"  Connect DNS passed");
                host_.Status(NicText::DnsPassed);
                host_.Pause(500);
            } else {
                host_.Status(NicText::DnsFailed);
                host_.Log(L"  Connect DNS failed");
                host_.Pause(2000);
                code_ = kPortExternalFailed;
            }
        }
        return code_;
    }

private:
    // One echo; false when the socket was refused for lack of rights, which ends the port untested
    // (the echo has said why in the status line).
    bool Echo(const std::wstring& host, uint32_t timeoutMs, int* r) {
        *r = host_.Ping(host, timeoutMs);
        // Only kPingNoRights ends the port; any other result, including a failure, is left to the
        // caller.
        if (*r != kPingNoRights) return true;
        host_.Log(L"  No administrator rights for the echo");
        return false;
    }

    NicTestHost& host_;
    const NicAdapter& adapter_;
    int mode_;
    // Starts as passed; each failing step overwrites it with its own code.
    uint8_t code_ = kPortPassed;
};

}  // namespace

// Splits on blanks; a later "/m" or "/a" token overrides an earlier one. "/a31 /m1" gives modes 3,
// 1, then 0 for the rest, and autoClose 1. Non-digit characters give mode 0.
NicOptions ParseNicOptions(const std::wstring& option) {
    NicOptions o;
    std::wstring digits;
    size_t i = 0;
    while (i < option.size()) {
        while (i < option.size() && option[i] == L' ') ++i;
        size_t end = i;
        while (end < option.size() && option[end] != L' ') ++end;
        const std::wstring token = option.substr(i, end - i);
        i = end;
        if (token.compare(0, 3, L"/m1") == 0) o.autoClose = 1;
        else if (token.compare(0, 3, L"/m0") == 0) o.autoClose = 0;
        else if (token.compare(0, 2, L"/a") == 0) digits = token.substr(2);
    }
    for (int k = 0; k < kNicPorts; ++k)
        o.modes[k] = k < static_cast<int>(digits.size()) && digits[k] >= L'0' && digits[k] <= L'9' ? digits[k] - L'0' : 0;
    return o;
}

std::wstring NicModeLogLine(int mode) {
    switch (mode) {
        case 0: return L"  Test disabled";
        case 1: return L"  Set Internal test";
        case 2: return L"  Set Link test";
        case 3: return L"  Set External test";
        // Any mode other than 0 to 3 gives the cancel line.
        default: return L"  Cansel test";
    }
}

NicText NicModeTitle(int mode) {
    switch (mode) {
        case 1: return NicText::TitleInternal;
        case 2: return NicText::TitleLink;
        case 3: return NicText::TitleExternal;
        default: return NicText::TitleCancel;
    }
}

NicSkip NicAdapterSkip(uint32_t adapterType, const std::wstring& description) {
    // Only adapter type 6 counts as Ethernet; after that, the description words rule out virtual
    // and Bluetooth adapters.
    if (adapterType != 6) return NicSkip::NotEthernet;
    if (description.find(kVirtualWord) != std::wstring::npos) return NicSkip::Virtual;
    if (description.find(kBluetoothWord) != std::wstring::npos) return NicSkip::Bluetooth;
    return NicSkip::None;
}

bool NicVirtualOrBluetooth(const std::wstring& description) {
    // Checks the same words as NicAdapterSkip, without the type check.
    return description.find(kVirtualWord) != std::wstring::npos ||
           description.find(kBluetoothWord) != std::wstring::npos;
}

bool SplitIp(const std::wstring& text, int* a, int* b, int* c, int* d) {
    int* out[4] = {a, b, c, d};
    // Null outputs are allowed, and every given output is zeroed first.
    for (int* o : out)
        if (o) *o = 0;
    size_t from = 0;
    bool wellFormed = true;
    for (int part = 0; part < 4; ++part) {
        // The fourth part is everything after the third dot. "1.2.3.4.5" sets d to 4 but returns
        // false, because "4.5" is no octet.
        size_t dot = part < 3 ? text.find(L'.', from) : std::wstring::npos;
        if (part < 3 && dot == std::wstring::npos) {
            // Fewer than four parts: the rest stay 0.
            if (from <= text.size() && out[part]) *out[part] = LeadingInt(text.substr(from));
            return false;
        }
        const std::wstring piece = text.substr(from, dot == std::wstring::npos ? std::wstring::npos : dot - from);
        if (out[part]) *out[part] = LeadingInt(piece);
        if (!IsOctet(piece)) wellFormed = false;
        from = dot == std::wstring::npos ? text.size() : dot + 1;
    }
    return wellFormed;
}

bool SameSubnet(const std::wstring& address, const std::wstring& gateway, const std::wstring& mask) {
    uint32_t a = 0, g = 0, m = 0;
    // Any text that is not a full dotted address makes the result false.
    if (!IpValue(address, &a) || !IpValue(gateway, &g) || !IpValue(mask, &m)) return false;
    return (a & m) == (g & m);
}

int PingHostCheck(const std::wstring& host) {
    // Turns away an empty host and the all-zero and broadcast addresses; 0 lets the ping go ahead.
    if (host.empty()) return kPingEmptyHost;
    if (host == L"0.0.0.0" || host == L"255.255.255.255") return kPingAddressError;
    return 0;
}

int RunNicTest(const int modes[kNicPorts], NicTestHost& host, uint8_t ports[kNicPorts]) {
    // Ports that are never reached stay not tested.
    for (int k = 0; k < kNicPorts; ++k) ports[k] = kPortNotTested;
    std::vector<NicAdapter> adapters = host.Adapters(kNicAdapterRecords);
    if (adapters.size() > static_cast<size_t>(kNicAdapterRecords)) adapters.resize(kNicAdapterRecords);
    if (adapters.empty()) {
        host.Log(L"  NIC Not found");
        host.Status(NicText::AdapterNotFound);
        host.Pause(500);
        // No adapter at all counts as a loopback failure.
        return kPortLoopbackFailed;
    }
    host.Log(L"  " + std::to_wstring(adapters.size()) + L" port found");

    int tested = 0;
    // Checks for a stop before each adapter, and ends once kNicPorts ports have been tested.
    for (size_t i = 0; i < adapters.size() && tested < kNicPorts && !host.Stopping(); ++i) {
        const NicAdapter& adapter = adapters[i];
        host.Log(L"  Run test " + adapter.description);
        switch (NicAdapterSkip(adapter.adapterType, adapter.description)) {
            case NicSkip::NotEthernet: host.Log(L"  Non ETHERNET"); continue;
            case NicSkip::Virtual: host.Log(L"  Virturl port"); continue;
            case NicSkip::Bluetooth: host.Log(L"  Bluetooth port"); continue;
            case NicSkip::None: break;
        }
        // The mode index is the count of tested ports, so skipped adapters use none: with a
        // Bluetooth adapter first and an Ethernet one second, the Ethernet port gets modes[0]. A
        // port with mode 0 still takes its slot.
        const int mode = modes[tested];
        uint8_t code;
        if (mode == 0) {
            host.Log(NicModeLogLine(0));
            code = kPortNotTested;
        } else {
            code = PortRun(host, adapter, mode).Run();
        }
        ports[tested] = code;
        ++tested;
    }
    host.Pause(500);
    int result = 0;
    // The result is the bitwise OR of the tested ports' codes; when no port was tested, it becomes
    // a loopback failure.
    for (int k = 0; k < tested; ++k) result |= ports[k];
    if (tested == 0) {
        host.Log(L"  No effective ports found");
        host.Status(NicText::NoPort);
        result = kPortLoopbackFailed;
    }
    host.Pause(500);
    return result;
}
