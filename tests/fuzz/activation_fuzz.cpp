// Licensing products as WMI answers them. The input is a list of products; each begins with a
// byte of flags (bit 0: a partial product key, bit 1: a product key id, bits 2 to 7: which of the
// six properties are present) and a byte that bounds the fill call's rows, then per property a
// length byte and that many bytes, each one text character (absent properties take theirs as
// their status).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/activation_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<LicensingProduct> products;
    int max = 0;
    size_t at = 0;
    while (at + 2 <= size) {
        const uint8_t flags = data[at];
        max = static_cast<int8_t>(data[at + 1]);
        at += 2;
        LicensingProduct p;
        p.hasPartialProductKey = flags & 1;
        p.hasProductKeyId = flags & 2;
        LicensingProperty* properties[] = {&p.licenseStatus, &p.id, &p.description, &p.name, &p.trustedTime,
                                           &p.gracePeriodRemaining};
        for (int i = 0; i < 6 && at < size; ++i) {
            size_t length = data[at++];
            if (length > size - at) length = size - at;
            LicensingProperty& property = *properties[i];
            property.present = flags & (4 << i);
            uint32_t status = 0;
            for (size_t k = 0; k < length; ++k) {
                property.text += static_cast<wchar_t>(data[at + k]);
                status = status * 31 + data[at + k];
            }
            if (!property.present) property.status = status;
            at += length;
        }
        products.push_back(p);
    }

    int keyed = 0;
    for (const LicensingProduct& p : products) keyed += p.hasPartialProductKey ? 1 : 0;
    if (SelectActivationRows(products, nullptr, max) != keyed) __builtin_trap();
    std::vector<ActivationRow> rows;
    const int result = SelectActivationRows(products, &rows, max);
    if (max < 1) {
        if (result != keyed) __builtin_trap();
    } else if (keyed > max) {
        if (result != -1 || static_cast<int>(rows.size()) != max) __builtin_trap();
    } else if (result != keyed || static_cast<int>(rows.size()) != keyed) {
        __builtin_trap();
    }
    // Each row is the next keyed product: its present texts as they are, the others marked.
    size_t r = 0;
    for (const LicensingProduct& p : products) {
        if (!p.hasPartialProductKey) continue;
        if (r == rows.size()) break;
        const ActivationRow& row = rows[r++];
        if (row.licensed != (p.licenseStatus.present && p.licenseStatus.text == L"1" ? 1u : 0u)) __builtin_trap();
        if (p.name.present ? row.name != p.name.text
                           : (row.name.compare(0, 4, L"---(") != 0 || row.name.back() != L')'))
            __builtin_trap();
        if (row.hasProductKeyId != p.hasProductKeyId) __builtin_trap();
    }
    return 0;
}
