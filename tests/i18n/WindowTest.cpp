// The configuration window in the language of the locale the test program runs in (ctest runs it
// under German, Japanese, English and "C"): its labels, the preferences, a message box and the about
// box show the catalogs' texts, read back from the real widgets, and every label fits its place. With
// LUMORA_SCREENSHOTS set to a folder, the window, the preferences and the about box are saved there.
#include <functional>
#include <string>
#include <wx/menu.h>
#include <wx/process.h>
#include <wx/statbox.h>
#include <wx/stockitem.h>
#include <wx/toolbar.h>
#include <wx/uilocale.h>
#include <wx/utils.h>

#include "config/About.h"
#include "i18n/Translations.h"
#include "tests/config/ConfigTestSupport.h"

namespace
{

// The catalog the program chose ("de", "ja"), empty for the texts as written.
wxString g_language;

// The text expected in the test's language, given in English, German and Japanese.
wxString Expected(const char* english, const char* german, const char* japanese)
{
    // Any value other than "de" or "ja", the empty one included, falls through to the English
    // text, so a run under a further language needs a branch here and a column in each table
    // below.
    if (g_language == "de")
        return wxString::FromUTF8(german);
    if (g_language == "ja")
        return wxString::FromUTF8(japanese);
    return english;
}

// The using-declarations republish inherited members as public so that the tests can read the
// widgets directly. Members the tests use that are not named here, such as m_btnNext, are already
// reachable through ProbeFrame.
class LabelProbe : public ProbeFrame
{
public:
    using GUIFrame::m_btnPrevious;
    using GUIFrame::m_lblCurrentWallpaper;
    using GUIFrame::m_lblFind;
    using GUIFrame::m_lblFolders;
    using GUIFrame::m_lblMin;
    using GUIFrame::m_lblPictures;
    using GUIFrame::m_lblPreferences;
    using GUIFrame::m_lblPreview;
    using GUIFrame::m_menubar;
    using ProbeFrame::ProbeFrame;
};

// Opens up the labels of the about box in the same way, while the inherited constructors let a
// test build it with its own title and size.
class AboutProbe : public About
{
public:
    using About::About;
    using AboutBox::m_btnOK;
    using AboutBox::m_lblDescription;
    using AboutBox::m_lblVersion;
};

// Every label under window: a text cut short is narrower (or lower) than it wants to be.
void ExpectNothingCut(wxWindow* window)
{
    for (wxWindow* child : window->GetChildren())
    {
        // Skipping comes before the recursion, so a hidden child takes everything beneath it out
        // of the check. Only the child's own flag is asked, and the window passed in is not tested
        // at all.
        if (!child->IsShown())
            continue;
        // wxDynamicCast gives null for a window of another class. Windows outside these four
        // classes are not measured themselves, but their children still are.
        const bool labelled = wxDynamicCast(child, wxStaticText) || wxDynamicCast(child, wxCheckBox) ||
                              wxDynamicCast(child, wxButton) || wxDynamicCast(child, wxChoice);
        if (labelled)
        {
            // The best size is what the control asks for with its present text. A label that wants
            // 120x17 and was given 100x17 fails on the width, and the message prints both sizes.
            const wxSize best = child->GetBestSize();
            const wxSize size = child->GetSize();
            EXPECT_TRUE(size.x >= best.x && size.y >= best.y)
                << "\"" << child->GetLabel().utf8_string() << "\" has " << size.x << "x" << size.y << " of "
                << best.x << "x" << best.y;
        }
        ExpectNothingCut(child);
    }
}

// The window's part of the screen as a PNG in the screenshot folder, when there is one.
void SaveScreenshot(wxWindow* window, const wxString& name)
{
    // An unset variable and an empty one both mean no screenshots, so an ordinary run needs
    // neither a folder nor the import command.
    wxString folder;
    if (!wxGetEnv("LUMORA_SCREENSHOTS", &folder) || folder.empty())
        return;
    // The picture is cropped from the root window, so anything lying over this window would be in
    // it; hence it is raised and events are pumped before its position is read.
    window->Raise();
    Pump(300);
    const wxRect area = window->GetScreenRect();
    // This is X geometry, size first and then offset: a window of 800 x 600 at (10, 20) gives
    // "800x600+10+20".
    const wxString geometry = wxString::Format("%dx%d+%d+%d", area.width, area.height, area.x, area.y);
    // The language goes into the name so that runs can share a folder, as in "main-window-de.png".
    // A run with no catalog saves as "en", so the English and "C" runs write the same file.
    const std::string file =
        (folder + "/" + name + "-" + (g_language.empty() ? wxString("en") : g_language) + ".png")
            .utf8_string();
    // Kept in a named variable, like file, because argv holds bare pointers into both strings and
    // they must stay valid until the command has finished.
    const std::string crop = geometry.utf8_string();
    const char* const argv[] = {"import", "-window", "root", "-crop", crop.c_str(), file.c_str(), nullptr};
    // Synchronous and without the framework's event loop, which a modal dialog may be running.
    EXPECT_EQ(0, wxExecute(argv, wxEXEC_SYNC | wxEXEC_NOEVENTS)) << "import for " << file;
}

class TranslatedWindowTest : public ConfigTest
{
protected:
    // Gives a test a shown window with one folder in its list. The data file has to be written
    // before the frame is constructed on m_dataDir, and its single entry is the row 0 that the
    // tests look at.
    LabelProbe* OpenLabelledWindow()
    {
        WriteDataFile("folders.dat", {"1 | 1 | +" + MakeFolder("Pictures", {"a.png"})});
        auto* frame = new LabelProbe(nullptr, m_dataDir);
        // The fixture's own pointer gets the same frame, while the returned one keeps the
        // LabelProbe type that exposes the labels.
        m_frame = frame;
        frame->Show();
        Pump();
        return frame;
    }
};

} // namespace

TEST_F(TranslatedWindowTest, MainWindowShowsTheCatalogsTexts)
{
    LabelProbe* frame = OpenLabelledWindow();
    // The program's name is expected unchanged in every language, so it does not go through
    // Expected.
    EXPECT_EQ("Lumora", frame->GetTitle());
    EXPECT_EQ(Expected("Current Wallpaper", "Aktuelles Hintergrundbild", "現在の壁紙"),
              frame->m_lblCurrentWallpaper->GetLabel());
    EXPECT_EQ(Expected("< Previous", "< Zurück", "< 前へ"), frame->m_btnPrevious->GetLabel());
    EXPECT_EQ(Expected("Next >", "Weiter >", "次へ >"), frame->m_btnNext->GetLabel());
    EXPECT_EQ(Expected("Set as Wallpaper", "Als Hintergrundbild festlegen", "壁紙に設定"),
              frame->m_btnSetWallpaper->GetLabel());
    EXPECT_EQ(Expected("Folders", "Ordner", "フォルダー"), frame->m_lblFolders->GetLabel());
    EXPECT_EQ(Expected("Preview", "Vorschau", "プレビュー"), frame->m_lblPreview->GetLabel());
    EXPECT_EQ(Expected("Pictures", "Bilder", "画像"), frame->m_lblPictures->GetLabel());
    EXPECT_EQ(Expected("Find :", "Suchen:", "検索:"), frame->m_lblFind->GetLabel());
    EXPECT_EQ(Expected("Set selected picture as wallpaper.",
                       "Das ausgewählte Bild als Hintergrundbild festlegen.",
                       "選択した画像を壁紙に設定します。"),
              frame->m_btnSetWallpaper->GetToolTipText());

    // The tool's id is read only from the first pair of a row; the zeros in the other two are
    // fillers that keep the element type the same.
    const std::pair<int, const char*> tools[][3] = {
        {{GUIFrame::idToolAdd, "Add"}, {0, "Hinzufügen"}, {0, "追加"}},
        {{GUIFrame::idToolRemove, "Remove"}, {0, "Entfernen"}, {0, "削除"}},
        {{GUIFrame::idToolUp, "Up"}, {0, "Nach oben"}, {0, "上へ"}},
        {{GUIFrame::idToolDown, "Down"}, {0, "Nach unten"}, {0, "下へ"}},
        {{GUIFrame::idToolRefresh, "Refresh"}, {0, "Neu einlesen"}, {0, "再読み込み"}},
        {{GUIFrame::idToolShuffle, "Shuffle"}, {0, "Mischen"}, {0, "シャッフル"}},
        {{GUIFrame::idToolFind, "Find"}, {0, "Suchen"}, {0, "検索"}},
        {{GUIFrame::idToolPreferences, "Preferences"}, {0, "Einstellungen"}, {0, "設定"}},
        {{GUIFrame::idMenuAbout, "About"}, {0, "Info"}, {0, "情報"}},
    };
    for (const auto& tool : tools)
        EXPECT_EQ(Expected(tool[0].second, tool[1].second, tool[2].second),
                  frame->m_toolBar->FindById(tool[0].first)->GetLabel());

    // The labels are compared with their mnemonics, which the Japanese texts add as a Latin letter
    // in brackets. The item label also includes the tab and the shortcut, so a translation that
    // lost "\tAlt+F4" would fail.
    EXPECT_EQ(Expected("&File", "&Datei", "ファイル(&F)"), frame->m_menubar->GetMenuLabel(0));
    EXPECT_EQ(Expected("&Help", "&Hilfe", "ヘルプ(&H)"), frame->m_menubar->GetMenuLabel(1));
    EXPECT_EQ(Expected("&Quit\tAlt+F4", "&Beenden\tAlt+F4", "終了(&Q)\tAlt+F4"),
              frame->m_menubar->FindItem(GUIFrame::idMenuQuit)->GetItemLabel());

    const char* const columns[][3] = {{"Folders", "Ordner", "フォルダー"},
                                      {"Files", "Dateien", "ファイル数"},
                                      {"Subfolders", "Unterordner", "サブフォルダー"}};
    for (int column = 0; column < 3; ++column)
    {
        wxListItem item;
        // The mask tells GetColumn which fields to fill in; without it the text would not be
        // fetched.
        item.SetMask(wxLIST_MASK_TEXT);
        frame->m_lvFolders->GetColumn(column, item);
        EXPECT_EQ(Expected(columns[column][0], columns[column][1], columns[column][2]), item.GetText());
    }
    // Row 0 is the folder from the data file and column 2 is "Subfolders", so this checks a
    // translated cell value, not just a heading.
    EXPECT_EQ(Expected("Yes", "Ja", "はい"), frame->m_lvFolders->GetItemText(0, 2));
    // Only the start of the status text is compared, because what follows it depends on the
    // display the test runs on.
    frame->UpdateScreenResolution();
    EXPECT_TRUE(frame->m_statusBar->GetStatusText(0).StartsWith(
        Expected("Screen Resolution: ", "Bildschirmauflösung: ", "画面の解像度: ")))
        << frame->m_statusBar->GetStatusText(0).utf8_string();

    // The framework's own texts come from its catalogs for the same language.
    EXPECT_EQ(Expected("Cancel", "Abbrechen", "キャンセル"), wxGetStockLabel(wxID_CANCEL, wxSTOCK_NOFLAGS));

    // Comes after the status text has been updated, so the labels are measured in the window's
    // final state, which is also the one in the screenshot.
    ExpectNothingCut(frame);
    SaveScreenshot(frame, "main-window");
}

TEST_F(TranslatedWindowTest, PreferencesShowTheCatalogsTexts)
{
    LabelProbe* frame = OpenLabelledWindow();
    // This also requires the panel's parents to be shown. ExpectNothingCut would not notice a
    // hidden panel, as it looks only at the flags of the children.
    ASSERT_TRUE(frame->m_pnlPreferences->IsShownOnScreen());
    EXPECT_EQ(Expected("Preferences", "Einstellungen", "設定"), frame->m_lblPreferences->GetLabel());
    EXPECT_EQ(Expected("On Start Up", "Beim Anmelden", "ログイン時"), frame->m_chkOnStartUp->GetLabel());
    EXPECT_EQ(Expected("Every", "Alle", "間隔"), frame->m_chkEvery->GetLabel());
    EXPECT_EQ(Expected("min", "Min.", "分ごと"), frame->m_lblMin->GetLabel());
    EXPECT_EQ(Expected("Tile Small Pictures", "Kleine Bilder kacheln", "小さな画像はタイル表示"),
              frame->m_chkTileSmallPictures->GetLabel());
    EXPECT_EQ(Expected("Smart Cover", "Intelligent ausfüllen", "スマートズーム"),
              frame->m_chkSmartCover->GetLabel());

    const char* const styles[][3] = {{"Center", "Zentriert", "中央"},
                                     {"Tile", "Gekachelt", "タイル"},
                                     {"Stretch", "Gestreckt", "引き伸ばし"},
                                     {"Scale", "Eingepasst", "拡大縮小"},
                                     {"Cover", "Ausgefüllt", "ズーム"}};
    // An assertion that stops the test, since the loop below would otherwise ask for strings
    // beyond the end of a shorter list.
    ASSERT_EQ(5u, frame->m_choStyle->GetCount());
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_EQ(Expected(styles[i][0], styles[i][1], styles[i][2]), frame->m_choStyle->GetString(i));
    // The order matters as well as the wording: high quality is entry 0 and low quality entry 1.
    EXPECT_EQ(Expected("High Quality", "Hohe Qualität", "高品質"), frame->m_choResizeMethod->GetString(0));
    EXPECT_EQ(Expected("Low Quality", "Niedrige Qualität", "低品質"), frame->m_choResizeMethod->GetString(1));

    // The group boxes are found by class among the panel's direct children. They are compared by
    // position, so adding, removing or reordering a box means changing the table below, and one
    // nested deeper would not be found.
    wxArrayString boxes;
    for (wxWindow* child : frame->m_pnlPreferences->GetChildren())
        if (auto* box = wxDynamicCast(child, wxStaticBox))
            boxes.Add(box->GetLabel());
    const char* const expected[][3] = {{"Change Wallpaper", "Hintergrundbild wechseln", "壁紙の変更"},
                                       {"Wallpaper Style", "Darstellung", "壁紙の配置"},
                                       {"Style A.I.", "Automatische Darstellung", "配置の自動選択"},
                                       {"Resize Method", "Skalierungsmethode", "拡大縮小の方法"},
                                       {"Background Color", "Hintergrundfarbe", "背景色"}};
    // Guards the indexing in the loop, and also catches a new box that has no expected text yet.
    ASSERT_EQ(5u, boxes.size());
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(Expected(expected[i][0], expected[i][1], expected[i][2]), boxes[i]);

    ExpectNothingCut(frame->m_pnlPreferences);
    SaveScreenshot(frame->m_pnlPreferences, "preferences");
}

TEST_F(TranslatedWindowTest, MessageBoxAndAboutBoxShowTheCatalogsTexts)
{
    LabelProbe* frame = OpenLabelledWindow();
    const wxString folder = MakeFolder("New", {"x.png"});
    // The click opens two modal dialogs in turn, and the expectations must stand in that order:
    // the folder dialog is answered with the new folder, then the question with No. The question
    // is matched by its translated text, so a wrong translation fails here.
    wxTEST_DIALOG(frame->ClickTool(GUIFrame::idToolAdd), wxExpectModal<wxDirDialog>(folder),
                  ExpectMessage(Expected("Do you want to include subfolders?",
                                         "Sollen auch die Unterordner einbezogen werden?",
                                         "サブフォルダーも含めますか?"),
                                wxID_NO));
    // The added folder follows the one from the data file, so it is row 1, and the answer No shows
    // up in its "Subfolders" column.
    EXPECT_EQ(Expected("No", "Nein", "いいえ"), frame->m_lvFolders->GetItemText(1, 2));

    // The title is passed in by the test itself, so it proves nothing about the catalogs; the
    // version and the description below do.
    AboutProbe about(frame, wxID_ANY, Expected("About...", "Info …", "情報..."), wxDefaultPosition,
                     wxSize(263, 218));
    // Shown modeless, because ShowModal would not return until the box was closed and the labels
    // could not be read meanwhile.
    about.Show();
    Pump();
    // The version number is spelled out in all three texts, so they have to be changed together
    // with the program's version.
    EXPECT_EQ(Expected("Version 1.0.4 (2)", "Version 1.0.4 (2)", "バージョン 1.0.4 (2)"),
              about.m_lblVersion->GetLabel());
    EXPECT_EQ(Expected("Free Wallpaper Changer Utility", "Freies Programm zum Wechseln des Hintergrundbilds",
                       "無料の壁紙チェンジャー"),
              about.m_lblDescription->GetLabel());
    // The description differs a lot in length between the languages, and the German one is the
    // longest, so this is where a box too small for its text would show.
    ExpectNothingCut(&about);
    SaveScreenshot(&about, "about");
}

int main(int argc, char** argv)
{
    // As the program starts: the locale of the environment, then the catalogs for its language.
    return testing_support::RunWindowTests(argc, argv,
                                           []
                                           {
                                               // The locale has to be set before the catalogs are
                                               // chosen for it, and g_language has to be filled
                                               // before a test runs, since Expected would otherwise
                                               // ask for English texts under a German or Japanese
                                               // locale.
                                               wxUILocale::UseDefault();
                                               g_language =
                                                   i18n::UseTranslations(i18n::Catalogs::ProgramAndFramework);
                                           });
}
