#include "StartMenuTree.h"
