// The activation rows: on recorded licensing products (count and fill calls, the value the main
// window picks) and through Wine's WMI; the connection's COM and security on threads in every
// COM state.
#include <gtest/gtest.h>
#include <windows.h>

#include <thread>
#include <vector>

#include "sysinfo/activation.h"
#include "sysinfo/wmi.h"

namespace {

LicensingProperty Text(const wchar_t* text) {
    LicensingProperty p;
    p.present = true;
    p.text = text;
    return p;
}

LicensingProduct Product(const wchar_t* name, const wchar_t* status, bool key = true) {
    LicensingProduct p;
    p.hasPartialProductKey = key;
    p.licenseStatus = Text(status);
    p.id = Text(L"id");
    p.name = Text(name);
    return p;
}

// The products the recorded source hands out, and whether WMI "fails".
std::vector<LicensingProduct> g_products;
bool g_reachable = true;
int g_fetches = 0;

bool RecordedProducts(std::vector<LicensingProduct>& products) {
    ++g_fetches;
    products = g_products;
    return g_reachable;
}

class RecordedLicensing : public ::testing::Test {
protected:
    void SetUp() override {
        g_products.clear();
        g_reachable = true;
        g_fetches = 0;
        g_LicensingProductsSource = RecordedProducts;
    }
    void TearDown() override { g_LicensingProductsSource = FetchLicensingProducts; }
};

TEST_F(RecordedLicensing, CountThenFillAsTheMainWindowCalls) {
    g_products = {Product(L"Windows(R), Professional edition", L"1"), Product(L"Office 16", L"1", false),
                  Product(L"Office 19, Office19ProPlus2019VL_MAK_AE edition", L"0")};
    const int count = GetWindowsActivationInfo(nullptr, -1);
    ASSERT_EQ(2, count);
    std::vector<WIN_ACTIVATION_INFO> rows(static_cast<size_t>(count));
    EXPECT_EQ(2, GetWindowsActivationInfo(rows.data(), count));
    EXPECT_EQ(1u, rows[0].licensed);
    EXPECT_STREQ(L"Windows(R), Professional edition", rows[0].name.GetString());
    EXPECT_EQ(0u, rows[1].licensed);
    EXPECT_STREQ(L"id", rows[1].id.GetString());
    EXPECT_STREQ(L"---(0)", rows[1].description.GetString());  // null
    EXPECT_EQ(1, WindowsActivationValue(rows.data(), count));
}

TEST_F(RecordedLicensing, FewerRowsThanProductsFillsThemAndSaysSo) {
    g_products = {Product(L"Windows A", L"1"), Product(L"Windows B", L"0"), Product(L"Windows C", L"1")};
    WIN_ACTIVATION_INFO rows[3];
    rows[2].name = L"untouched";
    EXPECT_EQ(-1, GetWindowsActivationInfo(rows, 2));
    EXPECT_STREQ(L"Windows A", rows[0].name.GetString());
    EXPECT_STREQ(L"Windows B", rows[1].name.GetString());
    EXPECT_STREQ(L"untouched", rows[2].name.GetString());
}

TEST_F(RecordedLicensing, UnreachableWmiIsMinusOneInBothCalls) {
    g_products = {Product(L"Windows", L"1")};
    g_reachable = false;
    WIN_ACTIVATION_INFO row;
    EXPECT_EQ(-1, GetWindowsActivationInfo(nullptr, -1));
    EXPECT_EQ(-1, GetWindowsActivationInfo(&row, 1));
    EXPECT_STREQ(L"", row.name.GetString());
}

TEST_F(RecordedLicensing, StartReadingGivesTheValueOfTheLastWindowsRowOnAnyThread) {
    const struct {
        const char* what;
        std::vector<LicensingProduct> products;
        bool reachable;
        int value;
        int fetches;  // the count call, and the fill call when there is something to fill
    } cases[] = {
        {"licensed", {Product(L"Windows(R), Professional edition", L"1")}, true, 1, 2},
        {"two Windows rows, the first licensed", {Product(L"Windows A", L"1"), Product(L"Windows B", L"0")}, true, 0, 2},
        {"a keyless Windows, a keyed Office", {Product(L"Windows A", L"1", false), Product(L"Office", L"1")}, true, -1, 2},
        {"no product", {}, true, -1, 1},
        {"WMI unreachable", {Product(L"Windows A", L"1")}, false, -1, 1},
    };
    for (const auto& c : cases) {
        g_products = c.products;
        g_reachable = c.reachable;
        g_fetches = 0;
        int value = -2;
        std::thread([&] { value = ReadWindowsActivationValue(); }).join();
        EXPECT_EQ(c.value, value) << c.what;
        EXPECT_EQ(c.fetches, g_fetches) << c.what;
    }
}

TEST(WindowsActivationValue, LastRowNamingWindowsWins) {
    auto row = [](const wchar_t* name, DWORD licensed) {
        WIN_ACTIVATION_INFO r;
        r.name = name;
        r.licensed = licensed;
        return r;
    };
    const struct {
        const char* what;
        std::vector<WIN_ACTIVATION_INFO> rows;
        int value;
    } cases[] = {
        {"no rows", {}, -1},
        {"licensed Windows", {row(L"Windows(R), Home edition", 1)}, 1},
        {"two Windows rows, the first licensed", {row(L"Windows(R) A", 1), row(L"Windows(R) B", 0)}, 0},
        {"Windows then Office", {row(L"Windows(R) A", 0), row(L"Office 16", 1)}, 0},
        {"no row names Windows", {row(L"Office 16", 1)}, -1},
        {"the name must hold Windows with its case", {row(L"WINDOWS(R) A", 1), row(L"windows", 0)}, -1},
        {"anywhere in the name", {row(L"Microsoft Windows Server", 1)}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value, WindowsActivationValue(c.rows.data(), static_cast<int>(c.rows.size()))) << c.what;
    EXPECT_EQ(-1, WindowsActivationValue(nullptr, 3));
}

// What the apartment state of the calling thread is: S_OK from a probe means COM was not
// initialised (the probe undoes itself), S_FALSE that it is (in that model), RPC_E_CHANGED_MODE
// that it is in the other.
HRESULT ProbeApartment(DWORD model) {
    HRESULT hr = ::CoInitializeEx(nullptr, model);
    if (SUCCEEDED(hr)) ::CoUninitialize();
    return hr;
}

TEST(WmiConnection, ComIsUndoneOnlyWhereItWasDoneHere) {
    struct Result {
        bool connected = false;
        HRESULT after = E_FAIL;
    };
    // A thread without COM: initialised for the connection, uninitialised after it.
    Result bare;
    std::thread([&] {
        {
            WmiConnection wmi(L"ROOT\\CIMV2");
            bare.connected = wmi.Connected();
        }
        bare.after = ProbeApartment(COINIT_APARTMENTTHREADED);
    }).join();
    EXPECT_TRUE(bare.connected);
    EXPECT_EQ(S_OK, bare.after);

    // A thread in the apartment already: the connection's S_FALSE is undone, the thread's own
    // initialisation stays.
    Result apartment;
    std::thread([&] {
        ASSERT_EQ(S_OK, ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        {
            WmiConnection wmi(L"ROOT\\CIMV2");
            apartment.connected = wmi.Connected();
        }
        apartment.after = ProbeApartment(COINIT_APARTMENTTHREADED);
        ::CoUninitialize();
    }).join();
    EXPECT_TRUE(apartment.connected);
    EXPECT_EQ(S_FALSE, apartment.after);

    // A thread in the multithreaded apartment: the connection's RPC_E_CHANGED_MODE initialised
    // nothing and undoes nothing; COM works there all the same.
    Result multi;
    std::thread([&] {
        ASSERT_EQ(S_OK, ::CoInitializeEx(nullptr, COINIT_MULTITHREADED));
        {
            WmiConnection wmi(L"ROOT\\CIMV2");
            multi.connected = wmi.Connected();
        }
        multi.after = ProbeApartment(COINIT_MULTITHREADED);
        ::CoUninitialize();
    }).join();
    EXPECT_TRUE(multi.connected);
    EXPECT_EQ(S_FALSE, multi.after);
}

TEST(WmiConnection, SecuritySetBeforeInTheProcessIsAcceptedAndOtherFailuresAreNot) {
    // Whoever comes first sets the process's security; every later call finds it set:
    // RPC_E_TOO_LATE on Windows (Wine answers S_OK every time, so the answer is recorded here).
    struct Answer {
        HRESULT security;
        bool connected;
    } answers[] = {{S_OK, true}, {RPC_E_TOO_LATE, true}, {E_ACCESSDENIED, false}, {E_OUTOFMEMORY, false}};
    static HRESULT answer;
    for (const Answer& a : answers) {
        answer = a.security;
        g_WmiProcessSecurity = [] { return answer; };
        std::thread([&] {
            {
                WmiConnection wmi(L"ROOT\\CIMV2");
                EXPECT_EQ(a.connected, wmi.Connected()) << std::hex << a.security;
                if (!a.connected) {
                    EXPECT_EQ(a.security, wmi.Status());
                }
            }
            // COM is left as it was found, whatever the end.
            EXPECT_EQ(S_OK, ProbeApartment(COINIT_APARTMENTTHREADED));
        }).join();
    }
    g_WmiProcessSecurity = SetWmiProcessSecurity;

    // Two connections in a row in this process: both connect and query.
    std::thread([] {
        WmiConnection first(L"ROOT\\CIMV2");
        EXPECT_TRUE(first.Connected()) << std::hex << first.Status();
        WmiConnection second(L"ROOT\\CIMV2");
        EXPECT_TRUE(second.Connected()) << std::hex << second.Status();
        int objects = 0;
        EXPECT_EQ(S_OK, second.Query(L"SELECT Name FROM Win32_Processor", [&](IWbemClassObject&) { ++objects; }));
        EXPECT_GE(objects, 1);
    }).join();
}

TEST(WmiConnection, UnknownNamespaceFailsAndUnknownClassGivesNothing) {
    std::thread([] {
        WmiConnection none(L"ROOT\\NoSuchNamespace");
        EXPECT_FALSE(none.Connected());
        EXPECT_TRUE(FAILED(none.Status()));
        int objects = 0;
        EXPECT_TRUE(FAILED(none.Query(L"SELECT Name FROM Win32_Processor", [&](IWbemClassObject&) { ++objects; })));
        // An unknown class: Windows refuses the query, Wine answers with an empty list.
        WmiConnection wmi(L"ROOT\\CIMV2");
        wmi.Query(L"SELECT Name FROM NoSuchClass", [&](IWbemClassObject&) { ++objects; });
        EXPECT_EQ(0, objects);
    }).join();
}

// Wine's licensing class has no product keys at all: no product is listed, and the count and
// fill calls agree.
TEST(WindowsActivation, WineListsNoProductWithAKey) {
    const int count = GetWindowsActivationInfo(nullptr, -1);
    EXPECT_EQ(0, count);
    WIN_ACTIVATION_INFO row;
    EXPECT_EQ(0, GetWindowsActivationInfo(&row, 1));
}

}  // namespace
