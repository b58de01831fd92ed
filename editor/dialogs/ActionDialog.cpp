#include "ActionDialog.h"
