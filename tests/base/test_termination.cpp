// The pending request to end the program: the first signal that asked stays
// the one the program ends by, whatever comes after it.
#include <gtest/gtest.h>

#include <csignal>

#include "base/termination.h"

namespace {

struct TwoRequests {
    int first, second;
};

TEST(Termination, ASecondRequestWhileTheFirstWaitsLeavesTheFirst)
{
    static constexpr TwoRequests cases[] = {
        {SIGTERM, SIGINT},
        {SIGINT, SIGTERM},
        {SIGQUIT, SIGINT},
        {SIGINT, SIGINT},
    };
    for (const TwoRequests &c : cases) {
        termination_clear();
        EXPECT_EQ(termination_pending(), 0);
        EXPECT_EQ(termination_request(c.first), 0) << "none was pending";
        EXPECT_EQ(termination_request(c.second), 1) << "one was pending";
        EXPECT_EQ(termination_pending(), c.first) << c.first << " then " << c.second;
    }
    termination_clear();
    EXPECT_EQ(termination_pending(), 0);
}

}  // namespace
