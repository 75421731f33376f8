// The program entry: the one application object lives on this stack for the whole run.

#include "Game/app/MyGameApp.h"
#include "Platform/system/WinProcess.h"

int main(int argc, char** argv)
{
    plat::SetProcessArguments(argc, argv);
    MyGameApp app;
    return app.Run();
}
