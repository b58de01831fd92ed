#include "ItemEditorDialog.h"
