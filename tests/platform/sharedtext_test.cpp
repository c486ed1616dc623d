#include "platform/sharedtext.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cwchar>
#include <thread>
#include <vector>

namespace {

TEST(SharedText, StoresAtMostItsCapacity) {
    CSharedText<9> text(L"00:00:00");
    EXPECT_STREQ(text.Value().data(), L"00:00:00");
    text.Set(L"123456789012");
    EXPECT_STREQ(text.Value().data(), L"12345678");
    wchar_t small[4];
    text.Copy(small, 4);
    EXPECT_STREQ(small, L"123");
    text.Set(nullptr);
    EXPECT_STREQ(text.Value().data(), L"");
}

// Two writers and two readers at once: every copy is one whole text.
TEST(SharedText, ConcurrentCopiesAreNeverTorn) {
    CSharedText<11> text(L"AAAAAAAAAA");
    std::atomic<bool> bStop{false};
    std::atomic<int> nTorn{0};
    std::atomic<long> nReads{0};
    std::vector<std::thread> threads;
    for (const wchar_t* value : {L"AAAAAAAAAA", L"BBBBB"}) {
        threads.emplace_back([&, value] {
            for (int i = 0; i < 20000; ++i) {
                text.Set(value);
                text.Set(i % 2 == 0 ? L"CCCCCCCCCC" : value);
            }
        });
    }
    for (int r = 0; r < 2; ++r) {
        threads.emplace_back([&] {
            // Until the writers are done, and at least a few hundred copies
            // (on one core the readers may first run after the writers).
            while (!bStop.load() || nReads.load() < 500) {
                const auto copy = text.Value();
                const std::wstring s = copy.data();
                const bool bWhole = s == L"AAAAAAAAAA" || s == L"BBBBB" || s == L"CCCCCCCCCC";
                if (!bWhole) {
                    nTorn.fetch_add(1);
                }
                nReads.fetch_add(1);
            }
        });
    }
    threads[0].join();
    threads[1].join();
    bStop = true;
    threads[2].join();
    threads[3].join();
    EXPECT_EQ(nTorn.load(), 0);
    EXPECT_GT(nReads.load(), 0);
}

}  // namespace
