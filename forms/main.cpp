#include "platform.h"
#include "program.h"
#include "sheet.h"

int main(int argc, char *argv[])
{
    // What the user enters lives as long as the program.
    static kelto::Application application;
    return kelto::RunProgram(argc, argv, application, kelto::SystemPlatform());
}
