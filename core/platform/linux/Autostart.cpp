#include "core/platform/Autostart.h"
