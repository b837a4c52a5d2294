#include "window/Main.h"
#include "window/frmVELMO.h"

#include <QApplication>

int main(int, char **argv)
{
    // The editor takes no command line: Qt sees the program's name only.
    int argc = 1;
    QApplication app(argc, argv);
    const std::unique_ptr<frmVELMO> window = Main();
    return QApplication::exec();
}
