// The Win32 windows in the test's own process: messages sent to their
// controls as the system sends them for the user's keys and clicks, and
// their places, texts and what reaches the sheet read back against the
// numbers written out here.

#include "Info_for.h"
#include "Options.h"
#include "Save_for.h"
#include "St_form.h"
#include "faulty_platform.h"
#include "flow.h"
#include "sheet.h"
#include "splash.h"
#include "test_support.h"
#include "window_kit.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace kelto;
using kelto::test::FaultyPlatform;

// Reads at most 511 characters and the closing zero; a longer text is cut. The buffer starts
// zeroed, so a window without a text gives an empty string. The helper thread of the failed-save
// test calls this too, for a box that belongs to the test's thread.
std::wstring Text(HWND window)
{
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

// Click depends on this name to tell a "Button" from the other controls, and the failed-save test
// uses it to find a "Static" picture.
std::wstring ClassOf(HWND window)
{
    wchar_t name[128] = {};
    GetClassNameW(window, name, 128);
    return name;
}

// A control's place in the client area of its top-level window.
RECT PlaceIn(HWND control, HWND window)
{
    // GetWindowRect gives screen coordinates with the control's border included. MapWindowPoints
    // with a null source turns them into the window's client coordinates; the count 2 stands for
    // the rectangle's two corners, taken as points.
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

// The windows are laid out in pixels at 96 dots per inch, and scaled to the
// screen's (the test runs at 96 and at 144).
int Scaled(int pixels)
{
    // MulDiv rounds to the nearest whole number. At 144 dots per inch 9 becomes 14 (from 13.5) and
    // 505 becomes 758 (from 757.5), while their sum 514 becomes 771, not 772. An edge must
    // therefore be scaled as one sum, not added up from scaled parts.
    return MulDiv(pixels, static_cast<int>(GetDpiForSystem()), 96);
}

// Cuts each wide character down to one char, which keeps ASCII intact but is no real conversion.
// It serves traces and failure messages; no expected value is compared through it.
std::string Narrow(const std::wstring &text)
{
    return std::string(text.begin(), text.end());
}

// Gives each test a temporary folder, a platform rooted in it, an empty application and a fresh
// set of windows. Tests act through Key, Type, Click and Paste, let Pump handle whatever was
// queued, and then read the windows, the sheet or the folder. The handlers of sent messages have
// finished when the helper returns; results that were posted show after a Pump.
class WindowTest : public testing::Test {
protected:
    // The program's path lies in the temporary folder, so the tests look for saved files there.
    // The windows are made in the body, once the application and the platform they are given both
    // exist.
    WindowTest()
        : platform(folder / "kelto.exe")
    {
        windows = std::make_unique<win::Windows>(application, platform);
    }
    ~WindowTest() override
    {
        // The windows go before the queue is drained. PeekMessageW does not remove a WM_PAINT
        // while its window still needs painting, so the loop below, which dispatches nothing,
        // could spin without end over a live window.
        windows.reset();
        // The quit a test's ending asked for goes with the test.
        MSG message;
        // All tests share one thread and so one message queue: a WM_QUIT left behind would make
        // the next test's Pump return true.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            ;
    }

    // Handles what is queued as the event loop does; true once it was asked to end.
    bool Pump()
    {
        // WM_QUIT belongs to no window and is noted instead of handled. The loop goes on until the
        // queue is empty, so messages that come after it are still handled before the answer is
        // given.
        bool quit = false;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT)
                quit = true;
            else
                win::HandleMessage(message);
        }
        return quit;
    }

    // Looks the name up among the global window objects. The names are compared by content, and
    // one that matches none of the first four gives Info_Form, so a misspelt name shows up as a
    // control missing from that window.
    HWND Form(const char *instance) const
    {
        if (std::string_view(instance) == "App_Form")
            return win::App_Form->Handle();
        if (std::string_view(instance) == "Main_Form")
            return win::Main_Form->Handle();
        if (std::string_view(instance) == "Options_Form")
            return win::Options_Form->Handle();
        if (std::string_view(instance) == "Save_Form")
            return win::Save_Form->Handle();
        return win::Info_Form->Handle();
    }

    // Names are unique only within one window: "Label1" stands in Main_Form, Options_Form,
    // Save_Form and Info_Form. A control that is not found is recorded as a failure but null is
    // still returned, since gtest's ASSERT macros cannot be used in a function that returns a
    // value.
    HWND Control(const char *instance, const char *name) const
    {
        HWND control = win::FindNamed(Form(instance), win::Wide(name));
        EXPECT_NE(control, nullptr) << instance << "." << name;
        return control;
    }

    // A key pressed while the window has the keyboard, through the event loop.
    bool Key(HWND target, WPARAM key, bool alt = false)
    {
        // The focus moves first, as a real key goes to whatever has the keyboard. The caller's
        // choice of target therefore matters: Enter on a check box and Enter on the OK button have
        // different results.
        SetFocus(target);
        MSG message{};
        message.hwnd = target;
        message.message = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
        message.wParam = key;
        // Bit 29 of lParam is the context code, which Windows sets while Alt is held down.
        message.lParam = alt ? (1 << 29) : 0;
        win::HandleMessage(message);
        // With a real keyboard Alt and a letter also yield a character message, which is what
        // button mnemonics answer to. It is built here in lower case: the key 'R' (82) gives 'r'
        // (114).
        if (alt) {
            MSG character{};
            character.hwnd = target;
            character.message = WM_SYSCHAR;
            character.wParam = static_cast<WPARAM>(std::tolower(static_cast<int>(key)));
            character.lParam = 1 << 29;
            win::HandleMessage(character);
        }
        // True when the key led to the program being asked to end.
        return Pump();
    }

    // Characters typed into a field, one by one.
    void Type(HWND edit, const std::wstring &text)
    {
        // WM_CHAR passes through the edit control's own handling of typed input, so its length
        // limit and its capitals apply. Setting the text as a whole would go round the limit.
        SetFocus(edit);
        for (wchar_t c : text)
            SendMessageW(edit, WM_CHAR, c, 1);
    }

    // A click of the left button in the middle of the control.
    void Click(HWND control)
    {
        // BM_CLICK makes a button go through press and release and notify its parent. Other
        // controls, such as App_Form's picture, get the two mouse messages instead, at a point in
        // their own client coordinates.
        if (ClassOf(control) == L"Button") {
            SendMessageW(control, BM_CLICK, 0, 0);
            return;
        }
        RECT r{};
        GetClientRect(control, &r);
        const LPARAM middle = MAKELPARAM(r.right / 2, r.bottom / 2);
        SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, middle);
        SendMessageW(control, WM_LBUTTONUP, 0, middle);
    }

    // The text pasted over a field's whole text, as a change by the user.
    void Paste(HWND field, const std::wstring &text)
    {
        // The range from 0 to -1 selects the whole text, so an empty replacement clears the field.
        // EM_REPLACESEL is used because a multi-line edit control sends no change notification for
        // WM_SETTEXT, and the memo's text would not reach the sheet.
        SendMessageW(field, EM_SETSEL, 0, -1);
        SendMessageW(field, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    }

    // Shown as the control's own style says, whether or not its window is.
    static bool Shown(HWND control) { return (GetWindowLongPtrW(control, GWL_STYLE) & WS_VISIBLE) != 0; }

    // Entries 1 to 11 hold the applicant's fields; the options that OK commits follow from 12 on.
    const std::string &Value(int entry) const { return application.Sheet(entry).Value.str(); }

    // Fills the eleven fields of Main_Form, so that a save goes through instead of bringing up the
    // notice about empty fields. The two arrays run in parallel. The saving test compares the file
    // with fixed bytes, so a text changed here must be changed there as well.
    void FillEveryField()
    {
        const char *fields[] = {"Edit0", "Edit1", "Edit2", "Edit3", "Edit4", "Edit5",
                                "Edit6", "Edit7", "Edit8", "Edit9", "Memo1"};
        const wchar_t *texts[] = {L"AB",    L"Zed",      L"Ann Bell", L"1 Main St", L"Springfield", L"IL",
                                  L"62701", L"555-0100", L"555-0199", L"ab@example.org", L"Likes art\r\nand code"};
        for (int i = 0; i < 11; ++i)
            Paste(Control("Main_Form", fields[i]), texts[i]);
    }

    // Clicks the picture on App_Form, after which that window is hidden and Main_Form is shown.
    // Tests that need the form on screen begin with this.
    void ToForm()
    {
        Click(win::App_Form->Image1);
        Pump();
    }

    // The order of these members counts: the platform's path is built from the folder, and the
    // windows are given both the platform and the application. Members are constructed from the
    // top down and destroyed from the bottom up.
    test::TempFolder folder;
    FaultyPlatform platform;
    Application application;
    std::unique_ptr<win::Windows> windows;
};

TEST_F(WindowTest, FiveWindowsOfTheirClassesAndSizesAreMadeHidden)
{
    struct Row {
        const char *instance;
        const wchar_t *className;
        int width, height;
        bool caption, systemMenu;
        const wchar_t *caption_text; // null where no caption is shown
    };
    const Row rows[] = {
        {"App_Form", L"TApp_Form", 524, 421, false, false, nullptr},
        {"Main_Form", L"TMain_Form", 524, 420, false, false, nullptr},
        {"Options_Form", L"TOptions_Form", 382, 217, true, true, L"Options"},
        {"Save_Form", L"TSave_Form", 295, 121, false, false, nullptr},
        {"Info_Form", L"TInfo_Form", 183, 79, true, false, L"! Info !"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.instance);
        HWND window = Form(row.instance);
        EXPECT_EQ(ClassOf(window), row.className);
        EXPECT_EQ(win::NameOf(window), win::Wide(row.instance));
        RECT client{};
        GetClientRect(window, &client);
        // The client area is measured because the frame and caption around it vary with the
        // system's settings. Its left and top are 0, so right and bottom are the width and height.
        EXPECT_EQ(client.right, Scaled(row.width));
        EXPECT_EQ(client.bottom, Scaled(row.height));
        const auto style = GetWindowLongPtrW(window, GWL_STYLE);
        // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together. The whole mask is compared,
        // as a window with just a border would otherwise count as one with a caption.
        EXPECT_EQ((style & WS_CAPTION) == WS_CAPTION, row.caption);
        EXPECT_EQ((style & WS_SYSMENU) != 0, row.systemMenu);
        // The user can neither minimize, maximize nor resize any of the five.
        EXPECT_EQ((style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME)), 0);
        if (row.caption_text) {
            EXPECT_EQ(Text(window), row.caption_text);
        }
        EXPECT_FALSE(IsWindowVisible(window));
    }
    // The windows without a caption show the program's title in the task list.
    EXPECT_EQ(Text(Form("Main_Form")), L"Kelto Application Generator");
}

TEST_F(WindowTest, EveryControlStandsAtItsPlaceWithItsText)
{
    struct Row {
        const char *instance;
        const char *name;
        int left, top, width, height; // width 0: its text's width, not checked
        const wchar_t *text;          // null: not checked
    };
    const Row rows[] = {
        {"App_Form", "Image1", 9, 10, 505, 401, nullptr},
        {"Main_Form", "Image1", 9, 10, 505, 401, nullptr},
        {"Main_Form", "Label1", 138, 32, 103, 16, L"Two Letter Abv: "},
        {"Main_Form", "Edit0", 240, 32, 33, 24, L""},
        {"Main_Form", "Label6", 187, 56, 54, 16, L"Handle: "},
        {"Main_Form", "Edit1", 240, 56, 225, 24, L""},
        {"Main_Form", "Label2", 195, 80, 46, 16, L"Name: "},
        {"Main_Form", "Edit2", 240, 80, 225, 24, L""},
        {"Main_Form", "Label3", 180, 104, 61, 16, L"Address: "},
        {"Main_Form", "Edit3", 240, 104, 225, 24, L""},
        {"Main_Form", "Label4", 146, 128, 95, 16, L"City/State/Zip: "},
        {"Main_Form", "Edit4", 240, 128, 129, 24, L""},
        {"Main_Form", "Edit5", 368, 128, 33, 24, L""},
        {"Main_Form", "Edit6", 400, 128, 65, 24, L""},
        {"Main_Form", "Label5", 107, 152, 134, 16, L"Phone  (Voice/Data): "},
        {"Main_Form", "Edit7", 240, 152, 113, 24, L""},
        {"Main_Form", "Edit8", 352, 152, 113, 24, L""},
        {"Main_Form", "Label9", 146, 176, 95, 16, L"I-Net Address: "},
        {"Main_Form", "Edit9", 240, 176, 225, 24, L""},
        {"Main_Form", "Label8", 131, 200, 110, 16, L"Why r u special: "},
        {"Main_Form", "Memo1", 240, 200, 225, 89, L""},
        {"Main_Form", "Label7", 172, 296, 180, 16, L"<- please fill out all fields ->"},
        {"Main_Form", "Button1", 217, 328, 89, 33, L"&Options"},
        {"Main_Form", "Cancle", 217, 392, 89, 16, L"Close Mivrel"},
        // The Options dialog: its areas, and each page's controls inside
        // the page's group box at 8, 8.
        {"Options_Form", "Notebook", 0, 0, 297, 196, nullptr},
        {"Options_Form", "ButtonPanel", 297, 0, 85, 196, nullptr},
        {"Options_Form", "OKBtn", 298, 12, 77, 27, L"OK"},
        {"Options_Form", "TabSet", 0, 196, 382, 21, nullptr},
        {"Options_Form", "ArtGroupBox", 8, 8, 281, 177, L"Art"},
        {"Options_Form", "RequestGroupBox", 8, 8, 281, 177, L"Request"},
        {"Options_Form", "Label1", 56, 32, 0, 0, L"Text Based"},
        {"Options_Form", "CheckBox1", 32, 48, 97, 17, L"ASCII"},
        {"Options_Form", "CheckBox2", 32, 64, 97, 17, L"ANSI"},
        {"Options_Form", "Label2", 56, 88, 0, 0, L"Graphic Based"},
        {"Options_Form", "CheckBox3", 32, 104, 97, 17, L"SVGA 256c"},
        {"Options_Form", "CheckBox4", 32, 120, 161, 17, L"SVGA Direct/True Color"},
        {"Options_Form", "CheckBox5", 32, 136, 97, 17, L"Animation"},
        {"Options_Form", "CheckBox6", 32, 48, 97, 17, L"MIDI/CMF"},
        {"Options_Form", "CheckBox7", 32, 64, 97, 17, L"MOD"},
        {"Options_Form", "CheckBox8", 32, 80, 97, 17, L"WAV/VOC"},
        {"Options_Form", "CheckBox9", 32, 48, 97, 17, L"Poetry"},
        {"Options_Form", "CheckBox10", 32, 64, 97, 17, L"Short Story"},
        {"Options_Form", "Label3", 48, 40, 0, 0, L"Type"},
        {"Options_Form", "CheckBox11", 32, 56, 97, 17, L"Graphics"},
        {"Options_Form", "CheckBox19", 32, 72, 97, 17, L"Games"},
        {"Options_Form", "CheckBox20", 32, 88, 97, 17, L"Demos"},
        {"Options_Form", "Label4", 56, 108, 0, 0, L"Source"},
        {"Options_Form", "CheckBox21", 32, 120, 97, 17, L"Pascal"},
        {"Options_Form", "CheckBox22", 32, 136, 97, 17, L"C/C++"},
        {"Options_Form", "Label5", 144, 44, 0, 0, L"Platform"},
        {"Options_Form", "CheckBox23", 128, 56, 97, 17, L"DOS"},
        {"Options_Form", "CheckBox24", 128, 72, 97, 17, L"Win 3.1"},
        {"Options_Form", "CheckBox25", 128, 88, 97, 17, L"Win 95/nt"},
        {"Options_Form", "Label6", 42, 36, 63, 13, L"bbs name: "},
        {"Options_Form", "Edit6", 104, 37, 177, 20, L""},
        {"Options_Form", "Label7", 29, 60, 74, 13, L"bbs number: "},
        {"Options_Form", "Edit7", 104, 61, 177, 20, L""},
        {"Options_Form", "Label8", 46, 84, 57, 13, L"years op: "},
        {"Options_Form", "Edit9", 104, 85, 177, 20, L""},
        {"Options_Form", "Label9", 36, 108, 67, 13, L"bbs theme: "},
        {"Options_Form", "Edit8", 104, 109, 177, 44, L""},
        {"Options_Form", "Label10", 19, 156, 83, 13, L"sysop handle: "},
        {"Options_Form", "Edit10", 104, 157, 177, 20, L""},
        {"Options_Form", "Label11", 56, 48, 0, 0, L"Enter info for requested pic..."},
        {"Options_Form", "Memo1", 24, 72, 249, 89, L""},
        {"Save_Form", "Label1", 44, 8, 207, 16, L"???Save Current Application???"},
        {"Save_Form", "BitBtn1", 35, 40, 106, 33, L"&Save"},
        {"Save_Form", "BitBtn2", 155, 40, 105, 33, L"&Dont Save"},
        {"Save_Form", "BitBtn3", 79, 80, 137, 33, L"&Return to App"},
        {"Info_Form", "Label1", 13, 8, 156, 16, L"please fill out ALL fields"},
        {"Info_Form", "Button1", 47, 32, 89, 33, L"OK"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.instance) + "." + row.name);
        HWND control = Control(row.instance, row.name);
        // Control has already recorded the failure; the remaining rows are still checked.
        if (!control)
            continue;
        const RECT r = PlaceIn(control, Form(row.instance));
        EXPECT_EQ(r.left, Scaled(row.left));
        EXPECT_EQ(r.top, Scaled(row.top));
        // The right and bottom edges are scaled as sums, which avoids a pixel of rounding
        // difference at 144 dots per inch. Rows of width 0 have just their left and top checked.
        if (row.width) {
            EXPECT_EQ(r.right, Scaled(row.left + row.width));
            EXPECT_EQ(r.bottom, Scaled(row.top + row.height));
        }
        if (row.text) {
            EXPECT_EQ(Text(control), row.text);
        }
    }
    // The tabs are the pages' names, the first selected.
    HWND tabs = Control("Options_Form", "TabSet");
    // Ends the test here if the count is wrong, as the loop below asks for tabs 0 to 5 by index.
    ASSERT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 6);
    const wchar_t *pages[] = {L"Art", L"Music", L"Lit", L"Coding", L"Distro", L"Request"};
    for (int i = 0; i < 6; ++i) {
        wchar_t text[32] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 32;
        SendMessageW(tabs, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
        EXPECT_EQ(std::wstring(text), pages[i]);
    }
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0);
    // The strip lies under the pages, from 196 to 217, so its tabs hang downwards.
    EXPECT_NE(GetWindowLongPtrW(tabs, GWL_STYLE) & TCS_BOTTOM, 0);
}

TEST_F(WindowTest, EachApplicantFieldFillsItsSheetEntry)
{
    // The entries do not follow the order on screen throughout: the memo is entry 10 and Edit9,
    // which stands above it, is entry 11.
    const struct {
        const char *field;
        int entry;
    } rows[] = {{"Edit0", 1}, {"Edit1", 2}, {"Edit2", 3}, {"Edit3", 4}, {"Edit4", 5}, {"Edit5", 6},
                {"Edit6", 7}, {"Edit7", 8}, {"Edit8", 9}, {"Memo1", 10}, {"Edit9", 11}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.field);
        HWND field = Control("Main_Form", row.field);
        Paste(field, L"12");
        // The memo is stored line by line, each line with its CR LF; the other fields are stored
        // as they stand. Emptied, the memo gives an empty value too, without a lone CR LF.
        EXPECT_EQ(Value(row.entry), row.entry == 10 ? "12\r\n" : "12");
        Paste(field, L"");
        EXPECT_EQ(Value(row.entry), "");
        // Clearing a field empties the value but leaves the entry's label in place.
        EXPECT_FALSE(application.Sheet(row.entry).Label.empty());
    }
}

TEST_F(WindowTest, FieldsKeepTheirLimitsAndCapitals)
{
    const struct {
        const char *field;
        const wchar_t *typed;
        const wchar_t *shown;
        int entry;
        const char *stored;
    } rows[] = {
        {"Edit0", L"abc", L"AB", 1, "AB"},
        {"Edit5", L"il", L"IL", 6, "IL"},
        {"Edit6", L"1234567", L"12345", 7, "12345"},
        {"Edit1", L"mixed Case", L"mixed Case", 2, "mixed Case"},
        {"Edit2", L"caf\u00e9", L"caf\u00e9", 3, "caf\xe9"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.field);
        HWND field = Control("Main_Form", row.field);
        Type(field, row.typed);
        EXPECT_EQ(Text(field), row.shown);
        EXPECT_EQ(Value(row.entry), row.stored);
    }
    // A text longer than the sheet keeps reaches it as its first 255 characters.
    SetWindowTextW(Control("Main_Form", "Edit3"), std::wstring(300, L'x').c_str());
    // Setting the text directly is not held back by a limit on typing, so all 300 characters reach
    // the field and the cut to 255 happens on the way to the sheet.
    EXPECT_EQ(Value(4), std::string(255, 'x'));
}

TEST_F(WindowTest, TheMemoIsStoredAsItsLinesEachEndedByCrLf)
{
    const struct {
        const wchar_t *text;
        const char *stored;
    } rows[] = {
        {L"abc\r\nde", "abc\r\nde\r\n"},
        {L"abc\r\nde\r\n", "abc\r\nde\r\n"},
        {L"", ""},
        {L"\r\n", "\r\n"},
        {L"tab\there", "tab\there\r\n"},
    };
    HWND memo = Control("Main_Form", "Memo1");
    for (const auto &row : rows) {
        SCOPED_TRACE(Narrow(row.text));
        Paste(memo, row.text);
        EXPECT_EQ(Value(10), row.stored);
    }
    // A line too long for the memo's width is two lines.
    Paste(memo, L"aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm");
    const std::string stored = Value(10);
    // Where the lines break depends on the font and the memo's width, so the test asks for at
    // least two line ends and not for an exact count.
    EXPECT_GE(std::count(stored.begin(), stored.end(), '\n'), 2) << stored;
    // What the sheet keeps of a long memo is its first 255 characters.
    Paste(memo, (std::wstring(200, L'a') + L"\r\n" + std::wstring(200, L'b')).c_str());
    // Unwrapped, the text would be stored as 200 + 2 + 200 + 2 = 404 bytes, and wrapping adds
    // more, so the 255 can only come from the limit.
    EXPECT_EQ(Value(10).size(), 255u);
}

TEST_F(WindowTest, TabGoesThroughTheFieldsInTheirOrderPassingOptionsBy)
{
    // Edit0 stands at both ends because the walk wraps round: after the memo comes the first field
    // again, not the Options button.
    const char *order[] = {"Edit0", "Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6",
                           "Edit7", "Edit8", "Edit9", "Memo1", "Edit0"};
    HWND form = Form("Main_Form");
    HWND at = Control("Main_Form", order[0]);
    for (std::size_t i = 1; i < std::size(order); ++i) {
        at = GetNextDlgTabItem(form, at, FALSE);
        EXPECT_EQ(win::NameOf(at), win::Wide(order[i])) << "after " << order[i - 1];
    }
    // Distro's fields in the dialog: name, number, theme, years, sysop.
    HWND options = Form("Options_Form");
    const char *distro[] = {"Edit6", "Edit7", "Edit8", "Edit9", "Edit10"};
    // Index 4 is Distro. TabCtrl_SetCurSel moves the selection without notifying the parent, so
    // the handler that swaps the pages is called by hand. GetNextDlgTabItem passes over hidden
    // controls, so the page must be showing first.
    TabCtrl_SetCurSel(Control("Options_Form", "TabSet"), 4);
    win::Options_Form->TabSetClick();
    at = Control("Options_Form", distro[0]);
    for (std::size_t i = 1; i < std::size(distro); ++i) {
        at = GetNextDlgTabItem(options, at, FALSE);
        // Tab follows the names, not the places: Edit8 (theme) comes before Edit9 (years), though
        // Edit9 stands above it.
        EXPECT_EQ(win::NameOf(at), win::Wide(distro[i]));
    }
}

TEST_F(WindowTest, OptionControlsWriteTheirSlotsAndOkCommitsThem)
{
    // A box's number is not its slot: CheckBox19 writes slot 12 and CheckBox25 slot 18. The dialog
    // has not been opened here; a click reaches the slot all the same.
    const struct {
        const char *control;
        int slot;
        const char *caption;
    } boxes[] = {{"CheckBox1", 1, "ASCII"},   {"CheckBox4", 4, "SVGA Direct/True Color"}, {"CheckBox7", 7, "MOD"},
                 {"CheckBox10", 10, "Short Story"}, {"CheckBox19", 12, "Games"}, {"CheckBox25", 18, "Win 95/nt"}};
    for (const auto &row : boxes) {
        SCOPED_TRACE(row.control);
        HWND box = Control("Options_Form", row.control);
        Click(box);
        EXPECT_EQ(application.Slot(row.slot).Caption.str(), row.caption);
        EXPECT_EQ(application.Slot(row.slot).Mark.str(), "X");
        Click(box);
        // The second click clears the mark again, which leaves the slots unmarked for the OK part
        // of the test.
        EXPECT_EQ(application.Slot(row.slot).Mark.str(), "");
    }
    // Here too the numbers cross over: Edit9 fills slot 21 and Edit8 slot 22. The memo's slot 24
    // keeps a CR LF at the end of both its caption and its mark.
    const struct {
        const char *control;
        int slot;
        const char *caption;
    } edits[] = {{"Edit6", 19, "bbs name: "}, {"Edit7", 20, "bbs number: "}, {"Edit9", 21, "years op: "},
                 {"Edit8", 22, "bbs theme: "}, {"Edit10", 23, "sysop handle: "}, {"Memo1", 24, "Info for pic: \r\n"}};
    for (const auto &row : edits) {
        SCOPED_TRACE(row.control);
        Paste(Control("Options_Form", row.control), L"x");
        EXPECT_EQ(application.Slot(row.slot).Caption.str(), row.caption);
        EXPECT_EQ(application.Slot(row.slot).Mark.str(), row.slot == 24 ? "x\r\n" : "x");
        // Cleared so that the OK below commits nothing but the two boxes ticked there.
        Paste(Control("Options_Form", row.control), L"");
    }

    // "MOD" ticked before "ASCII": the sheet has them in slot order.
    ToForm();
    Click(Control("Main_Form", "Button1"));
    Pump();
    // The dialog is modal because the form beneath it is disabled, so each way of closing it must
    // enable the form again.
    EXPECT_FALSE(IsWindowEnabled(Form("Main_Form")));
    EXPECT_TRUE(IsWindowVisible(Form("Options_Form")));
    EXPECT_EQ(GetFocus(), Control("Options_Form", "OKBtn"));
    Click(Control("Options_Form", "CheckBox7"));
    Click(Control("Options_Form", "CheckBox1"));
    // The ticks are in the slots by now, but the sheet's list is filled by OK.
    EXPECT_EQ(application.ListLength(), 0); // nothing before OK
    Click(Control("Options_Form", "OKBtn"));
    Pump();
    // Slot 1 (ASCII) comes before slot 7 (MOD) whatever the order of ticking. A chosen option
    // takes the first entry after the applicant's eleven, with its caption as the label and a
    // single space as the value.
    EXPECT_EQ(application.Sheet(12).Label.str(), "ASCII");
    EXPECT_EQ(application.Sheet(12).Value.str(), " ");
    EXPECT_EQ(application.Sheet(13).Label.str(), "MOD");
    EXPECT_EQ(application.Sheet(13).Value.str(), " ");
    EXPECT_EQ(application.Sheet(14).Value.str(), "");
    EXPECT_FALSE(IsWindowVisible(Form("Options_Form")));
    EXPECT_TRUE(IsWindowEnabled(Form("Main_Form")));
    // Its close in the caption bar acts as OK: the form takes input again.
    Click(Control("Main_Form", "Button1"));
    Pump();
    SendMessageW(Form("Options_Form"), WM_CLOSE, 0, 0);
    Pump();
    EXPECT_FALSE(IsWindowVisible(Form("Options_Form")));
    EXPECT_TRUE(IsWindowEnabled(Form("Main_Form")));
}

TEST_F(WindowTest, TheTabStripShowsOnePageAtATime)
{
    HWND tabs = Control("Options_Form", "TabSet");
    const char *pages[] = {"Art", "Music", "Lit", "Coding", "Distro", "Request"};
    for (int selected = 0; selected < 6; ++selected) {
        TabCtrl_SetCurSel(tabs, selected);
        // Selecting a tab by message sends no notification, so the one that a user's click would
        // cause is built here and sent to the dialog.
        NMHDR header{tabs, static_cast<UINT_PTR>(GetDlgCtrlID(tabs)), static_cast<UINT>(TCN_SELCHANGE)};
        SendMessageW(Form("Options_Form"), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
        // The dialog itself is hidden in this test, so IsWindowVisible would be false for each
        // page; Shown reads the page's own style bit instead.
        for (int page = 0; page < 6; ++page)
            EXPECT_EQ(Shown(Control("Options_Form", pages[page])), page == selected)
                << pages[page] << " with " << pages[selected] << " selected";
    }
}

TEST_F(WindowTest, TheKeysOfEachWindowDoWhatItsButtonsDo)
{
    ToForm();
    EXPECT_FALSE(IsWindowVisible(Form("App_Form")));
    EXPECT_TRUE(IsWindowVisible(Form("Main_Form")));

    // Ctrl+Q on the form opens the Save dialog, as "Close Mivrel" does.
    BYTE keys[256] = {};
    // Key sends just the letter, so Ctrl is marked as held in the thread's keyboard state, where
    // the high bit 0x80 means down. It is released straight after, or the keys that follow would
    // count as Ctrl combinations.
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    Key(Control("Main_Form", "Edit1"), 'Q');
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    EXPECT_TRUE(IsWindowVisible(Form("Save_Form")));
    EXPECT_FALSE(IsWindowEnabled(Form("Main_Form")));
    EXPECT_EQ(GetFocus(), Control("Save_Form", "BitBtn1"));

    // Alt+R goes back.
    Key(Control("Save_Form", "BitBtn1"), 'R', true);
    EXPECT_FALSE(IsWindowVisible(Form("Save_Form")));
    EXPECT_TRUE(IsWindowEnabled(Form("Main_Form")));

    // Alt+O opens the Options dialog, where Escape does nothing and Enter
    // presses OK, which has the keyboard.
    Key(Control("Main_Form", "Edit0"), 'O', true);
    EXPECT_TRUE(IsWindowVisible(Form("Options_Form")));
    Key(Control("Options_Form", "CheckBox1"), VK_ESCAPE);
    EXPECT_TRUE(IsWindowVisible(Form("Options_Form")));
    // Enter does not act as a default button here: with a check box focused the dialog stays open,
    // and it closes once OK itself has the keyboard.
    Key(Control("Options_Form", "CheckBox1"), VK_RETURN);
    EXPECT_TRUE(IsWindowVisible(Form("Options_Form")));
    Key(Control("Options_Form", "OKBtn"), VK_RETURN);
    EXPECT_FALSE(IsWindowVisible(Form("Options_Form")));
    EXPECT_TRUE(IsWindowEnabled(Form("Main_Form")));

    // Enter in the Save dialog saves: with fields empty, the notice comes,
    // where Escape does nothing and Enter is OK.
    win::Raise(layout::flow::Event::CloseRequested);
    // False means that no end was asked for: the empty fields turn the save into the notice.
    EXPECT_FALSE(Key(Control("Save_Form", "BitBtn1"), VK_RETURN));
    EXPECT_FALSE(IsWindowVisible(Form("Save_Form")));
    EXPECT_TRUE(IsWindowVisible(Form("Info_Form")));
    EXPECT_FALSE(IsWindowEnabled(Form("Main_Form")));
    Key(Control("Info_Form", "Button1"), VK_ESCAPE);
    EXPECT_TRUE(IsWindowVisible(Form("Info_Form")));
    Key(Control("Info_Form", "Button1"), VK_RETURN);
    EXPECT_FALSE(IsWindowVisible(Form("Info_Form")));
    EXPECT_TRUE(IsWindowEnabled(Form("Main_Form")));

    // Escape in the Save dialog leaves without saving, whatever has the keyboard.
    FillEveryField();
    win::Raise(layout::flow::Event::CloseRequested);
    // The focus is on "Return to App", yet Escape ends the program, so it is not taken as a press
    // of the focused button. The empty folder below shows that nothing was written although every
    // field was filled.
    EXPECT_TRUE(Key(Control("Save_Form", "BitBtn3"), VK_ESCAPE));
    EXPECT_TRUE(win::Windows::Ended());
    EXPECT_TRUE(folder.Names().empty());
}

TEST_F(WindowTest, SavingACompleteApplicationWritesTheFileAndEnds)
{
    ToForm();
    FillEveryField();
    win::Raise(layout::flow::Event::CloseRequested);
    Click(Control("Save_Form", "BitBtn1"));
    EXPECT_TRUE(Pump());
    // Compared byte for byte. The file's name starts with the "AB" that FillEveryField puts into
    // Edit0.
    EXPECT_EQ(test::ReadFile(folder / "AB_KELTO.APP"), test::CompleteApplicationBytes);
}

TEST_F(WindowTest, AFailedSaveShowsTheBoxOverTheDialogAndKeepsTheOldFile)
{
    test::WriteFile(folder / "AB_KELTO.APP", "yesterday\r\n");
    ToForm();
    FillEveryField();
    win::Raise(layout::flow::Event::CloseRequested);
    // Set just before the save, so the failure strikes while the file is being written and not
    // during the steps that lead there.
    platform.FailFirst("CreateNew", ERROR_ACCESS_DENIED);

    // The box is modal: a helper reads it and presses its OK.
    struct Seen {
        // Filled in by the helper thread and read after the join, so it needs no lock of its own.
        std::wstring title, text;
        HWND owner = nullptr;
        UINT icon = 0;
    } seen;
    // Set by either side: by the helper once it has answered the box, or by the test when the
    // click returns without a box having come, so that the helper stops waiting.
    std::atomic<bool> done = false;
    const DWORD thread = GetCurrentThreadId();
    std::thread reader([&] {
        // Looks every 10 milliseconds up to 500 times, about five seconds in all.
        for (int i = 0; i < 500 && !done; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // The callback is a plain function pointer and cannot capture, so it hands its result
            // back through this struct, whose address travels as the LPARAM.
            struct Find {
                DWORD thread;
                HWND box;
            } find{thread, nullptr};
            EnumThreadWindows(
                thread,
                [](HWND window, LPARAM data) -> BOOL {
                    wchar_t name[16] = {};
                    GetClassNameW(window, name, 16);
                    // "#32770" is the system's class for dialogs, message boxes included. The
                    // program's own windows have classes of their own, so they are not mistaken
                    // for the box. FALSE ends the search at the first match.
                    if (std::wstring(name) == L"#32770" && IsWindowVisible(window)) {
                        reinterpret_cast<Find *>(data)->box = window;
                        return FALSE;
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&find));
            if (find.box) {
                seen.title = Text(find.box);
                wchar_t text[1024] = {};
                // 0xFFFF is the control id under which a message box keeps its text.
                GetDlgItemTextW(find.box, 0xFFFF, text, 1024);
                seen.text = text;
                seen.owner = GetWindow(find.box, GW_OWNER);
                // The stop icon: a picture of the box, among its controls.
                for (HWND child = GetWindow(find.box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
                    if ((GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON && ClassOf(child) == L"Static")
                        seen.icon = 1;
                // Posted, not sent, so the helper does not wait while the box closes.
                PostMessageW(find.box, WM_COMMAND, IDOK, 0);
                done = true;
            }
        }
    });
    // Does not return while the box is open: the box runs its own message loop inside the click's
    // handler. That is why another thread has to press OK.
    Click(Control("Save_Form", "BitBtn1"));
    done = true;
    reader.join();
    EXPECT_FALSE(Pump());
    EXPECT_EQ(seen.title, L"Kelto Application Generator");
    EXPECT_EQ(seen.owner, Form("Save_Form"));
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the text begins with the message. The file's name may stand anywhere in it.
    EXPECT_EQ(seen.text.rfind(L"File access denied.", 0), 0u) << Narrow(seen.text);
    EXPECT_NE(seen.text.find(L"AB_KELTO.APP"), std::wstring::npos) << Narrow(seen.text);
    EXPECT_EQ(seen.icon, 1u);
    // After a failed save the dialog stays open and the program goes on, so the user can try again
    // or go back.
    EXPECT_TRUE(IsWindowVisible(Form("Save_Form")));
    EXPECT_FALSE(win::Windows::Ended());
    EXPECT_EQ(test::ReadFile(folder / "AB_KELTO.APP"), "yesterday\r\n");
}

TEST_F(WindowTest, WindowsStandCentredAtTheirFirstShowingAndWhereLeftAfter)
{
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    ToForm();
    for (const char *instance : {"Main_Form", "Options_Form"}) {
        SCOPED_TRACE(instance);
        // Main_Form is already on screen from ToForm; the dialog has to be asked for before its
        // place is read.
        if (std::string_view(instance) == "Options_Form")
            win::Raise(layout::flow::Event::OptionsRequested);
        RECT outer{};
        GetWindowRect(Form(instance), &outer);
        // Half of the space left over, but not below 0: a window 600 wide on a screen of 1920
        // stands at 660, and one wider than the screen at 0, with its left edge still in view.
        EXPECT_EQ(outer.left, std::max(0L, (screenWidth - (outer.right - outer.left)) / 2));
        EXPECT_EQ(outer.top, std::max(0L, (screenHeight - (outer.bottom - outer.top)) / 2));
    }
    // Moved by the user, the dialog comes back where it was left.
    SetWindowPos(Form("Options_Form"), nullptr, 5, 7, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Click(Control("Options_Form", "OKBtn"));
    Pump();
    // The second showing must not centre the dialog again; 5 and 7 are far enough into the corner
    // to tell the two apart.
    win::Raise(layout::flow::Event::OptionsRequested);
    RECT outer{};
    GetWindowRect(Form("Options_Form"), &outer);
    EXPECT_EQ(outer.left, 5);
    EXPECT_EQ(outer.top, 7);
}

} // namespace
