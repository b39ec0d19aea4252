#include "core/WallpaperChange.h"

#include <wx/log.h>

#include "core/AppIdentity.h"
#include "core/Fitting.h"
#include "core/Image.h"
#include "core/PictureFile.h"
#include "core/Settings.h"
#include "core/Wallpaper.h"
#include "core/platform/Desktop.h"

ChangeOutcome::ChangeOutcome(Kind kind, const wxString& message, const wxString& picturePath)
    : m_kind(kind), m_message(message), m_picturePath(picturePath)
{
}

ChangeOutcome ChangeOutcome::Changed(const wxString& picturePath)
{
    return ChangeOutcome(Kind::Changed, wxString(), picturePath);
}

ChangeOutcome ChangeOutcome::NothingToDo()
{
    return ChangeOutcome(Kind::NothingToDo, wxString(), wxString());
}

ChangeOutcome ChangeOutcome::Failed(const wxString& message)
{
    return ChangeOutcome(Kind::Failed, message, wxString());
}

int ExitStatusFor(const ChangeOutcome& outcome)
{
    return outcome.IsFailure() ? 1 : 0;
}

ChangeOutcome ChangeWallpaper(StepDirection direction, const wxString& dataDir, const wxSize& screenSize)
{
    Settings settings;
    settings.Load();
    const wxString queuePath = WallpaperQueue::GetFilePath(dataDir);

    // An empty queue is no failure, whatever the desktop; and a desktop that cannot take a wallpaper
    // must not use up a queue position.
    if (WallpaperQueue::CountLines(queuePath) == 0)
        return ChangeOutcome::NothingToDo();
    if (screenSize.GetWidth() <= 0 || screenSize.GetHeight() <= 0)
        return ChangeOutcome::Failed("The wallpaper was not changed: there is no display to show it on.");
    const Result ready = platform::PrepareDesktop();
    if (!ready)
        return ChangeOutcome::Failed(ready.GetMessage());

    const int position = WallpaperQueue::StepIndex(queuePath, direction);
    if (position == -1)
        return ChangeOutcome::NothingToDo();
    const wxString path = WallpaperQueue::ReadFileName(queuePath, position);

    // The position has moved on already; a picture that cannot be used ends the run and leaves the
    // desktop and the bitmap as they are, so the next run moves past it.
    if (path.empty())
        return ChangeOutcome::Failed(wxString::Format(
            "Queue entry %d of \"%s\" names no picture file that exists; the wallpaper was not changed.",
            position, queuePath));
    PictureHeader header;
    const bool hasHeader = ReadPictureHeader(path, header);
    WallpaperStyle style = StyleFromCode(settings.m_wallpaperStyle);
    wxSize neededSize;
    if (hasHeader)
    {
        // Decided on the true size, before decoding, so that decoding can stop at the size needed.
        style = GetEffectiveStyle(header.m_size, screenSize, style, settings.m_tileSmallPictures,
                                  settings.m_smallPicturesMass, settings.m_smartCover,
                                  settings.m_smartCoverTolerance);
        neededSize = GetNeededSize(header.m_size, screenSize, style);
    }
    Image picture;
    wxString error;
    if (!LoadPicture(path, header, neededSize, picture, error, settings.m_hqResampling))
        return ChangeOutcome::Failed(error + " The wallpaper was not changed.");
    wxLogDebug("INFO: wallpaper style = %d", StyleCode(style));

    // Only pictures whose header was read are decoded, so the style above stands.
    const wxString bitmapPath = JoinDataPath(dataDir, "LMRWallpaper.bmp");
    // Applying after a failed write would show the previous bitmap with this picture's arrangement.
    const Result rendered =
        RenderWallpaper(picture, header.m_size, bitmapPath, style, settings.m_hqResampling, screenSize);
    if (!rendered)
        return ChangeOutcome::Failed(rendered.GetMessage() + " The wallpaper was not changed.");
    picture.Destroy();
    const Result applied = ApplyWallpaper(bitmapPath, style, settings.m_background);
    if (!applied)
        return ChangeOutcome::Failed(applied.GetMessage());
    return ChangeOutcome::Changed(path);
}
