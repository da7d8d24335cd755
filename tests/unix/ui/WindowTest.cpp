/*
 * Drives the update window through Qt Test and checks its layout, drawn colours, accessible names,
 * keyboard handling, message box, download hand-off and closing. Each test builds a form of its
 * own, so nothing typed or logged in one form reaches the next. Where pixels, focus or shortcuts
 * matter, the form is shown first and the test waits until the window is exposed or active. A slot
 * ending in _data fills a table, and its namesake then runs once per row. The helpers at the top
 * turn a widget's grabbed image into a background colour or a contrast ratio, and the two small
 * subclasses expose or replace the reading a download address must pass.
 */
#include "CheckLog.h"
#include "Guards.h"
#include "TestWindow.h"
#include "check/BuildSettings.h"
#include "tests/check/DownloadAddresses.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QWindow>
#include <QtTest>
#include <cmath>

namespace {

// The exact background expected of the log and of the read-only fields; a near shade from a theme
// fails the comparison.
const QColor kSilver(192, 192, 192);

QColor backgroundOf(QWidget* widget) {
    // A pixel near the corner, past the frame: the field's own background, not
    // its text. The image has the display's pixels, more than the widget's at
    // a scale above 100 %.
    const QImage image = widget->grab().toImage();
    // Widget coordinates are multiplied up to image pixels: at 150 %, a field of 121 by 17 is
    // sampled at (118 * 1.5, 14 * 1.5), which is pixel (177, 21).
    const qreal scale = image.devicePixelRatio();
    return image.pixelColor(static_cast<int>((widget->width() - 3) * scale),
                            static_cast<int>((widget->height() - 3) * scale));
}

// WCAG's contrast ratio of two colours, 1 to 21.
double contrast(const QColor& a, const QColor& b) {
    // Weighs the channels by how bright the eye finds them, green most and blue least. The weights
    // add up to 1, so white gives 1 and black 0.
    const auto luminance = [](const QColor& c) {
        // Undoes the sRGB curve, since the weights hold for linear light only. Silver's 192 / 255
        // = 0.753 becomes about 0.527, not 0.753.
        const auto linear = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. The 0.05
    // keeps black from dividing by zero: white on black gives 1.05 / 0.05 = 21, silver on black
    // about 11.5.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of a control's text as drawn: its background against the pixel
// of its text that stands out most from it.
double textContrastOf(QWidget* widget) {
    const QImage image = widget->grab().toImage();
    // These are image pixels already, so no scale is applied. The corner has to be free of text,
    // as all other pixels are measured against it.
    const QColor background = image.pixelColor(image.width() - 2, image.height() - 2);
    // 1 is the ratio of a colour with itself, so a control that draws nothing on its background
    // returns 1 and fails a legibility check.
    double best = 1;
    // Smoothed glyph edges are blends of text and background; taking the highest ratio finds the
    // full colour of the strokes instead.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            best = std::max(best, contrast(background, image.pixelColor(x, y)));
    return best;
}

// A dark theme's colours, as a desktop with a dark variant gives them.
QPalette darkPalette() {
    // Qt derives the remaining roles from these button and window colours; the calls below replace
    // those whose exact shade matters to the text.
    QPalette dark(QColor(53, 53, 53), QColor(45, 45, 45));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                            QPalette::BrightText, QPalette::ToolTipText})
        dark.setColor(role, QColor(238, 238, 236));
    dark.setColor(QPalette::Base, QColor(36, 36, 36));
    dark.setColor(QPalette::AlternateBase, QColor(48, 48, 48));
    return dark;
}

// The window, with the reading of its opener in the test's hands.
class ReadingForm : public TestForm {
public:
    using TestForm::TestForm;
    using TForm1::OpenersReading;
};

// The window, with an opener that reads every address as another.
class RewritingForm : public TestForm {
public:
    using TestForm::TestForm;

protected:
    // The answer ignores the argument, so it differs from whatever other address a test enters.
    std::string OpenersReading(const std::string&) const override { return "http://0.0.0.1/"; }
};

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared. A
// _data slot has to carry the exact name of its test, or its rows are not used.
class WindowTest : public QObject {
    Q_OBJECT

private slots:
    void startsWithItsOwnVersionDateAndAddress();
    void placesEveryControl_data();
    void placesEveryControl();
    void labelsSitAboveTheirFields_data();
    void labelsSitAboveTheirFields();
    void everyTextFits();
    void everyTextIsLegible_data();
    void everyTextIsLegible();
    void screenReadersNameEveryControl();
    void isAFixedSizeWindowWithoutMinimiseOrMaximise();
    void enterStartsTheCheckExceptInTheLog();
    void tabOrderFollowsTheGroups();
    void altKeysPressTheButtons();
    void downloadButtonIsFlatWithItsTooltip();
    void aboutBoxShowsAuthorMailAndAddress();
    void downloadOpensOnlyWebAddresses_data();
    void downloadOpensOnlyWebAddresses();
    void theOpenersReadingIsQts_data();
    void theOpenersReadingIsQts();
    void downloadOpensNothingTheOpenerReadsOtherwise();
    void exitAndCloseEndTheProgramAlike_data();
    void exitAndCloseEndTheProgramAlike();
};

void WindowTest::startsWithItsOwnVersionDateAndAddress() {
    TestForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QFileInfo executable(QCoreApplication::applicationFilePath());
    QCOMPARE(form.LabeledEdit4->text(), "1.0.0.0");
    // The expected date comes from the running test executable itself, so a rebuild moves both
    // sides together. The day comes first, then the month.
    QCOMPARE(form.LabeledEdit6->text(), executable.lastModified().date().toString("dd/MM/yyyy"));
    QCOMPARE(form.LabeledEdit5->text(), BuildSettings::kInfoFileUrl);
    QCOMPARE(form.SectionName, "Update");
    // The fields for the new version, its address and its date stay empty until a check fills
    // them.
    for (QLineEdit* field : {form.LabeledEdit1, form.LabeledEdit2, form.LabeledEdit3})
        QVERIFY(field->text().isEmpty());
    QVERIFY(form.Memo1->toPlainText().isEmpty());
    QVERIFY(!form.CheckBox1->isChecked());
    QCOMPARE(form.windowTitle(),
             QStringLiteral("%1 - %2").arg(BuildSettings::kTitle, BuildSettings::kSiteName));
}

void WindowTest::placesEveryControl_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("silver");

    // Geometry is relative to the named parent, not to the window. For a line edit, silver also
    // means read-only, so one flag settles both the colour and whether the user can type.
    auto row = [](const char* name, const char* parent, QRect geometry, const char* text,
                  bool silver) {
        QTest::newRow(name) << name << parent << geometry << text << silver;
    };
    row("GroupBox1", "Form1", {176, 8, 289, 113}, "Original Information", false);
    row("LabeledEdit4", "GroupBox1", {16, 40, 121, 17}, "Version", true);
    row("LabeledEdit6", "GroupBox1", {152, 40, 121, 17}, "Update Date", true);
    row("LabeledEdit5", "GroupBox1", {16, 80, 257, 17}, "Update Information File URL", false);
    row("GroupBox2", "Form1", {176, 136, 289, 113}, "New Information", false);
    row("LabeledEdit1", "GroupBox2", {16, 40, 121, 17}, "Version", true);
    row("LabeledEdit3", "GroupBox2", {152, 40, 121, 17}, "Update Date", true);
    // The field ends at 16 + 241 = 257 and the download button starts at 258, which leaves one
    // pixel between them.
    row("LabeledEdit2", "GroupBox2", {16, 80, 241, 17}, "Program Update URL", false);
    row("SpeedButton1", "GroupBox2", {258, 80, 17, 17}, "↓", false);
    row("Memo1", "Form1", {16, 16, 145, 233}, "", true);
    // text() returns the ampersand that marks the Alt key, so the expected texts of the buttons
    // carry it too.
    row("Button1", "Form1", {32, 264, 113, 25}, "&Check Version", false);
    row("Button2", "Form1", {216, 264, 89, 25}, "&About", false);
    row("Button3", "Form1", {352, 264, 89, 25}, "E&xit", false);
    // A row of its own below the buttons, from the left of the first to the
    // right of the last; the window grew by that row and nothing else moved.
    row("CheckBox1", "Form1", {32, 297, 409, 19}, "Check for &new versions automatically", false);
}

void WindowTest::placesEveryControl() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(bool, silver);

    TestForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Finds the control by object name at any depth, so the parent is checked separately below.
    auto* control = form.findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(control->geometry(), geometry);
    // The text lives in a different property for each kind of control. Memo1 matches none of these
    // branches, so its text column is not compared.
    if (auto* group = qobject_cast<QGroupBox*>(control))
        QCOMPARE(group->title(), text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        QCOMPARE(button->text(), text);
    else if (auto* field = qobject_cast<QLineEdit*>(control)) {
        // A line edit has no caption of its own; the caption is a separate label named after the
        // field, such as LabeledEdit4Label.
        QCOMPARE(form.findChild<QLabel*>(name + "Label")->text(), text);
        QCOMPARE(field->isReadOnly(), silver);
        QVERIFY(!field->hasFrame());
    }
    // An editable field must show the theme's own base colour instead. For group boxes and buttons
    // no background is compared.
    if (silver)
        QCOMPARE(backgroundOf(control), kSilver);
    else if (qobject_cast<QLineEdit*>(control))
        QCOMPARE(backgroundOf(control), control->palette().color(QPalette::Base));
}

void WindowTest::labelsSitAboveTheirFields_data() {
    QTest::addColumn<QString>("name");
    for (const char* name : {"LabeledEdit1", "LabeledEdit2", "LabeledEdit3", "LabeledEdit4",
                             "LabeledEdit5", "LabeledEdit6"})
        QTest::newRow(name) << name;
}

// The form is not shown here, so the positions have to be in place once the constructor returns.
void WindowTest::labelsSitAboveTheirFields() {
    QFETCH(QString, name);
    TestForm form;
    auto* field = form.findChild<QLineEdit*>(name);
    auto* label = form.findChild<QLabel*>(name + "Label");
    QCOMPARE(label->buddy(), field);
    // QRect's bottom() is the last row inside the label, so 1 leads to the first row below it and
    // 3 is the gap. A field at 40 needs a label whose bottom is 36.
    QCOMPARE(label->geometry().bottom() + 1 + 3, field->geometry().top());
    QCOMPARE(label->x(), field->x());
    QCOMPARE(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name), label->text());
}

void WindowTest::everyTextFits() {
    TestForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The layout is fixed in pixels, so the font has to be as well; a size in points would grow
    // with the display's resolution and make pixelSize() return -1.
    QCOMPARE(form.font().pixelSize(), 11);
    // A control with a font of its own would escape the form's fixed size, so all child widgets
    // are compared with the form.
    for (auto* control : form.findChildren<QWidget*>())
        QVERIFY2(control->font() == form.font(), qPrintable(control->objectName()));
    // The full text must fit the width, while the line height may exceed the label by one pixel.
    for (auto* label : form.findChildren<QLabel*>())
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width() &&
                     label->fontMetrics().height() <= label->height() + 1,
                 qPrintable(label->text()));
    // The size hint includes the style's padding, so a button may be up to 16 pixels narrower than
    // it: one 89 wide passes with a hint of 105.
    for (auto* button : form.findChildren<QPushButton*>())
        QVERIFY2(button->sizeHint().width() <= button->width() + 16, qPrintable(button->text()));
    for (auto* box : form.findChildren<QCheckBox*>())
        QVERIFY2(box->sizeHint().width() <= box->width() &&
                     box->sizeHint().height() <= box->height(),
                 qPrintable(box->text()));
    for (auto* group : form.findChildren<QGroupBox*>())
        QVERIFY(group->fontMetrics().horizontalAdvance(group->title()) < group->width() - 16);
    for (auto* field : form.findChildren<QLineEdit*>()) {
        QVERIFY(field->fontMetrics().height() <= field->height());
        // An editable field can be scrolled by the user, so a long address may exceed it. A
        // read-only value has to be visible whole.
        if (!field->text().isEmpty() && field->isReadOnly())
            QVERIFY(field->fontMetrics().horizontalAdvance(field->text()) < field->width());
    }
}

void WindowTest::everyTextIsLegible_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light theme") << false;
    QTest::newRow("dark theme") << true;
}

// Silver controls draw black text, as they always have; the rest follow the
// desktop's theme. Every text reaches WCAG AA's 4.5:1 either way.
void WindowTest::everyTextIsLegible() {
    QFETCH(bool, dark);
    const QPalette desktop = QApplication::palette();
    // The palette belongs to the whole application, and a failing check returns early. The guard
    // puts it back on either way, or later tests would run in the dark theme.
    const auto restore = qScopeGuard([&desktop] { QApplication::setPalette(desktop); });
    if (dark)
        QApplication::setPalette(darkPalette());

    // Built after the palette is set, so the form picks up its colours under the theme being
    // tested.
    TestForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (QLineEdit* field : form.findChildren<QLineEdit*>()) {
        // Empty fields would measure a contrast of 1, so they are filled before their images are
        // taken.
        field->setText("Version 9.2.0.1");
        // setText leaves the cursor at the end; moving it to the start keeps the beginning of the
        // text in view.
        field->setCursorPosition(0);
    }
    form.Memo1->setPlainText("Begin Update ...");
    // The log draws its text on the viewport, so that is grabbed rather than the frame around it.
    QList<QWidget*> texts{form.Memo1->viewport()};
    for (auto* widget : form.findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QLabel*>(widget) ||
            qobject_cast<QPushButton*>(widget) || qobject_cast<QCheckBox*>(widget))
            texts << widget;
    for (QWidget* widget : texts)
        QVERIFY2(
            textContrastOf(widget) >= 4.5,
            qPrintable(widget->objectName() + QStringLiteral(": %1").arg(textContrastOf(widget))));
}

void WindowTest::screenReadersNameEveryControl() {
    TestForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Names are expected as spoken: without the ampersands of the buttons, and with words in place
    // of the arrow on SpeedButton1. The log has no caption on screen but still needs a name.
    const QList<std::pair<QWidget*, QString>> names{
        {form.LabeledEdit4, "Version"},
        {form.LabeledEdit6, "Update Date"},
        {form.LabeledEdit5, "Update Information File URL"},
        {form.LabeledEdit1, "Version"},
        {form.LabeledEdit3, "Update Date"},
        {form.LabeledEdit2, "Program Update URL"},
        {form.SpeedButton1, "Download Now ..."},
        {form.Memo1, "Log"},
        {form.Button1, "Check Version"},
        {form.Button2, "About"},
        {form.Button3, "Exit"},
        {form.CheckBox1, "Check for new versions automatically"},
    };
    for (const auto& [control, name] : names) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), name);
    }
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form);
    QCOMPARE(window->text(QAccessible::Name), form.windowTitle());
}

void WindowTest::isAFixedSizeWindowWithoutMinimiseOrMaximise() {
    TestForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.size(), QSize(484, 331));
    // Equal minimum and maximum sizes are what stop the user from resizing the window.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    // The frame's rectangle is used because it includes the title bar. The two offsets are added,
    // so 1 across and 2 down passes with 3, while 3 and 2 fails with 5.
    const QPoint offCentre =
        form.frameGeometry().center() - form.screen()->availableGeometry().center();
    QVERIFY(offCentre.manhattanLength() <= 4);
}

void WindowTest::enterStartsTheCheckExceptInTheLog() {
    TestForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.Button1->isDefault());
    // With no information address in the field, the check has nothing to fetch.
    form.LabeledEdit5->clear();

    form.LabeledEdit5->setFocus();
    QTest::keyClick(form.LabeledEdit5, Qt::Key_Return);
    // Read straight after the key with no waiting, so the first log line has to be written before
    // the click handler returns.
    QCOMPARE(checklog::logOf(form).first(), "Begin Update ...");

    // Emptied so that what follows can only come from the next key.
    form.Memo1->clear();
    form.Memo1->setFocus();
    QTest::keyClick(form.Memo1, Qt::Key_Return);
    // A lone line break shows that the log took the key as text and that no check began, which
    // would have written its own line.
    QCOMPARE(form.Memo1->toPlainText(), "\n");

    form.Memo1->clear();
    // Escape closes an ordinary Qt dialog, so the form has to hold out against it.
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(form.isVisible());
}

void WindowTest::tabOrderFollowsTheGroups() {
    TestForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QStringList order;
    QWidget* widget = form.LabeledEdit1;
    do {
        // The focus chain is a ring that also holds labels and containers, so widgets that Tab
        // skips are left out. The walk ends on returning to its start.
        if (widget->focusPolicy() & Qt::TabFocus)
            order << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != form.LabeledEdit1);
    // Within a group the order follows the numbers in the names, so the address field LabeledEdit2
    // comes before the date field LabeledEdit3, although it sits lower.
    QCOMPARE(order, (QStringList{"LabeledEdit1", "LabeledEdit2", "LabeledEdit3", "Button1",
                                 "Button2", "LabeledEdit4", "LabeledEdit5", "LabeledEdit6",
                                 "Button3", "Memo1", "CheckBox1"}));
    // The download button is reached by mouse alone, which is why it is missing from the list
    // above.
    QCOMPARE(form.SpeedButton1->focusPolicy(), Qt::NoFocus);
}

void WindowTest::altKeysPressTheButtons() {
    TestForm form;
    form.show();
    // Waits for the window to be active, not merely exposed, because Qt fires shortcuts in the
    // active window.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.LabeledEdit5->clear();
    // Focus sits in a text field, so the test also shows that Alt with a letter presses the button
    // even while the user is typing.
    form.LabeledEdit5->setFocus();

    // A mnemonic presses its button as a click the user can see, a moment later.
    QTest::keyClick(form.windowHandle(), Qt::Key_C, Qt::AltModifier);
    QTRY_COMPARE(checklog::logOf(form).first(), "Begin Update ...");

    // In place before the key that opens the box, so the box is recorded when it appears.
    const MessageBoxCloser boxes;
    QTest::keyClick(form.windowHandle(), Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown.first().title, "ABOUT");

    // The message box took the activation, and the next shortcut would be lost without it.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(form.windowHandle(), Qt::Key_N, Qt::AltModifier);
    QTRY_VERIFY(form.CheckBox1->isChecked());
    QTest::keyClick(form.windowHandle(), Qt::Key_N, Qt::AltModifier);
    QTRY_VERIFY(!form.CheckBox1->isChecked());

    // Exit comes last, since the form is gone from the screen afterwards.
    QTest::keyClick(form.windowHandle(), Qt::Key_X, Qt::AltModifier);
    QTRY_VERIFY(!form.isVisible());
}

void WindowTest::downloadButtonIsFlatWithItsTooltip() {
    TestForm form;
    QCOMPARE(form.SpeedButton1->toolTip(), "Download Now ...");
    // Auto-raise draws the button's frame only while the mouse is over it.
    QVERIFY(form.SpeedButton1->autoRaise());
}

void WindowTest::aboutBoxShowsAuthorMailAndAddress() {
    TestForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const MessageBoxCloser boxes;
    form.Button2Click();
    QCOMPARE(boxes.shown.size(), 1);
    const MessageBoxCloser::Shown& about = boxes.shown.first();
    QCOMPARE(about.title, "ABOUT");
    // The labels are padded so that the colons line up. The three values go in with one arg()
    // call, so a percent sign followed by a digit in one of them is not replaced by the next.
    QCOMPARE(about.text,
             QStringLiteral("Author: %1\nEmail  : %2\nURL    : %3")
                 .arg(BuildSettings::kAuthor, BuildSettings::kMail, BuildSettings::kWebAddress));
    QCOMPARE(about.buttons, QMessageBox::Ok);
    // The box has to belong to the form, which keeps it above the window it describes.
    QCOMPARE(about.parent, &form);
}

void WindowTest::downloadOpensOnlyWebAddresses_data() {
    QTest::addColumn<int>("index");
    // A column needs a type known to Qt's meta-object system, so the row carries an index into the
    // table rather than the case itself.
    for (std::size_t i = 0; i < DownloadAddressCases().size(); ++i)
        QTest::newRow(DownloadAddressCases()[i].name.c_str()) << static_cast<int>(i);
}

void WindowTest::downloadOpensOnlyWebAddresses() {
    QFETCH(int, index);
    const DownloadAddressCase& row = DownloadAddressCases().at(static_cast<std::size_t>(index));
    QList<QUrl> handedOver;
    // The opener records the address instead of starting a browser. The list is declared before
    // the form that holds a reference to it, so it outlives the form.
    TestForm form({}, [&handedOver](const QUrl& url) { handedOver << url; });

    const QString field = QString::fromStdString(row.field);
    form.LabeledEdit2->setText(field);
    QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
    // Opened or refused, the address stays in the field exactly as entered.
    QCOMPARE(form.LabeledEdit2->text(), field);
    // The optional value decides the case: when present, exactly one address is handed over and
    // the log stays empty; when absent, nothing is handed over and the log explains the refusal.
    if (row.opened) {
        QCOMPARE(handedOver.size(), 1);
        QVERIFY(handedOver.front().isValid());
        // Compared in encoded form, so a difference in percent-encoding counts as a different
        // address.
        QCOMPARE(handedOver.front().toEncoded().toStdString(), *row.opened);
        QVERIFY(form.Memo1->toPlainText().isEmpty());
    } else {
        QVERIFY(handedOver.isEmpty());
        QStringList refused;
        for (const std::string& line : RefusalLog(row))
            refused << QString::fromStdString(line);
        // The whole log is compared, so an extra line fails as well as a missing one.
        QCOMPARE(form.Memo1->toPlainText(), refused.join('\n'));
    }
}

void WindowTest::theOpenersReadingIsQts_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("read");
    QTest::newRow("an address it keeps") << "http://h/x.zip"
                                         << "http://h/x.zip";
    // The host is read as one 32-bit number: 1 fills the lowest byte and gives 0.0.0.1.
    QTest::newRow("a host in binary") << "http://0b1/"
                                      << "http://0.0.0.1/";
    // These digits are 0x7F000001: 127 in the top byte, two zero bytes, and 1 in the lowest.
    QTest::newRow("the loopback address in binary")
        << "https://0b1111111000000000000000000000001/x.exe"
        << "https://127.0.0.1/x.exe";
    // A host that cannot be read yields an empty string rather than the original address.
    QTest::newRow("a host it refuses") << "http://a!b.com/"
                                       << "";
}

// What QDesktopServices would hand the browser.
void WindowTest::theOpenersReadingIsQts() {
    QFETCH(QString, address);
    QFETCH(QString, read);
    const ReadingForm form;
    QCOMPARE(QString::fromStdString(form.OpenersReading(address.toStdString())), read);
}

// Whatever the program's own reading lets through, the browser gets only the
// address the log would show.
void WindowTest::downloadOpensNothingTheOpenerReadsOtherwise() {
    QList<QUrl> handedOver;
    RewritingForm form({}, [&handedOver](const QUrl& url) { handedOver << url; });
    // The reading table above keeps this same address unchanged, so the refusal here comes from
    // the overridden reading alone.
    form.LabeledEdit2->setText("http://h/x.zip");
    QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
    QCOMPARE(handedOver, QList<QUrl>{});
    QCOMPARE(form.Memo1->toPlainText(), "Download Address Not Opened");
}

void WindowTest::exitAndCloseEndTheProgramAlike_data() {
    QTest::addColumn<bool>("throughExit");
    QTest::newRow("E&xit") << true;
    QTest::newRow("the frame's close") << false;
}

void WindowTest::exitAndCloseEndTheProgramAlike() {
    QFETCH(bool, throughExit);
    TestForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Connected before anything closes, so the signal cannot be missed.
    QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);
    // exec() blocks, so the closing is queued beforehand and runs once the event loop has started.
    QTimer::singleShot(0, &form, [&form, throughExit] {
        if (throughExit)
            QTest::mouseClick(form.Button3, Qt::LeftButton);
        else
            form.windowHandle()->close();
    });
    // Armed before exec(), which would otherwise wait without end if closing the window failed to
    // stop the loop.
    const ExitGuard guard(std::chrono::seconds(5));
    // The program's event loop ends, as it does when main's exec() returns.
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!form.isVisible());
    // Both ways have to pass through the last window closing, and do so once; an exit that merely
    // stopped the loop would leave the count at 0.
    QCOMPARE(lastWindowClosed.count(), 1);
}

// The scratch settings object is made before the application object, so Qt already finds the
// changed configuration folder when it starts. The include after it supplies the meta-object code,
// which needs the class defined above.
WINDOW_TEST_MAIN(WindowTest)
#include "WindowTest.moc"
