#include "sysinfo/wmi.h"

using Microsoft::WRL::ComPtr;

ComApartment::ComApartment() : status_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {
    // RPC_E_CHANGED_MODE: the thread is in the multithreaded apartment already, where COM works too.
    usable_ = SUCCEEDED(status_) || status_ == RPC_E_CHANGED_MODE;
}

ComApartment::~ComApartment() {
    if (status_ == S_OK || status_ == S_FALSE) ::CoUninitialize();
}

HRESULT SetWmiProcessSecurity() {
    return ::CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_CONNECT, RPC_C_IMP_LEVEL_IDENTIFY,
                                  nullptr, EOAC_NONE, nullptr);
}

HRESULT (*g_WmiProcessSecurity)() = SetWmiProcessSecurity;

WmiConnection::WmiConnection(const wchar_t* nameSpace) {
    if (!com_.Usable()) {
        status_ = com_.Status();
        return;
    }
    HRESULT hr = g_WmiProcessSecurity();
    // Security can be set once per process: a second connection (or whoever set it first in the
    // process) finds it set.
    if (FAILED(hr) && hr != RPC_E_TOO_LATE) {
        status_ = hr;
        return;
    }
    ComPtr<IWbemLocator> locator;
    hr = ::CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                            reinterpret_cast<void**>(locator.GetAddressOf()));
    if (FAILED(hr)) {
        status_ = hr;
        return;
    }
    BSTR path = ::SysAllocString(nameSpace);
    ComPtr<IWbemServices> services;
    hr = path ? locator->ConnectServer(path, nullptr, nullptr, nullptr, 0, nullptr, nullptr, services.GetAddressOf())
              : E_OUTOFMEMORY;
    ::SysFreeString(path);
    if (FAILED(hr)) {
        status_ = hr;
        return;
    }
    hr = ::CoSetProxyBlanket(services.Get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                             RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
    if (FAILED(hr)) {
        status_ = hr;
        return;
    }
    services_ = services;
    status_ = S_OK;
}

WmiConnection::~WmiConnection() {
    // Every interface goes before COM does (services_ is released before com_ ends).
    services_.Reset();
}

HRESULT WmiConnection::Query(const wchar_t* wql, const std::function<void(IWbemClassObject& object)>& each) {
    if (!services_) return status_;
    BSTR language = ::SysAllocString(L"WQL");
    BSTR text = ::SysAllocString(wql);
    ComPtr<IEnumWbemClassObject> objects;
    HRESULT hr = (language && text) ? services_->ExecQuery(language, text, WBEM_FLAG_FORWARD_ONLY, nullptr,
                                                           objects.GetAddressOf())
                                    : E_OUTOFMEMORY;
    ::SysFreeString(language);
    ::SysFreeString(text);
    if (FAILED(hr)) return hr;
    for (;;) {
        ComPtr<IWbemClassObject> object;
        ULONG returned = 0;
        hr = objects->Next(static_cast<LONG>(WBEM_INFINITE), 1, object.GetAddressOf(), &returned);
        // A fetch that fails ends the list: what came before it stands.
        if (FAILED(hr)) return S_FALSE;
        if (returned == 0 || !object) return S_OK;
        each(*object.Get());
    }
}
