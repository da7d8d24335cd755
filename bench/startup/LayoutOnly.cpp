// The program's window layout with no logic behind it: the yardstick for what
// the program does at start-up beyond building its own widgets.
#include "unix/ui/FormFont.h"
#include "ui_Unit1.h"

#include <QApplication>
#include <QDialog>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QDialog window;
    window.setFont(FormFont());
    Ui::TForm1 form;
    form.setupUi(&window);
    window.setFixedSize(484, 331);
    window.show();
    return application.exec();
}
