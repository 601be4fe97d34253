#include "platform/core/Event.h"
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

using platform::Event;

// What a listener does to its own event while it runs, and what the two invocations that
// follow (the one running and the next) then call. Listeners log their letter.
TEST(Event, ChangesMadeWhileRunningWaitForTheNextInvocation) {
    struct Case {
        const char* what;
        std::function<void(Event<>&, std::string& log, int idA, int idC)> during; // run by "b"
        std::string first, second;
    };
    const Case cases[] = {
        {"nothing", [](Event<>&, std::string&, int, int) {}, "abc", "abc"},
        {"adds d",
         [](Event<>& e, std::string& log, int, int) { e.AddListener([&log] { log += 'd'; }); },
         "abc", "abcd"},
        {"removes c", [](Event<>& e, std::string&, int, int c) { e.RemoveListener(c); }, "abc",
         "ab"},
        {"removes a", [](Event<>& e, std::string&, int a, int) { e.RemoveListener(a); }, "abc",
         "bc"},
        {"removes all", [](Event<>& e, std::string&, int, int) { e.RemoveAllListeners(); }, "abc",
         ""},
        {"invokes itself once, after removing c",
         [](Event<>& e, std::string&, int, int c) {
             static bool nested = false;
             if (nested) return;
             nested = true;
             e.RemoveListener(c);
             e.Invoke(); // sees the removal: "ab" inside
             nested = false;
         },
         "ababc", "ab"},
    };
    for (const Case& c : cases) {
        Event<> e;
        std::string log;
        bool second = false;
        const int a = e.AddListener([&] { log += 'a'; });
        int idC = 0;
        e.AddListener([&] {
            log += 'b';
            if (!second) c.during(e, log, a, idC);
        });
        idC = e.AddListener([&] { log += 'c'; });
        e.Invoke();
        EXPECT_EQ(log, c.first) << c.what;
        log.clear();
        second = true;
        e.Invoke();
        EXPECT_EQ(log, c.second) << c.what;
    }
}

// A copy keeps its own listeners: a change to either leaves the other as it was.
TEST(Event, CopiesAreIndependent) {
    Event<int> e;
    int sum = 0;
    e.AddListener([&](int v) { sum += v; });
    Event<int> copy = e;
    copy.AddListener([&](int v) { sum += 10 * v; });
    e.Invoke(1);
    EXPECT_EQ(sum, 1);
    copy.Invoke(1);
    EXPECT_EQ(sum, 12);
    e.RemoveAllListeners();
    copy.Invoke(1);
    EXPECT_EQ(sum, 23);
    EXPECT_EQ(e.listenerCount(), 0);
    EXPECT_EQ(copy.listenerCount(), 2);
}

} // namespace
