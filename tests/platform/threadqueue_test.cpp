/*
 * Exercises a message queue by itself, then the same kind of messages sent to a running platform
 * thread. The queue tests post and take directly, with a second thread only where a wait must be
 * ended from outside. The thread tests run CountMessages as the body: it counts messages in an
 * atomic owned by the test until code 0 makes it return. The test therefore joins the thread
 * before it reads the result and deletes the object.
 */
#include "platform/threadqueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/thread.h"

namespace {

using std::chrono::steady_clock;

TEST(ThreadQueue, TakesTheOldestInRangeAndKeepsTheRest) {
    CThreadQueue queue;
    // Arrival order decides, not the code: within 1025 to 1032 the takes give 1025, 1027, 1026,
    // while 10 and 20 stay queued in their own order.
    for (unsigned code : {10U, 1025U, 20U, 1027U, 1026U}) {
        EXPECT_TRUE(queue.Post(Message{code, code, 0}));
    }
    Message msg;
    ASSERT_TRUE(queue.TakeInRange(1025, 1032, &msg));
    EXPECT_EQ(msg.code, 1025U);
    ASSERT_TRUE(queue.TakeInRange(1025, 1032, &msg));
    EXPECT_EQ(msg.code, 1027U);
    ASSERT_TRUE(queue.TakeInRange(1025, 1032, &msg));
    EXPECT_EQ(msg.code, 1026U);
    EXPECT_FALSE(queue.TakeInRange(1025, 1032, &msg));
    EXPECT_EQ(queue.Count(), 2U);
    ASSERT_TRUE(queue.TakeInRange(0, ~0U, &msg));
    EXPECT_EQ(msg.code, 10U);
    ASSERT_TRUE(queue.TakeInRange(0, ~0U, &msg));
    EXPECT_EQ(msg.code, 20U);
}

TEST(ThreadQueue, FullQueueRefusesAndWrapsAround) {
    CThreadQueue queue;
    // A round passes QUEUE_CAPACITY + 1 accepted messages through the queue, so the following
    // round begins one slot further on and its fill crosses the end of the ring.
    for (std::size_t round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < CThreadQueue::QUEUE_CAPACITY; ++i) {
            EXPECT_TRUE(queue.Post(Message{static_cast<unsigned>(i), 0, 0}));
        }
        EXPECT_FALSE(queue.Post(Message{9999, 0, 0}));
        Message msg;
        for (std::size_t i = 0; i < CThreadQueue::QUEUE_CAPACITY; ++i) {
            ASSERT_TRUE(queue.TakeInRange(0, ~0U, &msg));
            EXPECT_EQ(msg.code, i);
        }
        EXPECT_FALSE(queue.TakeInRange(0, ~0U, &msg));
        // Leave one in so the next round starts at another place in the ring.
        queue.Post(Message{0, 0, 0});
        ASSERT_TRUE(queue.TakeInRange(0, ~0U, &msg));
    }
}

TEST(ThreadQueue, WaitReturnsForMessagesInRangeOnly) {
    CThreadQueue queue;
    queue.Post(Message{5, 0, 0});
    // A message outside the range does not end the wait; the deadline does.
    EXPECT_FALSE(queue.WaitUntil(steady_clock::now() + std::chrono::milliseconds(20), 1025, 1032));
    std::thread poster([&queue] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        queue.Post(Message{1027, 0, 0});
    });
    // The hour is far beyond the poster's 20 ms, so a true result comes from message 1027 and not
    // from the deadline. Message 5 is still queued here.
    EXPECT_TRUE(queue.WaitUntil(steady_clock::now() + std::chrono::hours(1), 1025, 1032));
    poster.join();
}

unsigned CountMessages(void* pParam) {
    auto* pSeen = static_cast<std::atomic<int>*>(pParam);
    Message msg;
    for (;;) {
        WaitThreadMessage(steady_clock::now() + std::chrono::hours(1), 0, ~0U);
        // One wait can cover several posts, so the queue is drained before waiting again. The
        // wait's result is not needed: after a timeout the peek finds nothing and the loop waits
        // anew.
        while (PeekThreadMessage(0, ~0U, &msg)) {
            if (msg.code == 0) {
                return 7;
            }
            pSeen->fetch_add(1);
        }
    }
}

TEST(PlatformThread, PostedMessagesReachTheThreadAndItsResultComesBack) {
    std::atomic<int> nSeen{0};
    CPlatformThread* pThread = CPlatformThread::Start(&CountMessages, &nSeen, THREAD_NICE_GPS);
    ASSERT_NE(pThread, nullptr);
    std::thread other([pThread] {
        for (int i = 0; i < 100; ++i) {
            while (!pThread->PostThreadMessage(1)) {
                YieldThread();
            }
        }
    });
    // Code 0 may be posted only after this join. Messages are taken oldest first, so the 100
    // counted ones then come before the one that ends the thread.
    other.join();
    while (!pThread->PostThreadMessage(0)) {
        YieldThread();
    }
    EXPECT_EQ(pThread->Join(), 7U);
    EXPECT_FALSE(pThread->IsRunning());
    EXPECT_EQ(nSeen.load(), 100);
    delete pThread;

    // A thread that is not the platform's has no queue.
    Message msg;
    EXPECT_FALSE(PeekThreadMessage(0, ~0U, &msg));
    EXPECT_EQ(CurrentPlatformThread(), nullptr);
}

TEST(PlatformThread, StartFailureIsReportedAsNone) {
    CPlatformThread::FailNextStartsForTest(1);
    std::atomic<int> nSeen{0};
    EXPECT_EQ(CPlatformThread::Start(&CountMessages, &nSeen, 0), nullptr);
}

}  // namespace
