// The activation rows out of the licensing products as WMI answers them: which products are
// listed, the licensed flag, the texts of properties that could not be read, the count and fill
// modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/activation_decode.h"

namespace {

// Builds a property that was read: present is set and the text kept, while status keeps whatever
// LicensingProperty starts with, so only the text can reach the row.
LicensingProperty Text(const wchar_t* text) {
    LicensingProperty p;
    p.present = true;
    p.text = text;
    return p;
}

// Builds a property that could not be read: only status is set and present keeps its default, so
// LicensingPropertyText shows the status instead of any text.
LicensingProperty Missing(uint32_t status) {
    LicensingProperty p;
    p.status = status;
    return p;
}

// The key flag drives both hasPartialProductKey and hasProductKeyId, so key = false gives a
// product that SelectActivationRows leaves out; the status text "1" makes a licensed product and
// any other text an unlicensed one.
LicensingProduct Product(const wchar_t* name, const wchar_t* status, bool key = true) {
    LicensingProduct p;
    p.hasPartialProductKey = key;
    p.hasProductKeyId = key;
    p.licenseStatus = Text(status);
    p.id = Text(L"id");
    p.description = Text(L"description");
    p.name = Text(name);
    p.trustedTime = Text(L"20240305140709.000000-000");
    p.gracePeriodRemaining = Text(L"0");
    return p;
}

// What a Windows 10 Pro machine answers, in WMI's order: many products without a key (other
// editions and Office's add-ons), one Windows product with its key, licensed.
std::vector<LicensingProduct> RecordedWindows10Pro() {
    // The one keyed product comes third of four, so the selection has to step past two keyless
    // products before it and ignore the keyless one after it.
    std::vector<LicensingProduct> products;
    products.push_back(Product(L"Windows(R), Enterprise edition", L"0", false));
    products.push_back(Product(L"Windows(R), Education edition", L"0", false));
    LicensingProduct pro = Product(L"Windows(R), Professional edition", L"1");
    pro.id = Text(L"4de7cb65-cdf1-4de9-8ae8-e3cce27b9f2c");
    pro.description = Text(L"Windows(R) Operating System, RETAIL channel");
    // A null trustedTime is an unread value with status 0, which the row shows as "---(0)" rather
    // than as an empty text.
    pro.trustedTime = Missing(0);  // null
    pro.gracePeriodRemaining = Text(L"0");
    products.push_back(pro);
    products.push_back(Product(L"Office 16, Office16ProPlusVL_KMS_Client edition", L"0", false));
    return products;
}

// An unread value becomes "---(" plus its status in lowercase hexadecimal without leading zeros,
// so 0x80041002 gives "---(80041002)" and 0 gives "---(0)"; an empty text that was read stays
// empty.
TEST(LicensingPropertyText, TextOrStatusInHexadecimal) {
    EXPECT_EQ(L"Windows(R)", LicensingPropertyText(Text(L"Windows(R)")));
    EXPECT_EQ(L"", LicensingPropertyText(Text(L"")));
    EXPECT_EQ(L"---(0)", LicensingPropertyText(Missing(0)));
    EXPECT_EQ(L"---(80041002)", LicensingPropertyText(Missing(0x80041002u)));
    EXPECT_EQ(L"---(ffffffff)", LicensingPropertyText(Missing(0xFFFFFFFFu)));
}

// Only the exact text "1" of a property that was read counts as licensed; "01", " 1", "1 ", "5"
// and "" all give 0.
TEST(LicensedFromStatus, OnlyTheTextOneIsLicensed) {
    const struct {
        LicensingProperty status;
        uint32_t licensed;
    } cases[] = {
        {Text(L"1"), 1}, {Text(L"0"), 0},  {Text(L"5"), 0},  {Text(L"01"), 0},
        {Text(L" 1"), 0}, {Text(L"1 "), 0}, {Text(L""), 0}, {Missing(0), 0},
        // An absent value never counts, whatever text it might hold.
        {[] { LicensingProperty p = Missing(0x80041002u); p.text = L"1"; return p; }(), 0},
    };
    // The message narrows each wide character to a char so that a failing case shows its status
    // text; this is enough for the ASCII texts used here.
    for (const auto& c : cases)
        EXPECT_EQ(c.licensed, LicensedFromStatus(c.status)) << std::string(c.status.text.begin(), c.status.text.end());
}

TEST(ActivationRows, RecordedWindowsMachineGivesItsOneKeyedProduct) {
    const std::vector<LicensingProduct> products = RecordedWindows10Pro();
    // With a null array and max -1 the call only counts the keyed products, and the recorded
    // machine has one.
    EXPECT_EQ(1, SelectActivationRows(products, nullptr, -1));
    std::vector<ActivationRow> rows;
    // With room for exactly one row and one keyed product, the call returns the count 1 and fills
    // the row from the Professional product alone.
    EXPECT_EQ(1, SelectActivationRows(products, &rows, 1));
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ(1u, rows[0].licensed);
    EXPECT_EQ(L"4de7cb65-cdf1-4de9-8ae8-e3cce27b9f2c", rows[0].id);
    EXPECT_EQ(L"Windows(R) Operating System, RETAIL channel", rows[0].description);
    EXPECT_EQ(L"Windows(R), Professional edition", rows[0].name);
    EXPECT_EQ(L"---(0)", rows[0].trustedTime);
    EXPECT_EQ(L"0", rows[0].gracePeriodRemaining);
    // hasProductKeyId is copied from the product unchanged.
    EXPECT_TRUE(rows[0].hasProductKeyId);
}

// The vector named three holds four products, three of them with a key ("Windows A", "Windows B",
// "Office"), so every counting case expects 3.
TEST(ActivationRows, CountAndFillModes) {
    std::vector<LicensingProduct> three = {Product(L"Windows A", L"1"), Product(L"no key", L"1", false),
                                           Product(L"Windows B", L"0"), Product(L"Office", L"1")};
    const struct {
        const char* what;
        bool array;
        int max;
        int result;
        size_t filled;
    } cases[] = {
        {"count with a null array", false, 5, 3, 0},
        {"count with max -1", true, -1, 3, 0},
        {"count with max 0", true, 0, 3, 0},
        {"fill exactly", true, 3, 3, 3},
        {"fill with room to spare", true, 10, 3, 3},
        {"more products than rows: the first rows, then -1", true, 2, -1, 2},
        {"one row", true, 1, -1, 1},
    };
    for (const auto& c : cases) {
        // Seven stale rows before every call show that the call resizes the vector to the rows it
        // fills: 3 when there is room, or max rows when there is not.
        std::vector<ActivationRow> rows(7);  // left over from an earlier call
        EXPECT_EQ(c.result, SelectActivationRows(three, c.array ? &rows : nullptr, c.max)) << c.what;
        // With a null array, or a max below 1, the call only counts, and the contents of rows are
        // not checked.
        if (c.array && c.max >= 1) {
            ASSERT_EQ(c.filled, rows.size()) << c.what;
            if (c.filled > 1) {
                // The keyless "no key" product sits between "Windows A" and "Windows B", so a
                // second row naming "Windows B" shows that it was skipped and no gap was left.
                EXPECT_EQ(L"Windows B", rows[1].name) << c.what;  // the keyless one is skipped
            }
        }
    }
    std::vector<ActivationRow> rows;
    // An empty product list counts 0 and leaves rows empty.
    EXPECT_EQ(0, SelectActivationRows({}, &rows, 4));
    EXPECT_TRUE(rows.empty());
    // A list with only a keyless product counts 0 even when its status says licensed.
    EXPECT_EQ(0, SelectActivationRows({Product(L"Windows", L"1", false)}, nullptr, -1));
}

// Only hasPartialProductKey is set here, which is enough for the product to be selected;
// hasProductKeyId is left as it starts and reaches the row as false.
TEST(ActivationRows, UnreadablePropertiesDoNotStopTheRow) {
    LicensingProduct p;
    p.hasPartialProductKey = true;
    p.licenseStatus = Missing(0x80041002u);
    p.id = Missing(0x80041002u);
    p.description = Missing(0);
    p.name = Text(L"Windows(R), Core edition");
    p.trustedTime = Missing(0x80020005u);
    p.gracePeriodRemaining = Missing(0);
    std::vector<ActivationRow> rows;
    // Every property except the name is unread, and the row is still produced: licensed comes out
    // 0 and each unread field is shown in the "---(status)" form.
    ASSERT_EQ(1, SelectActivationRows({p}, &rows, 1));
    EXPECT_EQ(0u, rows[0].licensed);
    EXPECT_EQ(L"---(80041002)", rows[0].id);
    EXPECT_EQ(L"---(0)", rows[0].description);
    EXPECT_EQ(L"Windows(R), Core edition", rows[0].name);
    EXPECT_EQ(L"---(80020005)", rows[0].trustedTime);
    EXPECT_FALSE(rows[0].hasProductKeyId);
}

}  // namespace
