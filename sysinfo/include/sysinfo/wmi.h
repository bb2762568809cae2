// A connection to a WMI namespace of this machine, and its queries.
#pragma once

#include <windows.h>
#include <wbemidl.h>
#include <wrl/client.h>

#include <functional>

// COM for the calling thread, apartment-threaded, for as long as the object lives. COM is
// uninitialised at the end only when this object initialised it (S_OK or S_FALSE); a thread
// already in the multithreaded apartment keeps it and can still use COM.
class ComApartment {
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    bool Usable() const { return usable_; }
    HRESULT Status() const { return status_; }

private:
    HRESULT status_;
    bool usable_;
};

// The process's default COM security as every connection asks for it: CoInitializeSecurity with
// default security, authentication level CONNECT and impersonation level IDENTIFY, or a test's
// answer. A process sets it once; later calls get RPC_E_TOO_LATE.
HRESULT SetWmiProcessSecurity();
extern HRESULT (*g_WmiProcessSecurity)();

// One connection to a namespace ("ROOT\CIMV2"), with the current credentials, on the calling
// thread: COM initialised, the process's default security set (a process where it was set
// before, RPC_E_TOO_LATE, is fine; any other failure fails the connection), the locator created, the namespace connected and the proxy
// blanket set. Every query of the connection reuses it; it lives on the thread that made it.
class WmiConnection {
public:
    explicit WmiConnection(const wchar_t* nameSpace);
    ~WmiConnection();
    WmiConnection(const WmiConnection&) = delete;
    WmiConnection& operator=(const WmiConnection&) = delete;

    bool Connected() const { return services_ != nullptr; }
    // S_OK once connected; otherwise the status of the step that failed.
    HRESULT Status() const { return status_; }

    // Runs a WQL query (forward-only) and hands each object to each, in WMI's order, fetching one
    // at a time and waiting as long as WMI takes. S_OK after the last object; S_FALSE when a fetch
    // failed and ended the list early (the objects before it were handed over); the failure when
    // the query could not run (or the connection's own failure).
    HRESULT Query(const wchar_t* wql, const std::function<void(IWbemClassObject& object)>& each);

private:
    ComApartment com_;
    HRESULT status_ = E_FAIL;
    Microsoft::WRL::ComPtr<IWbemServices> services_;
};
