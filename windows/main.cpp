// The program on Windows: its title, its five windows, the event loop.

#include "flow.h"
#include "platform.h"
#include "sheet.h"
#include "window_kit.h"

#include <commctrl.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);
    int code = 0;
    {
        kelto::Application application;
        kelto::win::Windows windows(application, kelto::SystemPlatform());
        windows.ShowSplash();
        code = kelto::win::RunEventLoop();
    }
    return code;
}
