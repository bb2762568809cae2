/*
 * Lists the machine's licensing products through one WMI query, keeps only those holding a product
 * key, and turns them into activation rows for callers. FetchLicensingProducts reads each kept
 * product's properties as text, while the key-like properties are only tested for presence and
 * then wiped; it is reached through g_LicensingProductsSource, which a test may replace.
 * GetWindowsActivationInfo asks the source afresh on every call, lets SelectActivationRows choose
 * and count the rows, and copies at most max of them into the caller's array.
 * ReadWindowsActivationValue calls it twice, first for the count and then for the rows, and
 * reduces them to one licensed value.
 */
#include "sysinfo/activation.h"

#include "sysinfo/wmi.h"

namespace {

const wchar_t kLicensingQuery[] =
    L"SELECT ID, PartialProductKey, Description, Name, ProductKeyID, LicenseStatus, TrustedTime, "
    L"GracePeriodRemaining FROM SoftwareLicensingProduct";

// A property of the object converted to text.
LicensingProperty ReadProperty(IWbemClassObject& object, const wchar_t* name) {
    // A property whose value is null or empty stays not present with its default status; only a
    // failed Get or a failed conversion records an HRESULT.
    LicensingProperty property;
    VARIANT value;
    ::VariantInit(&value);
    HRESULT hr = object.Get(name, 0, &value, nullptr, nullptr);
    if (FAILED(hr)) {
        property.status = static_cast<uint32_t>(hr);
        return property;
    }
    if (value.vt != VT_NULL && value.vt != VT_EMPTY) {
        VARIANT text;
        ::VariantInit(&text);
        // Any variant type that converts to a string is accepted, so numeric properties such as
        // LicenseStatus come back as text too; a conversion that succeeds without giving a BSTR is
        // recorded as E_UNEXPECTED.
        hr = ::VariantChangeType(&text, &value, 0, VT_BSTR);
        if (SUCCEEDED(hr) && text.vt == VT_BSTR) {
            property.present = true;
            // The length comes from the BSTR itself, so characters after an embedded NUL are kept.
            if (text.bstrVal) property.text.assign(text.bstrVal, ::SysStringLen(text.bstrVal));
        } else {
            property.status = static_cast<uint32_t>(FAILED(hr) ? hr : E_UNEXPECTED);
        }
        ::VariantClear(&text);
    }
    ::VariantClear(&value);
    return property;
}

// Whether the object holds a value of a secret property (a product key). The value is wiped and
// released at once: it is never copied, converted or kept.
bool HasSecretProperty(IWbemClassObject& object, const wchar_t* name) {
    VARIANT value;
    ::VariantInit(&value);
    // A property that cannot be read counts as absent.
    if (FAILED(object.Get(name, 0, &value, nullptr, nullptr))) return false;
    const bool present = value.vt != VT_NULL && value.vt != VT_EMPTY;
    // Only a string value has bytes to wipe; values of other types are released as they are.
    if (value.vt == VT_BSTR && value.bstrVal) ::SecureZeroMemory(value.bstrVal, ::SysStringByteLen(value.bstrVal));
    ::VariantClear(&value);
    return present;
}

}  // namespace

bool FetchLicensingProducts(std::vector<LicensingProduct>& products) {
    products.clear();
    WmiConnection wmi(L"ROOT\\CIMV2");
    HRESULT hr = wmi.Query(kLicensingQuery, [&](IWbemClassObject& object) {
        LicensingProduct product;
        product.hasPartialProductKey = HasSecretProperty(object, L"PartialProductKey");
        // Products without a key are not listed: their other properties are not needed.
        if (!product.hasPartialProductKey) return;
        product.licenseStatus = ReadProperty(object, L"LicenseStatus");
        product.id = ReadProperty(object, L"ID");
        product.description = ReadProperty(object, L"Description");
        product.name = ReadProperty(object, L"Name");
        product.hasProductKeyId = HasSecretProperty(object, L"ProductKeyID");
        product.trustedTime = ReadProperty(object, L"TrustedTime");
        product.gracePeriodRemaining = ReadProperty(object, L"GracePeriodRemaining");
        products.push_back(product);
    });
    // S_FALSE, a list ended early by a failed fetch, still counts as success, so the products
    // gathered before it are used; a failed connection or query gives false with the list left
    // empty.
    return SUCCEEDED(hr);
}

bool (*g_LicensingProductsSource)(std::vector<LicensingProduct>& products) = FetchLicensingProducts;

int GetWindowsActivationInfo(WIN_ACTIVATION_INFO* rows, int max) {
    std::vector<LicensingProduct> products;
    // -1 tells the caller the products could not be listed, before SelectActivationRows is asked
    // anything.
    if (!g_LicensingProductsSource(products)) return -1;
    // With no array to fill, only the count SelectActivationRows reports is returned, so a caller
    // can size its array first.
    if (!rows || max < 1) return SelectActivationRows(products, nullptr, max);
    std::vector<ActivationRow> selected;
    const int result = SelectActivationRows(products, &selected, max);
    // Copying stops at max even when more rows were selected; the value returned is the
    // selector's, not the number of rows copied.
    for (size_t i = 0; i < selected.size() && i < static_cast<size_t>(max); ++i) {
        const ActivationRow& from = selected[i];
        WIN_ACTIVATION_INFO& to = rows[i];
        to.licensed = from.licensed;
        to.id = from.id;
        to.description = from.description;
        to.name = from.name;
        to.trustedTime = from.trustedTime;
        to.gracePeriodRemaining = from.gracePeriodRemaining;
        to.hasProductKeyId = from.hasProductKeyId;
    }
    return result;
}

int WindowsActivationValue(const WIN_ACTIVATION_INFO* rows, int count) {
    // The last row whose name contains "Windows" decides: rows "Office" (licensed 1) then "Windows
    // Pro" (licensed 0) give 0; no such row, or a null array, gives -1.
    int value = -1;
    for (int i = 0; rows && i < count; ++i)
        if (rows[i].name.Find(L"Windows") >= 0) value = static_cast<int>(rows[i].licensed);
    return value;
}

int ReadWindowsActivationValue() {
    // The first call only counts; a failed listing or a count of zero or less gives -1 without a
    // second query.
    const int count = GetWindowsActivationInfo(nullptr, -1);
    if (count <= 0) return -1;
    std::vector<WIN_ACTIVATION_INFO> rows(static_cast<size_t>(count));
    GetWindowsActivationInfo(rows.data(), count);
    return WindowsActivationValue(rows.data(), count);
}
