#include "core/Fitting.h"
