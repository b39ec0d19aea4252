/*
 * Names, creates, fills and clears away the temporary files written beside a target.
 * MakeTempFileName and IsTempFileNameOf share one name pattern, and the second keeps the cleanup
 * from touching files named otherwise. CreateTempFileBeside and WriteToTempFile loop over the
 * platform's single steps, CreateMarkedFile and WriteSome, and pass a failure on at once.
 */
#include "files/TempFiles.h"

#include <cerrno>
#include <chrono>
#include <random>
#include <system_error>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "TempFileParts.h"

namespace platform
{

namespace
{

// IsNameChar must accept exactly these characters, or the cleanup would pass over files named
// here.
const char kNameChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kRandomLength = 6;
const char kTempMarker[] = ".lumora-";
const char kTempSuffix[] = ".tmp";

wxString TempNamePrefix(const wxString& targetName)
{
    return "." + targetName + kTempMarker;
}

bool IsNameChar(wxUniChar c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

} // namespace

wxString MakeTempFileName(const wxString& target)
{
    // Seeded from more than the random device: some C++ libraries for Windows give it a fixed sequence.
    // One generator per thread, so no lock is needed.
    thread_local std::mt19937 generator = []
    {
        std::random_device device;
        std::seed_seq seed{
            device(), static_cast<unsigned>(wxGetProcessId()),
            static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()),
            static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count())};
        return std::mt19937(seed);
    }();
    // The bounds are inclusive and sizeof counts the closing zero: 63 - 2 = 61 is the index of the
    // last of the 62 characters.
    std::uniform_int_distribution<size_t> pick(0, sizeof kNameChars - 2);
    const wxFileName targetName(target);
    wxString name = wxFileName(targetName.GetPath(), TempNamePrefix(targetName.GetFullName())).GetFullPath();
    for (size_t i = 0; i < kRandomLength; ++i)
        name += kNameChars[pick(generator)];
    return name + kTempSuffix;
}

bool IsTempFileNameOf(const wxString& fileName, const wxString& targetName)
{
    const wxString start = TempNamePrefix(targetName);
    const size_t prefix = start.length();
    const size_t suffix = sizeof kTempSuffix - 1;
    // For "a.dat" the prefix ".a.dat.lumora-" has 14 characters, so only a name of 14 + 6 + 4 = 24
    // passes. The exact length also keeps prefix and suffix from overlapping and the loop below
    // inside the name.
    if (targetName.empty() || fileName.length() != prefix + kRandomLength + suffix ||
        !fileName.StartsWith(start) || !fileName.EndsWith(kTempSuffix))
        return false;
    for (size_t i = prefix; i < prefix + kRandomLength; ++i)
    {
        if (!IsNameChar(fileName[i]))
            return false;
    }
    return true;
}

ResultOr<wxString> CreateTempFileBeside(const wxString& target, wxFile& file)
{
    // Only a taken name leads to another try; the limit ends the loop if every name turns out
    // taken.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const wxString path = MakeTempFileName(target);
        const ResultOr<NewFile> made = CreateMarkedFile(path, file);
        if (!made)
            return made.GetResult();
        if (*made == NewFile::Made)
            return path;
    }
    return Result::Fail(wxString(std::generic_category().message(EEXIST)));
}

Result WriteToTempFile(wxFile& file, const void* data, size_t size)
{
    const char* next = static_cast<const char*>(data);
    while (size > 0)
    {
        const ResultOr<size_t> written = WriteSome(file, next, size);
        if (!written)
            return written.GetResult();
        // A write that takes nothing without an error code is a full disk.
        if (*written == 0)
            return Result::Fail(wxString(std::generic_category().message(ENOSPC)));
        // A write may take only part of the data, so the next one starts after it.
        next += *written;
        size -= *written;
    }
    return Result::Ok();
}

void RemoveAbandonedTempFiles(const wxString& target)
{
    wxLogNull noFrameworkMessages;
    const wxFileName targetName(target);
    const wxString folder = targetName.GetPath();
    wxDir dir(folder.empty() ? wxString(".") : folder);
    if (!dir.IsOpened())
        return;
    // Only names with the marker can qualify: the listing filters by that.
    wxString name;
    // The names start with a dot, which Unix treats as hidden, so wxDIR_HIDDEN is needed to list
    // them.
    for (bool more =
             dir.GetFirst(&name, TempNamePrefix(targetName.GetFullName()) + "*", wxDIR_FILES | wxDIR_HIDDEN);
         more; more = dir.GetNext(&name))
    {
        // The pattern also lets through names such as ".a.dat.lumora-old.tmp"; this check demands
        // the six characters.
        if (IsTempFileNameOf(name, targetName.GetFullName()))
            RemoveTempFileIfAbandoned(wxFileName(folder, name).GetFullPath());
    }
}

} // namespace platform
