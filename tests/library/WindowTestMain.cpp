// The library's window tests need the framework's windows, so they run as an application on a display.
#include <gtest/gtest.h>
#include <wx/log.h>

#include "tests/support/TestSupport.h"

namespace
{

// A failed framework assertion is a test failure, never a dialog that blocks the run.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line) << "wx assertion " << cond.utf8_str().data() << " in "
                                                 << func.utf8_str().data() << ": " << msg.utf8_str().data();
}

} // namespace

int main(int argc, char** argv)
{
    return testing_support::RunWindowTests(argc, argv, [] { wxSetAssertHandler(FailOnAssert); });
}
