// The first showing of each of the program's Win32 windows, in the program's
// own windows under Wine: first_show_win32 WINDOW, one process each, WINDOW
// one of form, options, save, notice. Prints the milliseconds from the
// event that shows the window until the window is shown and painted
// (every pixel of it drawn, the controls' too, before the call returns).

#include "Info_for.h"
#include "Options.h"
#include "Save_for.h"
#include "St_form.h"
#include "flow.h"
#include "forwarding_platform.h"
#include "sheet.h"
#include "splash.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using namespace kelto;

double Now()
{
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void Pump()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        win::HandleMessage(message);
}

// Drawn whole, its controls too, before this returns.
void Paint(HWND window)
{
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: first_show_win32 form|options|save|notice\n");
        return 2;
    }
    const std::wstring which = argv[1];
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);
    wchar_t path[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, path);
    std::string folder;
    for (wchar_t c : std::wstring(path))
        folder.push_back(static_cast<char>(c));
    test::ForwardingPlatform platform(folder + "kelto.exe");
    Application application;
    win::Windows windows(application, platform);
    windows.ShowSplash();
    Paint(win::App_Form->Handle());
    Pump();
    double start = 0, end = 0;
    if (which == L"form") {
        start = Now();
        win::Raise(layout::flow::Event::SplashClicked);
        Paint(win::Main_Form->Handle());
        end = Now();
    } else {
        win::Raise(layout::flow::Event::SplashClicked);
        Paint(win::Main_Form->Handle());
        Pump();
        HWND shown = nullptr;
        start = Now();
        if (which == L"options") {
            win::Raise(layout::flow::Event::OptionsRequested);
            shown = win::Options_Form->Handle();
        } else if (which == L"save") {
            win::Raise(layout::flow::Event::CloseRequested);
            shown = win::Save_Form->Handle();
        } else {
            win::Raise(layout::flow::Event::CloseRequested);
            Paint(win::Save_Form->Handle());
            Pump();
            start = Now();
            win::Raise(layout::flow::Event::ApplicationIncomplete);
            shown = win::Info_Form->Handle();
        }
        Paint(shown);
        end = Now();
    }
    std::printf("%.3f\n", end - start);
    return 0;
}
