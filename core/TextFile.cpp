#include "core/TextFile.h"
