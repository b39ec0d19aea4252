#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files/TextFile.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace
{

struct DecodeCase
{
    const char* name;
    std::string bytes;
    std::vector<wxString> lines;
};

std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}

} // namespace

TEST(TextFile, DecodesEveryMarkAndLineEnd)
{
    const wxString eAcute = wxString::FromUTF8("\xC3\xA9");
    const wxString clef = wxString::FromUTF8("\xF0\x9D\x84\x9E"); // outside the 16-bit plane
    const std::string filler(65535, 'x');                         // ends one byte before the first piece does
    std::string crThenLf;
    std::vector<wxString> crThenLfLines;
    for (int i = 0; i < 30000; ++i)
    {
        crThenLf += std::to_string(i) + (i < 20000 ? "\r" : "\n");
        crThenLfLines.push_back(wxString::Format("%d", i));
    }
    const std::vector<DecodeCase> cases = {
        {"empty file", "", {}},
        {"plain UTF-8 with CR LF", "1 | a\r\n2 | b\r\n", {"1 | a", "2 | b"}},
        {"LF", "a\nb\n", {"a", "b"}},
        {"CR", "a\rb\r", {"a", "b"}},
        {"mixed, last line without end", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"empty lines count", "\r\n\r\nx\r\n", {"", "", "x"}},
        {"UTF-8 mark",
         "\xEF\xBB\xBF"
         "\xC3\xA9\r\n",
         {eAcute}},
        {"UTF-16 LE mark", Bytes({0xFF, 0xFE, 0xE9, 0, '\r', 0, '\n', 0, 'b', 0}), {eAcute, "b"}},
        {"UTF-16 BE mark", Bytes({0xFE, 0xFF, 0, 0xE9, 0, '\n', 0xD8, 0x34, 0xDD, 0x1E}), {eAcute, clef}},
        {"UTF-32 LE mark", Bytes({0xFF, 0xFE, 0, 0, 0x1E, 0xD1, 1, 0, '\n', 0, 0, 0}), {clef}},
        {"UTF-32 BE mark", Bytes({0, 0, 0xFE, 0xFF, 0, 0, 0, 0xE9, 0, 0, 0, '\r'}), {eAcute}},
        // The reader takes the file in pieces of 64 KiB; a line, a CR LF pair or a character cut by
        // the end of a piece is still one.
        {"CR LF across a piece end", filler + "\r\nb", {wxString(filler), "b"}},
        {"character across a piece end", filler + "\xC3\xA9\n", {wxString(filler) + eAcute}},
        {"line over several pieces", std::string(200000, 'y'), {wxString(std::string(200000, 'y'))}},
        {"UTF-8 mark, CR at a piece end, then CR",
         "\xEF\xBB\xBF" + filler.substr(3) + "\r\r",
         {wxString(filler.substr(3)), ""}},
        // Short lines with CR ends alone, then with LF alone, over several pieces.
        {"CR lines, then LF lines, over pieces", crThenLf, crThenLfLines},
    };
    TempHome dir;
    for (const DecodeCase& c : cases)
    {
        const std::string path = dir.Path("t.txt");
        WriteFile(path, c.bytes);
        const ResultOr<std::vector<wxString>> lines = ReadTextLinesIfPresent(path);
        ASSERT_TRUE(lines) << c.name;
        EXPECT_EQ(*lines, c.lines) << c.name;
        // The byte reader finds the same lines, in any encoding.
        std::vector<wxString> viaBytes;
        const Result bytes = ForEachUtf8Line(path, [&viaBytes](const char* line, size_t size)
                                             { viaBytes.push_back(Utf8ToText(line, size)); });
        ASSERT_TRUE(bytes) << c.name;
        EXPECT_EQ(viaBytes, c.lines) << c.name;
    }
    // An absent file: no lines and no failure when it may be absent, a failure for a reader that
    // needs the file.
    const ResultOr<std::vector<wxString>> absent = ReadTextLinesIfPresent(dir.Path("absent.txt"));
    ASSERT_TRUE(absent);
    EXPECT_TRUE(absent->empty());
    int lines = 0;
    const Result each = ForEachTextLine(dir.Path("absent.txt"), [&lines](const wxString&) { ++lines; });
    EXPECT_FALSE(each);
    EXPECT_EQ(each.GetMessage(), "No such file or directory");
    const Result eachBytes =
        ForEachUtf8Line(dir.Path("absent.txt"), [&lines](const char*, size_t) { ++lines; });
    EXPECT_FALSE(eachBytes);
    EXPECT_EQ(eachBytes.GetMessage(), "No such file or directory");
    EXPECT_EQ(lines, 0);
}

// A reader that keeps lines as bytes gets a UTF-8 file's bytes as they stand, a Latin-1 name in an old
// file included, and turns them into the text the line reader makes and back.
TEST(TextFile, TheByteReaderKeepsTheFilesBytes)
{
    TempHome dir;
    const std::string path = dir.Path("t.txt");
    WriteFile(path, "\xEF\xBB\xBF"
                    "1 | /pics/caf\xE9.jpg\r\n2 | /\xC3\xA9t\xC3\xA9\n");
    std::vector<std::string> bytes;
    ASSERT_TRUE(
        ForEachUtf8Line(path, [&bytes](const char* line, size_t size) { bytes.emplace_back(line, size); }));
    ASSERT_EQ(bytes, (std::vector<std::string>{"1 | /pics/caf\xE9.jpg", "2 | /\xC3\xA9t\xC3\xA9"}));
    const ResultOr<std::vector<wxString>> lines = ReadTextLinesIfPresent(path);
    ASSERT_TRUE(lines);
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        EXPECT_EQ(Utf8ToText(bytes[i].data(), bytes[i].size()), (*lines)[i]);
        EXPECT_EQ(TextToUtf8((*lines)[i]), bytes[i]);
    }
}

TEST(TextFile, WritesUtf8WithCrLfAndKeepsUndecodableBytes)
{
    TempHome dir;
    const std::string path = dir.Path("t.txt");
    ASSERT_TRUE(WriteTextLinesAtomic(path, {wxString::FromUTF8("\xC3\xA9t\xC3\xA9"), "", "x"}));
    EXPECT_EQ(ReadFile(path), "\xC3\xA9t\xC3\xA9\r\n\r\nx\r\n");

    // A Latin-1 name in an old file must survive a read and a rewrite byte for byte.
    WriteFile(path, "3 | /pics/caf\xE9.jpg\r\n");
    const ResultOr<std::vector<wxString>> lines = ReadTextLinesIfPresent(path);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 1u);
    ASSERT_TRUE(WriteTextLinesAtomic(path, *lines));
    EXPECT_EQ(ReadFile(path), "3 | /pics/caf\xE9.jpg\r\n");
}

// The lists are read only from a regular file of a sane size: a device, a named pipe or a link to one
// in the place of wallpapers.dat is refused at once, with the reason, and never read.
TEST(TextFile, AListIsReadOnlyFromARegularFile)
{
    struct Case
    {
        const char* name;
        std::function<void(const std::string& path)> arrange;
        const char* reason;
    };
    const Case cases[] = {
        {"a link to /dev/zero",
         [](const std::string& path) { ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0); },
         "it is a device, not a file"},
        {"a named pipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         "it is a named pipe, not a file"},
        {"a file larger than any list",
         [](const std::string& path)
         {
             WriteFile(path, "1 | /a.png\r\n");
             ASSERT_EQ(truncate(path.c_str(), (off_t(256) << 20) + 1), 0);
         },
         "it is larger than 256 MB"},
    };
    for (const Case& c : cases)
    {
        TempHome dir;
        const std::string path = dir.Path("wallpapers.dat");
        c.arrange(path);
        EXPECT_TRUE(RunInChild(
            [&path, &c]
            {
                // A reader that waits or reads without end fails here instead of hanging.
                alarm(60);
                int lines = 0;
                const Result each = ForEachTextLine(path, [&lines](const wxString&) { ++lines; });
                const ResultOr<std::vector<wxString>> whole = ReadTextLinesIfPresent(path);
                return !each && each.GetMessage().StartsWith(c.reason) && lines == 0 && !whole &&
                       whole.GetMessage().StartsWith(c.reason);
            }))
            << c.name;
    }
}
