#include "core/platform/Process.h"
