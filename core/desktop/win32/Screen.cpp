/*
 * Reads the primary screen's size and the list of monitors from Windows. GetMonitors passes the
 * address of its local vector through LPARAM to AddMonitor, which EnumDisplayMonitors calls once
 * per monitor before it returns.
 */
#include "desktop/Screen.h"

#include <windows.h>
#include <wx/translation.h>

namespace platform
{

ResultOr<wxSize> GetScreenSize()
{
    return wxSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

namespace
{

BOOL CALLBACK AddMonitor(HMONITOR handle, HDC, LPRECT, LPARAM data)
{
    MONITORINFOEXW info;
    // Windows tells by this size that the extended structure, with szDevice, is wanted; unset, the
    // call fails.
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(handle, &info))
        return TRUE;
    auto* monitors = reinterpret_cast<std::vector<Monitor>*>(data);
    Monitor monitor;
    monitor.m_name = info.szDevice;
    monitor.m_area =
        wxRect(info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right - info.rcMonitor.left,
               info.rcMonitor.bottom - info.rcMonitor.top);
    monitor.m_primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
    // The primary monitor goes first, in whatever order Windows lists them.
    if (monitor.m_primary)
        monitors->insert(monitors->begin(), monitor);
    else
        monitors->push_back(monitor);
    return TRUE;
}

} // namespace

MonitorList GetMonitors()
{
    std::vector<Monitor> monitors;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    if (monitors.empty())
        return Result::Fail(_("Windows reports no monitor: the screen size is unknown."),
                            FailureKind::NoDesktop);
    return monitors;
}

} // namespace platform
