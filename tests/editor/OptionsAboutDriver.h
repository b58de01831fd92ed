// Drives the options dialog or the About box from a second thread, as a
// user would, with the dialogs' shared driver.
#pragma once

#include "DialogDriver.h"
#include "dialogs/AboutBox.h"
#include "dialogs/OptionsDialog.h"

namespace dialog_test {

using dialog_drive::ControlText;
using dialog_drive::DialogDriver;

}  // namespace dialog_test
