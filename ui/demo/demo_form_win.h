// The sample form of the demo program: one of each common control of the
// layer, with a menu bar, laid out as a small settings dialog.
#ifndef ORBELIN_UI_DEMO_DEMO_FORM_WIN_H
#define ORBELIN_UI_DEMO_DEMO_FORM_WIN_H

#include "ui/model/menu_model.h"
#include "ui/win/form_win.h"

namespace ui::demo {

class DemoForm : public Form {
public:
    DemoForm();

private:
    MenuModel menu_;
};

}  // namespace ui::demo

#endif
