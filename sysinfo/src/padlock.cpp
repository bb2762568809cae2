/*
 * Reads TPM and BitLocker state through WMI queries in their security namespaces. Each fetch first
 * resets its answer, then connects and records, for every returned object, which properties could
 * be read. An answer is marked reached only when both the connection and the query succeed. The
 * two global pointers let callers swap in other fetchers.
 */
#include "sysinfo/padlock.h"

#include "sysinfo/wmi.h"

namespace {

// A property that holds a value (not null or empty).
bool ReadProperty(IWbemClassObject& object, const wchar_t* name, VARIANT* value) {
    ::VariantInit(value);
    // On failure the variant stays as VariantInit left it, so the caller has nothing to clear.
    if (FAILED(object.Get(name, 0, value, nullptr, nullptr))) return false;
    // A null or empty property is cleared here and reported unread, so callers clear the variant
    // only after a true return.
    if (value->vt == VT_NULL || value->vt == VT_EMPTY) {
        ::VariantClear(value);
        return false;
    }
    return true;
}

// A boolean property: whether it could be read, and whether it holds true.
bool ReadBoolean(IWbemClassObject& object, const wchar_t* name, bool* isTrue) {
    VARIANT v;
    if (!ReadProperty(object, name, &v)) return false;
    *isTrue = v.vt == VT_BOOL && v.boolVal == VARIANT_TRUE;
    ::VariantClear(&v);
    return true;
}

}  // namespace

void FetchTpmAnswers(TpmAnswers* answers) {
    *answers = TpmAnswers();
    WmiConnection wmi(L"ROOT\\CIMV2\\Security\\MicrosoftTpm");
    if (!wmi.Connected()) return;
    std::vector<TpmObjectAnswer> objects;
    const HRESULT hr = wmi.Query(L"SELECT * FROM Win32_Tpm", [&](IWbemClassObject& object) {
        TpmObjectAnswer a;
        a.activatedRead = ReadBoolean(object, L"IsActivated_InitialValue", &a.activated);
        a.enabledRead = ReadBoolean(object, L"IsEnabled_InitialValue", &a.enabled);
        objects.push_back(a);
    });
    // Objects gathered before a failed query are dropped; the answers stay reset with reached
    // false.
    if (FAILED(hr)) return;
    answers->reached = true;
    answers->objects = objects;
}

void FetchBitLockerAnswers(BitLockerAnswers* answers) {
    *answers = BitLockerAnswers();
    WmiConnection wmi(L"root\\cimv2\\Security\\MicrosoftVolumeEncryption");
    if (!wmi.Connected()) return;
    std::vector<EncryptableVolumeAnswer> volumes;
    const HRESULT hr = wmi.Query(L"SELECT * FROM Win32_EncryptableVolume", [&](IWbemClassObject& object) {
        EncryptableVolumeAnswer a;
        VARIANT v;
        if (ReadProperty(object, L"DriveLetter", &v)) {
            if (v.vt == VT_BSTR && v.bstrVal) a.driveLetter = v.bstrVal;
            ::VariantClear(&v);
        }
        if (ReadProperty(object, L"ProtectionStatus", &v)) {
            // The value is converted in place to an unsigned 32-bit number. If the conversion
            // fails, protectionStatus keeps its default.
            if (SUCCEEDED(::VariantChangeType(&v, &v, 0, VT_UI4))) a.protectionStatus = v.ulVal;
            ::VariantClear(&v);
        }
        volumes.push_back(a);
    });
    if (FAILED(hr)) return;
    answers->reached = true;
    answers->volumes = volumes;
}

// Both pointers default to the WMI fetchers above. Any replacement must fill the whole answer
// itself.
void (*g_TpmAnswerSource)(TpmAnswers* answers) = FetchTpmAnswers;
void (*g_BitLockerAnswerSource)(BitLockerAnswers* answers) = FetchBitLockerAnswers;
