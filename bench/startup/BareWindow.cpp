// A bare fixed-size Qt window: the floor any Qt program starts from.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(484, 331);
    window.show();
    return application.exec();
}
