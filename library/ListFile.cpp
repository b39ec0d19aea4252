#include "library/ListFile.h"

#include "core/TextFile.h"

Result ListReadFailure(const wxString& what, const wxString& path, const wxString& reason,
                       const wxString& changes)
{
    return Result::Fail(wxString::Format("The %s %s could not be read (%s). It is left as it is and is only "
                                         "replaced if you change %s.",
                                         what, path, reason, changes));
}

Result ListSaveFailure(const wxString& what, const Result& write)
{
    return Result::Fail(
        wxString::Format("The %s could not be saved.\n\n%s\n\nThe previous file was left as it "
                         "was. Your changes are still shown in this window, and Lumora tries "
                         "again at the next save; free some disk space or check the folder's "
                         "permissions.",
                         what, write.GetMessage()));
}
