// A path with a line break must not turn into a second queue entry when the queue is saved.
#include <gtest/gtest.h>
#include <wx/filename.h>

#include "files/TextFile.h"
#include "storage/WallpaperQueue.h"
#include "tests/support/TestSupport.h"

TEST(QueueInjection, PathWithLineBreakIsLeftOutNotSplit)
{
    testing_support::TempHome home;
    const wxString path = home.PathWx("wallpapers.dat");
    const std::vector<FileItem> items = {
        {"/p/one.png", 1}, {"/p/evil\n7 | /etc/injected.png", 2}, {"/p/cr\rline.png", 3}, {"/p/two.png", 4}};
    ASSERT_TRUE(WallpaperQueue::SaveItems(path, items));
    const ResultOr<std::vector<FileItem>> loaded = WallpaperQueue::LoadItems(path);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->size(), 2u);
    EXPECT_EQ((*loaded)[0].m_path, "/p/one.png");
    EXPECT_EQ((*loaded)[1].m_path, "/p/two.png");
    const ResultOr<std::vector<wxString>> lines = WallpaperQueue::ReadLines(path);
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->size(), 2u);
}
