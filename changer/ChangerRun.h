// The change a changer run was asked for, made and reported; shared by the Windows and Linux shells.
#pragma once

#include <wx/string.h>

#include "changer/ChangerCommand.h"

/// Makes the change for the present monitors with the data folder's queue and settings. A failure
/// goes to the error log and, where nobody watches a terminal, to a desktop notification. Returns
/// the exit status: 0 changed or nothing to do, 1 failed.
int RunChangerCommand(ChangerCommand command, const wxString& dataDir);
