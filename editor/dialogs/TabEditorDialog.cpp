#include "TabEditorDialog.h"
