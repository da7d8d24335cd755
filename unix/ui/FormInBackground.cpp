#include "unix/ui/FormInBackground.h"

#include "unix/ui/RegionalDates.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <cstdio>

FormInBackground::FormInBackground(TForm1& form) : form_(form) {}

TCheckOutcome FormInBackground::CheckBuiltInAddress() {
    // The field the window shows the built-in address in, which its check reads.
    form_.LabeledEdit5->setText(QString::fromStdString(form_.InfoFileURL));
    form_.Button1Click();
    return form_.LastOutcome();
}

THTTPFailure FormInBackground::TransferFailure() const {
    return form_.NMHTTP1->Failure();
}

const TUpdateInfo& FormInBackground::FoundRelease() const {
    return form_.NewInfo;
}

TDateSettings FormInBackground::DateSettings() const {
    return UserDateSettings();
}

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
