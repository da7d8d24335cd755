#include "unix/ui/FormInBackground.h"

#include <QCoreApplication>
#include <cstdio>

FormInBackground::FormInBackground(TForm1& form) : form_(form) {}

void FormInBackground::ShowWindow() {
    form_.show();
    form_.raise();
    form_.activateWindow();
}

void FormInBackground::EndProgram() {
    QCoreApplication::exit(0);
}

void FormInBackground::Explain(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}
