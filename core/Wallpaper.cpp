#include "core/Wallpaper.h"
