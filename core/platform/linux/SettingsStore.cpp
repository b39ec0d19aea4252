#include "core/platform/SettingsStore.h"
