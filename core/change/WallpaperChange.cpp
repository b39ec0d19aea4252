#include "change/WallpaperChange.h"

#include <utility>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/translation.h>

#include "change/MonitorLayout.h"
#include "change/Wallpaper.h"
#include "desktop/Desktop.h"
#include "picture/Fitting.h"
#include "picture/PictureFile.h"
#include "storage/AppIdentity.h"
#include "storage/Settings.h"

ChangeOutcome::ChangeOutcome(Kind kind, const wxString& message, const wxString& picturePath,
                             FailureKind failureKind)
    : m_kind(kind), m_failureKind(failureKind), m_message(message), m_picturePath(picturePath)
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

ChangeOutcome ChangeOutcome::Failed(const wxString& message, FailureKind kind)
{
    return ChangeOutcome(Kind::Failed, message, wxString(), kind);
}

ChangeOutcome ChangeOutcome::Failed(const Result& failure)
{
    return Failed(failure.GetMessage(), failure.GetKind());
}

int ExitStatusFor(const ChangeOutcome& outcome)
{
    return outcome.IsFailure() ? 1 : 0;
}

namespace
{

// A failure's message, followed by what it meant for the change; the words come in the order each
// language puts them.
wxString NotChanged(const wxString& message)
{
    // TRANSLATORS: %s is the message of what went wrong, a sentence or more.
    return wxString::Format(_("%s The wallpaper was not changed."), message);
}

wxString NotShownAgain(const wxString& message)
{
    // TRANSLATORS: %s is the message of what went wrong, a sentence or more.
    return wxString::Format(_("%s The wallpaper was not shown again."), message);
}

bool HasDisplay(const std::vector<wxSize>& monitorSizes)
{
    return !monitorSizes.empty() && monitorSizes.front().GetWidth() > 0 &&
           monitorSizes.front().GetHeight() > 0;
}

// The picture made the wallpaper: style decided on the primary monitor, bitmap written for it, and
// the picture handed on for the other monitors.
ChangeOutcome ShowPicture(platform::DesktopSession& session, const Settings& settings,
                          const wxString& dataDir, const wxString& path,
                          const std::vector<wxSize>& monitorSizes)
{
    const wxSize screenSize = monitorSizes.front();
    const ResultOr<PictureHeader> headerRead = ReadPictureHeader(path);
    const bool hasHeader = headerRead.IsOk();
    // Without a header, the loader below gives the failure's message.
    const PictureHeader header = hasHeader ? *headerRead : PictureHeader();
    WallpaperStyle style = StyleFromCode(settings.GetWallpaperStyle());
    wxSize neededSize;
    bool reduceWhileDecoding = false;
    if (hasHeader)
    {
        // Decided on the true size, before decoding, so that decoding can stop at the size needed.
        style = GetEffectiveStyle(header.m_size, screenSize, style, settings.GetTileSmallPictures(),
                                  settings.GetSmallPicturesMass(), settings.GetSmartCover(),
                                  settings.GetSmartCoverTolerance());
        neededSize = GetNeededSizeForMonitors(header.m_size, monitorSizes, style);
        // Decoding straight to the size needed serves that one size; when another monitor needs
        // more than the primary one, the primary's bitmap is fitted from the decoded picture in one
        // pass rather than averaged twice.
        reduceWhileDecoding =
            settings.GetHQResampling() && neededSize == GetNeededSize(header.m_size, screenSize, style);
    }
    PixelImage picture;
    const Result loaded = LoadPicture(path, header, neededSize, picture, reduceWhileDecoding);
    if (!loaded)
        return ChangeOutcome::Failed(NotChanged(loaded.GetMessage()), loaded.GetKind());
    wxLogDebug("INFO: wallpaper style = %d", StyleCode(style));

    // The other monitors are fitted from the decoded picture itself, never from the primary's
    // bitmap: a larger monitor would get an enlarged copy of the smaller picture.
    const platform::MonitorFitter fitter =
        monitorSizes.size() > 1 ? MakeMonitorFitter(picture, header.m_size, style, settings.GetHQResampling())
                                : platform::MonitorFitter();
    // Only pictures whose header was read are decoded, so the style above stands.
    const wxString bitmapPath = JoinDataPath(dataDir, "LMRWallpaper.bmp");
    // The bitmap gets the only other reference: without a fitter the decoded pixels go as soon as
    // they are scaled. Applying after a failed write would show the previous bitmap with this
    // picture's arrangement.
    PixelImage forBitmap = picture;
    picture.Destroy();
    RenderedBitmap bitmap;
    const Result rendered = RenderWallpaper(std::move(forBitmap), header.m_size, bitmapPath, style,
                                            settings.GetHQResampling(), screenSize, &bitmap);
    if (!rendered)
        return ChangeOutcome::Failed(NotChanged(rendered.GetMessage()), rendered.GetKind());
    // A desktop that draws the wallpaper itself takes the bitmap's pixels from the fitted picture in
    // memory rather than reading the file just written back.
    const Result applied =
        ApplyWallpaper(session, bitmapPath, style, settings.GetBackground(), fitter, bitmap.Pixels());
    if (!applied)
        return ChangeOutcome::Failed(applied);
    return ChangeOutcome::Changed(path);
}

} // namespace

ChangeOutcome ChangeWallpaper(StepDirection direction, const wxString& dataDir, const wxSize& screenSize)
{
    return ChangeWallpaper(direction, dataDir, std::vector<wxSize>{screenSize});
}

ChangeOutcome ChangeWallpaper(StepDirection direction, const wxString& dataDir,
                              const std::vector<wxSize>& monitorSizes)
{
    platform::DesktopSession session;
    return ChangeWallpaper(direction, dataDir, monitorSizes, session);
}

namespace
{

// The desktop chosen with the stored settings, once for the whole change, and ready to take a
// wallpaper.
Result PrepareDesktop(platform::DesktopSession& session, const Settings& settings)
{
    Result ready = session.Choose(settings.GetDesktopBackend());
    if (ready)
        ready = session.Prepare();
    return ready.As(FailureKind::NoDesktop);
}

// Where the record cannot be written, the desktop is not touched: the screen would show a picture
// that nothing names.
Result CheckRecordable()
{
    const Result recordable = platform::CheckDesktopRecord();
    if (!recordable)
        return Result::Fail(wxGetTranslation(kUnrecordedMessage) + recordable.GetMessage(),
                            FailureKind::Storage);
    return recordable;
}

} // namespace

ChangeOutcome ChangeWallpaper(StepDirection direction, const wxString& dataDir,
                              const std::vector<wxSize>& monitorSizes, platform::DesktopSession& session)
{
    Settings settings;
    const Result loaded = settings.Load();
    if (!loaded)
        return ChangeOutcome::Failed(NotChanged(loaded.GetMessage()), FailureKind::Storage);
    const wxString queuePath = WallpaperQueue::GetFilePath(dataDir);
    // Read once: the step and the picture come from the same lines.
    const ResultOr<std::vector<wxString>> read = WallpaperQueue::ReadLines(queuePath);
    if (!read)
        return ChangeOutcome::Failed(NotChanged(read.GetMessage()), FailureKind::Storage);
    const std::vector<wxString>& queue = *read;

    // An empty queue is no failure, whatever the desktop; and a desktop that cannot take a wallpaper
    // must not use up a queue position.
    if (queue.empty())
        return ChangeOutcome::NothingToDo();
    if (!HasDisplay(monitorSizes))
        return ChangeOutcome::Failed(_("The wallpaper was not changed: there is no display to show it on."),
                                     FailureKind::NoDesktop);
    // It fails only when there is no desktop service to take a wallpaper in this session.
    const Result ready = PrepareDesktop(session, settings);
    if (!ready)
        return ChangeOutcome::Failed(ready);

    // A wallpaper that its record could not name is not shown; asked before the position moves, so
    // that such a run leaves everything as it was.
    const Result recordable = CheckRecordable();
    if (!recordable)
        return ChangeOutcome::Failed(recordable);

    // The position is stored before the desktop changes: a change whose position cannot be kept
    // would bring the same picture back at every run, so it does not happen at all.
    const ResultOr<int> stepped = WallpaperQueue::StepIndex(queue.size(), direction);
    if (!stepped)
        // TRANSLATORS: %s is the message of the failed write, a sentence or more.
        return ChangeOutcome::Failed(
            wxString::Format(_("The wallpaper was not changed: the queue position cannot be stored. %s"),
                             stepped.GetMessage()),
            FailureKind::Storage);
    const wxString path = WallpaperQueue::PicturePathAt(queue, *stepped);

    // The position has moved on already; a picture that cannot be used ends the run and leaves the
    // desktop and the bitmap as they are, so the next run moves past it.
    if (path.empty())
        return ChangeOutcome::Failed(wxString::Format(_("Queue entry %d of \"%s\" names no picture file that "
                                                        "exists; the wallpaper was not changed."),
                                                      *stepped, queuePath),
                                     FailureKind::PictureUnusable);
    return ShowPicture(session, settings, dataDir, path, monitorSizes);
}

ChangeOutcome RefreshWallpaper(const wxString& dataDir, const std::vector<wxSize>& monitorSizes)
{
    platform::DesktopSession session;
    return RefreshWallpaper(dataDir, monitorSizes, session);
}

ChangeOutcome RefreshWallpaper(const wxString& dataDir, const std::vector<wxSize>& monitorSizes,
                               platform::DesktopSession& session)
{
    Settings settings;
    const Result loaded = settings.Load();
    if (!loaded)
        return ChangeOutcome::Failed(NotShownAgain(loaded.GetMessage()), FailureKind::Storage);
    const wxString queuePath = WallpaperQueue::GetFilePath(dataDir);
    const wxString bitmapPath = JoinDataPath(dataDir, "LMRWallpaper.bmp");
    // A queue or position that cannot be read leaves the bitmap shown now to draw again, and is still
    // a failure to tell.
    wxString failure;
    FailureKind failureKind = FailureKind::Other;
    std::vector<wxString> queue;
    int position = -1;
    ResultOr<std::vector<wxString>> lines = WallpaperQueue::ReadLines(queuePath);
    Result read = lines.GetResult();
    if (lines)
    {
        queue = *std::move(lines);
        const ResultOr<int> current = WallpaperQueue::CurrentPosition(queue.size());
        read = current.GetResult();
        position = current ? *current : -1;
    }
    if (!read)
    {
        failure = read.GetMessage();
        failureKind = FailureKind::Storage;
    }
    const wxString path = WallpaperQueue::PicturePathAt(queue, position);
    if (path.empty() && !wxFileExists(bitmapPath))
        return failure.empty() ? ChangeOutcome::NothingToDo() : ChangeOutcome::Failed(failure, failureKind);
    if (!HasDisplay(monitorSizes))
        return ChangeOutcome::Failed(
            _("The wallpaper was not shown again: there is no display to show it on."),
            FailureKind::NoDesktop);
    const Result ready = PrepareDesktop(session, settings);
    if (!ready)
        return ChangeOutcome::Failed(ready);

    if (!path.empty())
    {
        const Result recordable = CheckRecordable();
        const ChangeOutcome shown = recordable ? ShowPicture(session, settings, dataDir, path, monitorSizes)
                                               : ChangeOutcome::Failed(recordable);
        if (!shown.IsFailure())
            return shown;
        failure = shown.GetMessage();
        failureKind = shown.GetFailureKind();
    }
    // The desktop shows the bitmap of the last change that worked; that is what is drawn again. A
    // picture that could not be shown is still a failure to tell, after the redraw.
    if (!wxFileExists(bitmapPath))
        return ChangeOutcome::Failed(failure, failureKind);
    // Drawn as recorded: the record names what the desktop showed before the monitors changed.
    platform::DesktopValues recorded = platform::ReadDesktopValues();
    recorded.m_wallpaper = bitmapPath;
    const Result redrawn = session.SetWallpaper(recorded);
    if (!redrawn)
        return failure.empty() ? ChangeOutcome::Failed(redrawn.As(FailureKind::Desktop))
                               : ChangeOutcome::Failed(failure, failureKind);
    if (!failure.empty())
        // TRANSLATORS: %s is the message of what went wrong, a sentence or more.
        return ChangeOutcome::Failed(
            wxString::Format(_("%s The wallpaper shown before was drawn again."), failure), failureKind);
    return ChangeOutcome::Changed(bitmapPath);
}
