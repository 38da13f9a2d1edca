#include <QApplication>

#include "KeepAwake.h"
#include "MessageOutput.h"
#include "Tavrion.h"

int main(int argc, char *argv[])
{
    QApplication a(argc, argv);
    // Before anything else, so every later message lands in the day's log.
    qInstallMessageHandler(MessageOutput);
    // Acquisition runs for hours: neither system nor display may sleep.
    KeepAwake::system()->request();

    int result = 0;
    {
        Tavrion w;
        if (!w.IsStarted())
            return 1; // the database could not be opened; the operator was told
        w.show();
        result = a.exec();
    }
    return result;
}
