// qorlogo: the start-up logo window; its one argument is the line it shows.
#include "small-programs/qorlogo/LogoWindow.h"

int main(int argc, char** argv)
{
    qorlogo::TLogoApp app(argc, argv);
    app.Run();
    return 0;
}
