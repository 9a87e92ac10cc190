// The demo form opens with its controls and leaves a screenshot in the
// build folder for people to look at.
#include "ui/demo/demo_form_win.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "ui/harness/harness_win.h"

namespace ui::demo {
namespace {

TEST(DemoForm, ShowsItsControlsAndWritesAScreenshot) {
    DemoForm form;
    form.Show();
    harness::PumpUntilIdle();
    EXPECT_EQ(harness::FindThreadWindow("TOrbelinUiDemo"), form.Handle());
    EXPECT_NE(harness::FindChildWindow(form.Handle(), "Button", "Cancel"), nullptr);
    EXPECT_NE(harness::FindChildWindow(form.Handle(), "Edit", "hello.pq"), nullptr);
    EXPECT_NE(GetMenu(form.Handle()), nullptr);

    const std::string path = std::string(ORBELIN_SCREENSHOT_DIR) + "/demo.png";
    ASSERT_TRUE(harness::SaveScreenshot(form.Handle(), path));
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    unsigned char signature[8] = {};
    EXPECT_EQ(std::fread(signature, 1, 8, file), 8u);
    std::fclose(file);
    EXPECT_EQ(signature[1], 'P');
    form.Hide();
}

}  // namespace
}  // namespace ui::demo
