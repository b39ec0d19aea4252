// What the person is told when a list file of the library cannot be read or written.
#pragma once

#include <wx/string.h>

#include "base/Result.h"

/// The two list files of the library.
enum class ListKind
{
    Folders,  ///< folders.dat
    Pictures, ///< wallpapers.dat
};

/// The failure of reading an existing list file: which list, the file, why, and that it stays as it
/// is until the user changes that list.
Result ListReadFailure(ListKind list, const wxString& path, const wxString& reason);

/// The failure of saving a list: which list was not saved, the writer's own message, and what
/// happens now.
Result ListSaveFailure(ListKind list, const Result& write);
