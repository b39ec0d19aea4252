#include "core/platform/Desktop.h"
