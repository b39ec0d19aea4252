// Shared set-up of the fuzz targets: the framework initialised once, its log silenced, and the
// input handed to file-based readers through a scratch file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <wx/string.h>

/// Initialises the framework (base library and image handlers) once per process.
void InitFuzzEnvironment();

/// Writes the input to this process's scratch file and returns its path.
const wxString& WriteScratchFile(const uint8_t* data, size_t size, const char* suffix);
