/*
 * Runs GuardExport with bodies that return and bodies that throw, and checks what reaches the
 * caller.
 */
#include "base/export_guard.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace {

TEST(GuardExport, GivesTheBodysResultOrTheFailureValue) {
    EXPECT_EQ(base::GuardExport(-1, [] { return 7; }), 7);
    EXPECT_EQ(base::GuardExport(-1, []() -> int { throw std::bad_alloc(); }), -1);
    // T is named because a bare nullptr would deduce std::nullptr_t, which the body's pointer
    // cannot become.
    EXPECT_EQ(base::GuardExport<const char*>(nullptr, []() -> const char* { throw 42; }), nullptr);
}

TEST(GuardExport, SwallowsAFailureOfABodyWithoutResult) {
    bool ran = false;
    base::GuardExport([&] {
        ran = true;
        throw std::runtime_error("inside");
    });
    EXPECT_TRUE(ran);
}

}  // namespace
