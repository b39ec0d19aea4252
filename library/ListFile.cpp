#include "library/ListFile.h"

#include <wx/translation.h>

// Whole sentences for each list, so that every language can build them in its own order.
Result ListReadFailure(ListKind list, const wxString& path, const wxString& reason)
{
    if (list == ListKind::Folders)
        return Result::Fail(wxString::Format(
            // TRANSLATORS: The first %s is the file's path, the second why it could not be read.
            _("The folder list %s could not be read (%s). It is left as it is and is only replaced if you "
              "change the folders."),
            path, reason));
    return Result::Fail(wxString::Format(
        // TRANSLATORS: The first %s is the file's path, the second why it could not be read.
        _("The picture list %s could not be read (%s). It is left as it is and is only replaced if you "
          "change the pictures."),
        path, reason));
}

Result ListSaveFailure(ListKind list, const Result& write)
{
    if (list == ListKind::Folders)
        return Result::Fail(wxString::Format(
            // TRANSLATORS: %s is the message of the failed write, which names the file.
            _("The folder list could not be saved.\n\n%s\n\nThe previous file was left as it was. Your "
              "changes are still shown in this window, and Lumora tries again at the next save; free some "
              "disk space or check the folder's permissions."),
            write.GetMessage()));
    return Result::Fail(wxString::Format(
        // TRANSLATORS: %s is the message of the failed write, which names the file.
        _("The picture list could not be saved.\n\n%s\n\nThe previous file was left as it was. Your "
          "changes are still shown in this window, and Lumora tries again at the next save; free some "
          "disk space or check the folder's permissions."),
        write.GetMessage()));
}
