// Picture loading in the Windows build: every hostile fixture and every file of the fuzzing
// regressions through the loader that the changer and the preview share. One line per file; exit
// status 0 only when each gives a picture or a message that names it, as expected. A crash in a
// decoder ends the program with the exception's status instead.
//   lmr_picture_check FIXTURE_FOLDER REGRESSION_FOLDER
#include <cstdio>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>

#include "picture/PictureFile.h"
#include "tests/hostile/HostileFixtures.h"

namespace
{

const char* OutcomeName(Outcome outcome)
{
    return outcome == Outcome::Loads ? "loads" : outcome == Outcome::Refused ? "refused" : "either";
}

// Loads one file; false (with a line saying why) when the result is not the expected one.
bool Check(const wxString& path, Outcome expected)
{
    PixelImage picture;
    const Result result = LoadPictureFile(path, wxSize(), picture);
    const bool loaded = result.IsOk();
    const wxString& error = result.GetMessage();
    bool ok = loaded ? expected != Outcome::Refused && picture.IsOk() : expected != Outcome::Loads;
    if (!loaded && !error.Contains(path))
        ok = false;
    std::printf("%s %s: %s (expected %s)%s%s\n", ok ? "ok" : "FAIL",
                static_cast<const char*>(wxFileName(path).GetFullName().utf8_str()),
                loaded ? "picture" : "refused", OutcomeName(expected), loaded ? "" : " - ",
                loaded ? "" : static_cast<const char*>(error.utf8_str()));
    std::fflush(stdout);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer(argc, argv);
    if (!initializer.IsOk() || argc != 3)
    {
        std::fprintf(stderr, "usage: lmr_picture_check FIXTURE_FOLDER REGRESSION_FOLDER\n");
        return 2;
    }
    wxInitAllImageHandlers();
    const wxString fixtureDir = wxString(argv[1]);
    const wxString regressionDir = wxString(argv[2]);
    int failed = 0;
    int checked = 0;

    for (const HostileFixture& fixture : MakeHostileFixtures())
    {
        const wxString path = wxFileName(fixtureDir, wxString::FromUTF8(fixture.m_name)).GetFullPath();
        wxFFile file(path, "wb");
        if (!file.IsOpened() ||
            file.Write(fixture.m_bytes.data(), fixture.m_bytes.size()) != fixture.m_bytes.size() ||
            !file.Close())
        {
            std::printf("FAIL %s: cannot write the fixture\n", fixture.m_name.c_str());
            ++failed;
            continue;
        }
        failed += !Check(path, fixture.m_outcome);
        ++checked;
    }

    // Each of them once crashed a decoder; now each loads or is refused with a message.
    wxArrayString regressions;
    wxDir::GetAllFiles(regressionDir, &regressions);
    for (const wxString& path : regressions)
    {
        failed += !Check(path, Outcome::Either);
        ++checked;
        if (!path.Lower().EndsWith(".gif"))
            continue;
        // The decoder on its own, as if the header walk had let the file through.
        PictureHeader asGif;
        asGif.m_format = FindPictureFormat("gif");
        asGif.m_size = wxSize(1, 1);
        PixelImage picture;
        const bool loaded = LoadPicture(path, asGif, wxSize(), picture).IsOk();
        std::printf("ok decoder alone on %s: %s\n",
                    static_cast<const char*>(wxFileName(path).GetFullName().utf8_str()),
                    loaded ? "picture" : "refused");
        std::fflush(stdout);
    }
    if (regressions.empty())
    {
        std::printf("FAIL no regression files in %s\n", static_cast<const char*>(regressionDir.utf8_str()));
        ++failed;
    }
    std::printf("%d files, %d failed\n", checked, failed);
    return failed == 0 ? 0 : 1;
}
