// The floor of a dialog's first showing under Wine: a bare window made and
// shown at once, then a hidden dialog frame of 400 x 300 owned by it, holding
// BUTTONS of the system's push buttons (0 by default) and nothing else;
// prints the milliseconds from the dialog's showing until it is painted
// whole. Printed beside the program's first showings by
// bench/windows_startup.sh: bare_win32_dialog [BUTTONS]

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cwchar>

namespace {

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
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    const int buttons = argc > 1 ? static_cast<int>(std::wcstol(argv[1], nullptr, 10)) : 0;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW description{};
    description.cbSize = sizeof description;
    description.lpfnWndProc = DefWindowProcW;
    description.hInstance = instance;
    description.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    description.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    description.lpszClassName = L"BareDialog";
    RegisterClassExW(&description);
    HWND owner = CreateWindowExW(0, L"BareDialog", L"Bare window", WS_POPUP, 100, 100, 524, 421, nullptr, nullptr,
                                 instance, nullptr);
    ShowWindow(owner, SW_SHOW);
    RedrawWindow(owner, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    HWND dialog = CreateWindowExW(WS_EX_DLGMODALFRAME, L"BareDialog", L"Bare dialog",
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, 300, 300, 400, 300, owner,
                                  nullptr, instance, nullptr);
    for (int i = 0; i < buttons; ++i)
        CreateWindowExW(0, L"Button", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 10 + 90 * (i % 4),
                        10 + 35 * (i / 4), 80, 25, dialog, nullptr, instance, nullptr);
    Pump();
    const double start = Now();
    SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    RedrawWindow(dialog, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    std::printf("%.3f\n", Now() - start);
    return 0;
}
