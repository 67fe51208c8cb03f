#include "support/window_rig.h"

#include <gtest/gtest.h>

namespace zorvan::test {
namespace {

TEST(MainWindow, StartsWithStartPageOnTopAndDesignTimers) {
    WindowRig rig;
    auto* frame4 = rig.controls().find("Frame4");
    ASSERT_NE(frame4, nullptr);
    EXPECT_FALSE(frame4->isHidden());
    // The start page is the top-most child of the window.
    EXPECT_EQ(rig.window->children().last(), frame4);

    struct Row {
        const char* name;
        int interval;
        bool on;
    };
    const Row design[] = {{"TMRComm", 1000, false}, {"tmrTimer", 1, true}, {"Timer1", 10, false},
                          {"Timer10", 1, false},    {"Timer2", 50, false}, {"Timer3", 30, false},
                          {"Timer4", 1, true},      {"Timer5", 20, false}, {"Timer6", 1000, false},
                          {"Timer7", 50, false},    {"Timer8", 1, false},  {"Timer9", 1, true},
                          {"Timer11", 200, false}};
    for (const auto& r : design) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(rig.window->timers().interval(r.name), r.interval);
        EXPECT_EQ(rig.window->timers().isEnabled(r.name), r.on);
    }
}

} // namespace
} // namespace zorvan::test
