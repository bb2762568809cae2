// The activation state of Windows out of its licensing products, as WMI's SoftwareLicensingProduct
// class answers them. Every property is outside text. The product keys themselves never reach
// these records: only whether a product carries one. No Windows header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One property of one product: its value converted to text, or why there is none.
struct LicensingProperty {
    bool present = false;  // read, not null and converted to text
    std::wstring text;     // the value, when present
    uint32_t status = 0;   // when absent: the status of the failed read or conversion; 0 for null
};

// One licensing product as WMI answered it.
struct LicensingProduct {
    bool hasPartialProductKey = false;  // PartialProductKey read and not null (its value is not kept)
    bool hasProductKeyId = false;       // ProductKeyID read and not null (its value is not kept)
    LicensingProperty licenseStatus;
    LicensingProperty id;
    LicensingProperty description;
    LicensingProperty name;
    LicensingProperty trustedTime;
    LicensingProperty gracePeriodRemaining;
};

// One row of the activation list: a product that carries a partial product key.
struct ActivationRow {
    uint32_t licensed = 0;  // 1 when LicenseStatus reads exactly "1"
    std::wstring id;
    std::wstring description;
    std::wstring name;
    std::wstring trustedTime;
    std::wstring gracePeriodRemaining;
    bool hasProductKeyId = false;
};

// The property's text, or "---(<status in hexadecimal>)" when it is absent.
std::wstring LicensingPropertyText(const LicensingProperty& property);

// 1 when the license status reads exactly "1" (licensed); 0 for any other text and when absent.
uint32_t LicensedFromStatus(const LicensingProperty& licenseStatus);

// The products that carry a partial product key, in WMI's order. With rows null or max below 1:
// their number, nothing filled. Otherwise rows gets up to max of them and the result is their
// number; when there are more than max, the rows are the first max and the result is -1.
int SelectActivationRows(const std::vector<LicensingProduct>& products, std::vector<ActivationRow>* rows, int max);
