#include "ActionRows.h"
