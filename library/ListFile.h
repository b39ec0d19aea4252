// What the person is told when a list file of the library cannot be read or written.
#pragma once

#include <wx/string.h>

#include "core/Result.h"

/// The failure of reading an existing list file: what (for example "folder list"), the file, why,
/// and that it stays as it is until the user changes that list (changes, for example "the folders").
Result ListReadFailure(const wxString& what, const wxString& path, const wxString& reason,
                       const wxString& changes);

/// The failure of saving a list: what was not saved, the writer's own message, and what happens now.
Result ListSaveFailure(const wxString& what, const Result& write);
