// A suite of window tests shares one shown form; each test builds its
// controls on a fresh client-aligned panel that is destroyed after it, so
// no test sees another's controls or a size another left behind.
#ifndef ORBELIN_UI_HARNESS_HOST_PANEL_FIXTURE_WIN_H
#define ORBELIN_UI_HARNESS_HOST_PANEL_FIXTURE_WIN_H

#include <gtest/gtest.h>

#include "ui/harness/harness_win.h"
#include "ui/win/form_win.h"
#include "ui/win/static_win.h"

namespace ui::harness {

class HostPanelFixture : public testing::Test {
protected:
    // Called from the suite's own SetUpTestSuite with its window class.
    static void OpenForm(const char* className, Size clientSize) {
        Form::CreateArgs args;
        args.className = className;
        args.clientSize = clientSize;
        clientSize_ = clientSize;
        form_ = new Form(args);
        form_->Show();
    }
    static void TearDownTestSuite() {
        delete form_;
        form_ = nullptr;
    }
    void SetUp() override {
        Panel::CreateArgs args;
        args.align = Align::Client;
        args.outerBevel = Bevel::None;
        host_ = &form_->Add<Panel>(args);
    }
    void TearDown() override {
        form_->Destroy(*host_);
        form_->SetClientSize(clientSize_);
        PumpUntilIdle();
    }
    template <class T>
    T& Make(typename T::CreateArgs args) {
        return host_->Add<T>(args);
    }

    inline static Form* form_ = nullptr;
    inline static Size clientSize_{};
    Panel* host_ = nullptr;
};

}  // namespace ui::harness

#endif
