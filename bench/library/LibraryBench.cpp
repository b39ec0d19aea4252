// Wall time and memory of the picture library at library sizes users keep: the search over a
// generated tree, the start-up load of the queue into the real main window layout, shuffle with the
// list box refill, and find. Needs a display (run.sh starts Xvfb).
//   library_bench search DIR [PICTURES]   makes the tree in DIR (default 100000 pictures), times the
//                                         search, and leaves the folder list and queue files in DIR/data
//   library_bench window DIR              times the start-up load of those files, shuffle and find
// Each phase runs in its own process so that its memory figures are its own.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/progdlg.h>

#include "config/GUIFrame.h"
#include "library/FileManager.h"
#include "library/FolderManager.h"
#include "library/PictureSearch.h"
#include "library/SearchDialog.h"
#include "storage/WallpaperQueue.h"
#include "toolkit/Controls.h"

namespace
{

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

// VmRSS or VmHWM of this process in MB.
double StatusMb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind(field, 0) == 0)
            return std::atof(line.c_str() + std::strlen(field) + 1) / 1024.0;
    }
    return 0;
}

class NoDialog : public SearchProgress
{
public:
    bool Update(const wxString&) override { return true; }
    bool Poll() override { return true; }
    bool ConfirmAbort() override { return false; }
    void Resume() override {}
};

// The main window's layout with the columns its behaviour class would add.
class BenchFrame : public GUIFrame
{
public:
    BenchFrame(const wxString& dataDir) : GUIFrame(nullptr)
    {
        m_lvFolders->InsertColumn(0, "Folders", wxLIST_FORMAT_LEFT, 165);
        m_lvFolders->InsertColumn(1, "Files", wxLIST_FORMAT_RIGHT, 70);
        m_lvFolders->InsertColumn(2, "Subfolders", wxLIST_FORMAT_CENTRE, 70);
        m_folders = new FolderManager(m_lvFolders, dataDir);
        PictureControls controls;
        controls.m_files = m_lbxFiles;
        controls.m_preview = m_bmpPreview;
        controls.m_statusBar = m_statusBar;
        controls.m_counter = m_lblCounter;
        m_files = new FileManager(this, *m_folders, controls, dataDir);
    }
    ~BenchFrame() override
    {
        delete m_files;
        delete m_folders;
    }
    wxListBox* Files() const { return m_lbxFiles; }

    FolderManager* m_folders;
    FileManager* m_files;
};

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// What a page fault costs on this machine: first touches of 64 MB of fresh memory. Start-up is
// bound by the memory it fills for the first time, so this is the figure that makes runs on
// different machines comparable.
double FaultCostMsPerMb()
{
    const size_t size = 64u << 20;
    const Clock::time_point start = Clock::now();
    void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return 0;
    const long pageSize = sysconf(_SC_PAGESIZE);
    for (size_t offset = 0; offset < size; offset += pageSize)
        static_cast<volatile char*>(memory)[offset] = 1;
    const double ms = Ms(start);
    munmap(memory, size);
    return ms / 64;
}

void Touch(const std::string& path)
{
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd >= 0)
        close(fd);
}

class BenchApp : public wxApp
{
public:
    bool OnInit() override { return true; }
    int OnRun() override;

private:
    int Search(const std::string& root, int pictures);
    int Window(const std::string& root);
};

// A tiny real picture, so that the preview decodes something.
std::string PictureBytes()
{
    wxImage picture(16, 12);
    picture.SetRGB(wxRect(0, 0, 16, 12), 40, 90, 160);
    wxMemoryOutputStream out;
    picture.SaveFile(out, wxBITMAP_TYPE_PNG);
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(&bytes[0], bytes.size());
    return bytes;
}

int BenchApp::Search(const std::string& root, int pictures)
{
    const std::string tree = root + "/Pictures";
    const std::string dataDir = root + "/data";
    mkdir(tree.c_str(), 0755);
    mkdir(dataDir.c_str(), 0755);

    // 1,000 pictures per folder, ten folders per parent folder, one other file per ten pictures.
    const std::string bytes = PictureBytes();
    const char* extensions[] = {".jpg", ".png", ".JPG", ".bmp", ".gif"};
    const int perFolder = 1000;
    for (int i = 0; i < pictures; ++i)
    {
        const int folder = i / perFolder;
        const std::string parent = tree + "/set" + std::to_string(folder / 10);
        const std::string dir = parent + "/album" + std::to_string(folder);
        if (i % perFolder == 0)
        {
            mkdir(parent.c_str(), 0755);
            mkdir(dir.c_str(), 0755);
        }
        char name[64];
        std::snprintf(name, sizeof name, "/holiday photo %06d%s", i, extensions[i % 5]);
        std::ofstream(dir + name, std::ios::binary) << bytes;
        if (i % 10 == 0)
            Touch(dir + "/notes" + std::to_string(i) + ".txt");
    }
    std::printf("tree: %d pictures (+%d other files) in %d folders\n", pictures, (pictures + 9) / 10,
                (pictures + perFolder - 1) / perFolder);

    // Warm: one run fills the caches, then the timed runs.
    wxArrayString found;
    NoDialog quiet;
    SearchPictures(tree, found, true, quiet);
    found.clear();
    Clock::time_point start = Clock::now();
    SearchPictures(tree, found, true, quiet);
    const double searchMs = Ms(start);
    std::printf("search (walk only): %zu pictures in %.0f ms = %.0f files/s\n", found.size(), searchMs,
                found.size() / (searchMs / 1000.0));

    wxFrame* owner = new wxFrame(nullptr, wxID_ANY, "Lumora", wxDefaultPosition, wxSize(780, 550));
    owner->Show();
    wxArrayString withDialog;
    start = Clock::now();
    CollectPictures(tree, withDialog, true, owner);
    const double dialogMs = Ms(start);
    std::printf(
        "search (with progress dialog): %zu pictures in %.0f ms = %.0f files/s; peak resident %.1f MB\n",
        withDialog.size(), dialogMs, withDialog.size() / (dialogMs / 1000.0), StatusMb("VmHWM:"));
    owner->Destroy();
    Yield(true);

    // The files as the window saves them after adding the folder.
    std::vector<FileItem> items;
    items.reserve(found.size());
    for (const wxString& path : found)
        items.push_back({path, 1});
    const Result saved = WallpaperQueue::SaveItems(WallpaperQueue::GetFilePath(dataDir), items);
    if (!saved)
    {
        std::fprintf(stderr, "%s\n", saved.GetMessage().utf8_str().data());
        return 1;
    }
    std::ofstream(dataDir + "/folders.dat") << "1 | " << found.size() << " | +" << tree << "\r\n";
    return 0;
}

int BenchApp::Window(const std::string& root)
{
    const std::string dataDir = root + "/data";
    const double rssBefore = StatusMb("VmRSS:");

    std::printf("this machine: a page fault costs %.2f ms per MB of fresh memory\n", FaultCostMsPerMb());

    // Start-up: the window built, both lists loaded (first picture previewed) and the window shown.
    const long faultsBefore = MinorFaults();
    Clock::time_point start = Clock::now();
    BenchFrame* frame = new BenchFrame(dataDir);
    const Result folders = frame->m_folders->LoadFolders();
    const Result pictures = frame->m_files->LoadWallpapers();
    if (!folders || !pictures)
    {
        std::fprintf(stderr, "the library could not be read\n");
        return 1;
    }
    frame->Show();
    Yield(true);
    const double loadMs = Ms(start);
    const long faults = MinorFaults() - faultsBefore;
    std::printf("start-up load: %zu pictures in %.0f ms; resident %.1f MB before, %.1f MB after; "
                "%ld page faults (%.0f MB)\n",
                frame->m_files->GetList().GetCount(), loadMs, rssBefore, StatusMb("VmRSS:"), faults,
                faults * (sysconf(_SC_PAGESIZE) / 1048576.0));

    start = Clock::now();
    frame->m_files->Shuffle();
    Yield(true);
    std::printf("shuffle and refill: %.0f ms\n", Ms(start));

    // From the first line, a name only the last picture has: every record is examined.
    const PictureList& list = frame->m_files->GetList();
    const wxString lastName = wxFileName(list.GetPath(list.GetCount() - 1)).GetName();
    frame->Files()->SetSelection(0);
    start = Clock::now();
    frame->m_files->Find(lastName);
    std::printf("find (whole list): %.1f ms, found line %d of %zu\n", Ms(start),
                frame->Files()->GetSelection() + 1, list.GetCount());
    start = Clock::now();
    const int none = frame->m_files->GetList().FindNext("no such picture", frame->Files()->GetSelection());
    std::printf("find (no match): %.1f ms (result %d)\n", Ms(start), none);
    std::printf("window memory: resident %.1f MB, peak %.1f MB\n", StatusMb("VmRSS:"), StatusMb("VmHWM:"));

    // The parts of the start-up load, each again on its own (the queue file is in the cache now).
    start = Clock::now();
    PictureList reread(WallpaperQueue::GetFilePath(dataDir));
    if (!reread.Load())
        return 1;
    const double readMs = Ms(start);
    start = Clock::now();
    size_t nameChars = 0;
    for (size_t i = 0; i < reread.GetCount(); ++i)
        nameChars += reread.GetDisplayName(i).length();
    const double namesMs = Ms(start);
    start = Clock::now();
    platform::SetListBoxLines(frame->Files(), reread.GetCount(),
                              [&reread](size_t i) { return reread.GetDisplayName(i); });
    const double fillMs = Ms(start) - namesMs;
    std::printf("parts: queue read and parsed %.0f ms; display names %.0f ms (%zu characters); "
                "list box fill without the names %.0f ms\n",
                readMs, namesMs, nameChars, fillMs);
    frame->Destroy();
    Yield(true);
    return 0;
}

int BenchApp::OnRun()
{
    wxLog::SetLogLevel(wxLOG_Info);
    wxInitAllImageHandlers();
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: library_bench search DIR [PICTURES] | library_bench window DIR\n");
        return 2;
    }
    const wxString phase = argv[1];
    const std::string root(argv[2].fn_str().data());
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    if (phase == "search")
        return Search(root, argc > 3 ? std::atoi(argv[3].utf8_str().data()) : 100000);
    return Window(root);
}

} // namespace

wxIMPLEMENT_APP(BenchApp);
