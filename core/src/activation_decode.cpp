/*
 * Turns licensing products into activation rows for display. A property that was read shows its
 * own text; one that was not shows "---(" followed by its status in hexadecimal and ")".
 * SelectActivationRows either only counts the products that hold a partial product key, or builds
 * one row per such product.
 */
#include "core/activation_decode.h"

#include <cwchar>

std::wstring LicensingPropertyText(const LicensingProperty& property) {
    if (property.present) return property.text;
    wchar_t text[24];
    // Worst case "---(" plus 8 hex digits plus ")" is 13 characters, so the 24-character buffer
    // holds it.
    std::swprintf(text, sizeof(text) / sizeof(text[0]), L"---(%x)", static_cast<unsigned>(property.status));
    return text;
}

uint32_t LicensedFromStatus(const LicensingProperty& licenseStatus) {
    // Licensed only when the status was read and its text is exactly "1"; an absent status or any
    // other text gives 0.
    return licenseStatus.present && licenseStatus.text == L"1" ? 1u : 0u;
}

int SelectActivationRows(const std::vector<LicensingProduct>& products, std::vector<ActivationRow>* rows, int max) {
    // When rows is null or max is below 1, the function only counts keyed products and leaves rows
    // untouched.
    const bool fill = rows != nullptr && max >= 1;
    if (fill) rows->clear();
    int count = 0;
    for (const LicensingProduct& product : products) {
        if (!product.hasPartialProductKey) continue;
        if (!fill) {
            ++count;
            continue;
        }
        // More keyed products than max gives -1, with rows holding the first max of them. Example:
        // max 2 and three keyed products returns -1 after two rows.
        if (count >= max) return -1;
        ActivationRow row;
        row.licensed = LicensedFromStatus(product.licenseStatus);
        row.id = LicensingPropertyText(product.id);
        row.description = LicensingPropertyText(product.description);
        row.name = LicensingPropertyText(product.name);
        row.trustedTime = LicensingPropertyText(product.trustedTime);
        row.gracePeriodRemaining = LicensingPropertyText(product.gracePeriodRemaining);
        row.hasProductKeyId = product.hasProductKeyId;
        rows->push_back(row);
        ++count;
    }
    return count;
}
