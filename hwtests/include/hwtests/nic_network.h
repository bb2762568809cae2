// What the network adapter test asks of the machine: its adapters (GetNicInfo), four ICMP echo
// requests over a raw socket, and the link state of an adapter (the interface table). The test
// dialog uses the machine's; tests give recorded adapters and answers where no packet may go.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/nic_test.h"

class NicNetwork {
public:
    virtual ~NicNetwork() = default;
    // At most limit adapters; empty when there is none or the list cannot be read.
    virtual std::vector<NicAdapter> Adapters(int limit) = 0;
    // Four echo requests (sequence numbers 0 to 3) to target, each waiting up to timeoutMs for its
    // reply; shows what it receives and why it fails through host.Status, pauses through
    // host.Pause. One of the kPing codes.
    virtual int Ping(NicTestHost& host, const std::wstring& target, uint32_t timeoutMs) = 0;
    // True when an interface whose hardware address holds macText is up (operational state 3, 4
    // or 5); ifType = the interface type of the last such interface. False for an empty MAC text
    // and when the interface table cannot be read (memory included).
    virtual bool LinkUp(const std::wstring& macText, uint32_t* ifType) = 0;
};

// The machine's network.
class SystemNicNetwork : public NicNetwork {
public:
    std::vector<NicAdapter> Adapters(int limit) override;
    int Ping(NicTestHost& host, const std::wstring& target, uint32_t timeoutMs) override;
    bool LinkUp(const std::wstring& macText, uint32_t* ifType) override;
    static SystemNicNetwork& Get();
};
