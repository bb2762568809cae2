// The result block: its bytes after creation and copies in both directions.
#include <gtest/gtest.h>

#include <string>

#include "sharemem.h"

namespace {

// A block name of this test process alone (tests run side by side).
std::wstring BlockName(const wchar_t* what) {
    return std::wstring(L"QZ_TEST_SHARE_unit_") + what + L"_" + std::to_wstring(::GetCurrentProcessId());
}

TEST(ResultBlock, CreatedZeroFilledWithTheMarker) {
    std::wstring name = BlockName(L"create");
    fw::Handle h = CreateSharedMemory(name.c_str(), kShareBlockSize, kShareMarker, sizeof(kShareMarker));
    ASSERT_TRUE(h);
    BYTE out[17];
    memset(out, 0xEE, sizeof(out));
    ASSERT_TRUE(ShareMemCopy(name.c_str(), out, sizeof(out), 1));
    EXPECT_EQ('Q', out[0]);
    EXPECT_EQ('Z', out[1]);
    for (int i = 2; i < 17; ++i) EXPECT_EQ(0, out[i]) << "byte " << i;
    h.Reset();
    // The mapping lives only as long as a handle to it is open.
    EXPECT_FALSE(ShareMemCopy(name.c_str(), out, sizeof(out), 1));
}

TEST(ResultBlock, CreatingAgainOverAnOpenBlockStartsItAfresh) {
    std::wstring name = BlockName(L"again");
    fw::Handle first = CreateSharedMemory(name.c_str(), kShareBlockSize, kShareMarker, sizeof(kShareMarker));
    ASSERT_TRUE(first);
    BYTE written[17];
    memset(written, 0x5A, sizeof(written));
    ASSERT_TRUE(ShareMemCopy(name.c_str(), written, sizeof(written), 0));
    fw::Handle second = CreateSharedMemory(name.c_str(), kShareBlockSize, kShareMarker, sizeof(kShareMarker));
    ASSERT_TRUE(second);
    BYTE out[17];
    ASSERT_TRUE(ShareMemCopy(name.c_str(), out, sizeof(out), 1));
    BYTE expected[17] = {'Q', 'Z'};
    EXPECT_EQ(0, memcmp(expected, out, sizeof(out)));
}

TEST(ResultBlock, CopiesGoBothWays) {
    std::wstring name = BlockName(L"copy");
    fw::Handle h = CreateSharedMemory(name.c_str(), kShareBlockSize, kShareMarker, sizeof(kShareMarker));
    ASSERT_TRUE(h);
    BYTE in[17];
    for (int i = 0; i < 17; ++i) in[i] = static_cast<BYTE>(0x19 + 7 * i);
    ASSERT_TRUE(ShareMemCopy(name.c_str(), in, sizeof(in), 0));
    BYTE out[17] = {};
    ASSERT_TRUE(ShareMemCopy(name.c_str(), out, sizeof(out), 1));
    EXPECT_EQ(0, memcmp(in, out, sizeof(in)));
    // A partial write leaves the rest as it was.
    BYTE head[2] = {0x18, 0x00};
    ASSERT_TRUE(ShareMemCopy(name.c_str(), head, sizeof(head), 0));
    ASSERT_TRUE(ShareMemCopy(name.c_str(), out, sizeof(out), 1));
    EXPECT_EQ(0x18, out[0]);
    EXPECT_EQ(0x00, out[1]);
    EXPECT_EQ(0, memcmp(in + 2, out + 2, 15));
}

TEST(ResultBlock, MissingBlockLeavesTheBufferAlone) {
    std::wstring name = BlockName(L"missing");
    BYTE out[17] = {1, 2, 3};
    EXPECT_FALSE(ShareMemCopy(name.c_str(), out, sizeof(out), 1));
    EXPECT_EQ(1, out[0]);
    EXPECT_EQ(3, out[2]);
    EXPECT_FALSE(ShareMemCopy(name.c_str(), out, sizeof(out), 0));
}

// A block that cannot be made gives an empty handle (the item then ends as Break).
TEST(ResultBlock, FailedCreationGivesNoHandle) {
    EXPECT_FALSE(CreateSharedMemory(L"Global\\no\\such\\namespace\\block", kShareBlockSize, kShareMarker,
                                    sizeof(kShareMarker)));
}

TEST(ResultBlock, WithoutInitialBytesNothingIsWritten) {
    std::wstring name = BlockName(L"noinit");
    fw::Handle h = CreateSharedMemory(name.c_str(), kShareBlockSize, nullptr, 0);
    ASSERT_TRUE(h);
    BYTE out[17];
    memset(out, 0xEE, sizeof(out));
    ASSERT_TRUE(ShareMemCopy(name.c_str(), out, sizeof(out), 1));
    for (int i = 0; i < 17; ++i) EXPECT_EQ(0, out[i]);  // a fresh mapping of the paging file is zero
}

}  // namespace
