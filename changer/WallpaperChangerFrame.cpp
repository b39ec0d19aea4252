#include "changer/WallpaperChangerFrame.h"

#include <wx/filefn.h>
#include <wx/log.h>

#include "changer/WallpaperChangerApp.h"
#include "core/AppIdentity.h"
#include "core/Fitting.h"
#include "core/Image.h"
#include "core/MonitorLayout.h"
#include "core/PictureFile.h"
#include "core/Wallpaper.h"
#include "core/WallpaperQueue.h"
#include "core/platform/Desktop.h"
#include "core/platform/Screen.h"

// clang-format off
wxBEGIN_EVENT_TABLE(WallpaperChangerFrame, wxFrame)
    EVT_CLOSE(WallpaperChangerFrame::OnClose)
wxEND_EVENT_TABLE()
// clang-format on

WallpaperChangerFrame::WallpaperChangerFrame(wxFrame* parent, wxWindowID id, const wxString& title)
    : wxFrame(parent, id, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE)
{
    wxInitAllImageHandlers();
    m_dataDir = wxGetApp().m_dataDir;
    m_queuePath = WallpaperQueue::GetFilePath(m_dataDir);
    m_settings.Load();
    if (!ChangeWallpaper())
        wxGetApp().m_status = 1;
}

bool WallpaperChangerFrame::ChangeWallpaper()
{
    const bool refresh = wxGetApp().m_command == WallpaperChangerApp::kRefreshCommand;
    const wxString bitmapPath = JoinDataPath(m_dataDir, "LMRWallpaper.bmp");
    int position;
    if (refresh)
    {
        position = WallpaperQueue::CurrentPosition(m_queuePath);
        if (position == -1)
            return RedrawBitmap(bitmapPath);
    }
    else
    {
        const int direction = wxGetApp().m_command == 1 ? WallpaperQueue::Previous : WallpaperQueue::Next;
        position = WallpaperQueue::StepIndex(m_queuePath, direction);
        if (position == -1)
            return true;
    }
    const wxString path = WallpaperQueue::ReadFileName(m_queuePath, position);
    // The picture of the last change is gone: the desktop keeps what it shows, drawn anew.
    if (refresh && path.empty())
        return RedrawBitmap(bitmapPath);

    // The position has moved on already; a picture that cannot be used ends the run and leaves the
    // desktop and the bitmap as they are, so the next run moves past it.
    if (path.empty())
    {
        wxLogError(
            "Queue entry %d of \"%s\" names no picture file that exists; the wallpaper was not changed.",
            position, m_queuePath);
        return false;
    }
    PictureHeader header;
    const bool hasHeader = ReadPictureHeader(path, header);
    wxString monitorError;
    const std::vector<platform::Monitor> monitors = platform::GetMonitors(monitorError);
    std::vector<wxSize> monitorSizes;
    for (const platform::Monitor& monitor : monitors)
        monitorSizes.push_back(monitor.m_area.GetSize());
    const wxSize screen = platform::GetScreenSize();
    int style = m_settings.m_wallpaperStyle;
    wxSize neededSize;
    if (hasHeader)
    {
        // Decided on the true size, before decoding, so that decoding can stop at the size needed.
        style = GetEffectiveStyle(header.m_size, screen, m_settings.m_wallpaperStyle,
                                  m_settings.m_tileSmallPictures, m_settings.m_smallPicturesMass,
                                  m_settings.m_smartCover, m_settings.m_smartCoverTolerance);
        neededSize = GetNeededSizeForMonitors(header.m_size, monitorSizes, style);
    }
    Image picture;
    wxString error;
    if (!LoadPicture(path, header, neededSize, picture, error))
    {
        if (refresh)
            return RedrawBitmap(bitmapPath);
        wxLogError("%s The wallpaper was not changed.", error);
        return false;
    }
    // Only pictures whose header was read are decoded, so the style above stands.
    const wxSize trueSize = header.m_size;
    wxLogDebug("INFO: wallpaper style = %d", style);

    // The other monitors are fitted from the picture itself, not from the primary monitor's bitmap.
    const platform::MonitorFitter fitter =
        monitors.size() > 1 ? MakeMonitorFitter(picture, trueSize, style, m_settings.m_hqResampling)
                            : platform::MonitorFitter();
    // Applying after a failed write would show the previous bitmap with this picture's arrangement.
    if (!RenderWallpaper(picture, trueSize, bitmapPath, style, m_settings.m_hqResampling))
    {
        wxLogError("The wallpaper was not changed.");
        return false;
    }
    picture.Destroy();
    ApplyWallpaper(bitmapPath, style, m_settings.m_background, fitter);
    return true;
}

bool WallpaperChangerFrame::RedrawBitmap(const wxString& bitmapPath)
{
    if (!wxFileExists(bitmapPath))
        return true;
    // The arrangement and the colour are those stored with the bitmap.
    platform::SetDesktopWallpaper(bitmapPath);
    return true;
}

void WallpaperChangerFrame::OnClose(wxCloseEvent&)
{
    Destroy();
}
