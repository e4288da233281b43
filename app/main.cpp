#include "app/ControlPanel.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    varnel::TControl_Panel controlPanel;
    return application.exec();
}
