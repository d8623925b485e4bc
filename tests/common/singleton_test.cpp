/*
 * Checks that eight threads asking for a lazily created object together all get the same one, and
 * that taking it out empties the slot.
 */
#include "common/singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "support/sync.h"

namespace Norvfm {
namespace {

struct Widget {
    Widget() { ++constructed; }
    static std::atomic<int> constructed;
};
std::atomic<int> Widget::constructed{0};

TEST(SingletonTest, ConcurrentCreationBuildsOneObject) {
    Widget::constructed = 0;  // the count is the process's; a repeated run starts again
    std::atomic<Widget*> instance{nullptr};
    ACE_Thread_Mutex mutex;
    // Holds the threads back until all are created, so that their calls overlap.
    test::Latch start(1);
    std::vector<Widget*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            start.Wait();
            // Each thread writes its own element, so the vector needs no lock; the joins make the
            // results readable.
            seen[t] = DoubleCheckedInstance(instance, mutex, [] { return new Widget; });
        });
    start.CountDown();
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(Widget::constructed, 1);
    for (Widget* w : seen) EXPECT_EQ(w, instance.load());
    // TakeInstance passes ownership to the caller, hence the delete; a second take finds null.
    delete TakeInstance(instance, mutex);
    EXPECT_EQ(instance.load(), nullptr);
    EXPECT_EQ(TakeInstance(instance, mutex), nullptr);
}

}  // namespace
}  // namespace Norvfm
