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
        // The splash first, the other windows once it is on the screen.
        kelto::win::Windows windows(application, kelto::SystemPlatform(), kelto::win::Windows::Making::SplashFirst);
        windows.ShowSplash();
        code = kelto::win::RunEventLoop();
    }
    return code;
}
