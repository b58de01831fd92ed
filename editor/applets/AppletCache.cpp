#include "AppletCache.h"
