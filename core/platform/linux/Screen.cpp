#include "core/platform/Screen.h"
