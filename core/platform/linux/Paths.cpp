#include "core/platform/Paths.h"
