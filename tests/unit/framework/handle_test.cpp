// Owned handles and views, and the worker thread that belongs to one object.
#include <gtest/gtest.h>

#include <atomic>

#include "fw/afx.h"

namespace {

bool IsOpen(HANDLE h) {
    DWORD flags = 0;
    return ::GetHandleInformation(h, &flags) != FALSE;
}

TEST(OwnedHandle, ClosedWhenTheOwnerGoesAndMovedWithoutClosing) {
    HANDLE raw = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(IsOpen(raw));
    {
        fw::Handle first(raw);
        fw::Handle second(std::move(first));
        EXPECT_FALSE(first);
        EXPECT_EQ(raw, second.Get());
        EXPECT_TRUE(IsOpen(raw));
        fw::Handle third;
        third = std::move(second);
        EXPECT_TRUE(IsOpen(raw));
    }
    EXPECT_FALSE(IsOpen(raw));

    // Both failure values of Windows mean "no handle".
    EXPECT_FALSE(fw::Handle(INVALID_HANDLE_VALUE));
    EXPECT_FALSE(fw::Handle(nullptr));
    fw::Handle kept(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    HANDLE released = kept.Release();
    EXPECT_FALSE(kept);
    EXPECT_TRUE(IsOpen(released));
    ::CloseHandle(released);
}

TEST(OwnedHandle, ViewUnmappedWhenTheOwnerGoes) {
    fw::Handle mapping(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, nullptr));
    ASSERT_TRUE(mapping);
    void* address = nullptr;
    {
        fw::MappedView view(mapping.Get(), FILE_MAP_WRITE, 64);
        ASSERT_TRUE(view);
        view.Bytes()[0] = 7;
        address = view.Get();
        MEMORY_BASIC_INFORMATION info{};
        ASSERT_NE(0u, ::VirtualQuery(address, &info, sizeof(info)));
        EXPECT_EQ(static_cast<DWORD>(MEM_COMMIT), info.State);
    }
    MEMORY_BASIC_INFORMATION info{};
    ::VirtualQuery(address, &info, sizeof(info));
    EXPECT_NE(static_cast<DWORD>(MEM_COMMIT), info.State);
    EXPECT_FALSE(fw::MappedView(nullptr, FILE_MAP_READ, 64));
}

TEST(WorkerThread, RunsItsWorkAndIsWaitedForByItsOwner) {
    std::atomic<int> done{0};
    fw::Handle go(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    HANDLE thread = nullptr;
    {
        fw::WorkerThread worker;
        ASSERT_TRUE(worker.Start([&] {
            ::WaitForSingleObject(go.Get(), INFINITE);
            ::Sleep(50);
            done = 1;
        }));
        EXPECT_TRUE(worker.Running());
        // A second start while the first runs is refused.
        EXPECT_FALSE(worker.Start([] {}));
        ASSERT_TRUE(::DuplicateHandle(::GetCurrentProcess(), worker.Get(), ::GetCurrentProcess(), &thread, 0, FALSE,
                                      DUPLICATE_SAME_ACCESS));
        ::SetEvent(go.Get());
    }
    // The owner went only after its worker.
    EXPECT_EQ(1, done.load());
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(thread, 0));
    ::CloseHandle(thread);
}

// A window that counts the messages it gets while its owner waits for a worker.
class Counter : public CWnd {
public:
    int posted = 0;
    LRESULT OnCount(WPARAM, LPARAM) {
        ++posted;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Counter, CWnd)
    ON_MESSAGE(WM_APP + 1, OnCount)
END_MESSAGE_MAP()

TEST(WorkerThread, WaitingForItKeepsHandlingMessages) {
    Counter window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, L"counter", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    HWND target = window.m_hWnd;
    fw::WorkerThread worker;
    ASSERT_TRUE(worker.Start([target] {
        for (int i = 0; i < 3; ++i) {
            ::PostMessageW(target, WM_APP + 1, 0, 0);
            ::Sleep(20);
        }
    }));
    EXPECT_TRUE(fw::WaitPumping(worker.Get(), 10000));
    worker.Join();
    // What the worker posted was handled during the wait or is still queued: pump what is left.
    fw::Handle never(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    EXPECT_FALSE(fw::WaitPumping(never.Get(), 50));
    EXPECT_EQ(3, window.posted);
    window.DestroyWindow();
}

}  // namespace
