#include <QApplication>
#include <QLabel>

#include "KeepAwake.h"

int main(int argc, char *argv[])
{
    QApplication a(argc, argv);
    KeepAwake::system()->request();
    QLabel w(QStringLiteral("DAQ"));
    w.show();
    return a.exec();
}
