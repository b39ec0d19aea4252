#include "core/WallpaperQueue.h"
