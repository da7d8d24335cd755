#pragma once

#include "background/BackgroundCheck.h"
#include "unix/ui/Unit1.h"

// The window as a start at log-in uses it: created, not shown, while the
// update check in it runs on the built-in address; shown only when the user
// asks for it, or when no notification service answers.
class FormInBackground : public TBackgroundWindow {
public:
    explicit FormInBackground(TForm1& form);

    void ShowWindow() override;
    void EndProgram() override;
    void Explain(const std::string& line) override;

private:
    TForm1& form_;
};
