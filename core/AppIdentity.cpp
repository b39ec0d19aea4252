#include "core/AppIdentity.h"
