/*
 * Runs a program to its end without a shell, collecting its error text and, on request, its
 * output; a failed start and an unsuccessful exit both log a reason and return false.
 */
#include <glib.h>
#include <string>
#include <wx/log.h>

#include "core/platform/linux/DesktopBackends.h"

namespace platform
{

bool RunHelperProgram(const std::vector<wxString>& argv, wxString* output)
{
    if (argv.empty())
        return false;
    std::vector<std::string> args;
    for (const wxString& arg : argv)
        args.push_back(std::string(arg.utf8_str()));
    // These pointers reach into the strings of args, so they are taken only once args is complete;
    // growing it later could move the strings and leave them dangling.
    std::vector<gchar*> cargs;
    for (std::string& arg : args)
        cargs.push_back(arg.data());
    cargs.push_back(nullptr);

    gchar* out = nullptr;
    gchar* err = nullptr;
    gint status = 0;
    GError* error = nullptr;
    // An argument vector and no shell: a path in the arguments is only ever data.
    const gboolean ran = g_spawn_sync(nullptr, cargs.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                                      output ? &out : nullptr, &err, &status, &error);
    if (!ran)
    {
        wxLogError("Cannot run \"%s\": %s", argv[0], wxString::FromUTF8(error->message));
        g_error_free(error);
        return false;
    }
    // Filled before the exit status is checked, so the caller gets the output of a failed program
    // too.
    if (output)
        *output = wxString::FromUTF8(out ? out : "");
    const wxString errors = wxString::FromUTF8(err ? err : "").Strip(wxString::both);
    g_free(out);
    g_free(err);
    if (!g_spawn_check_wait_status(status, &error))
    {
        wxLogError("\"%s\" failed: %s", argv[0],
                   errors.empty() ? wxString::FromUTF8(error->message) : errors);
        g_error_free(error);
        return false;
    }
    return true;
}

} // namespace platform
