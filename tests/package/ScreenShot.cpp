// screen_shot OUTPUT.png — saves what the X display in DISPLAY shows, cut to
// the windows on it (what differs from the screen's background, with a margin
// around it), to OUTPUT.png: the README's picture of a notification.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: screen_shot OUTPUT.png\n");
        return 2;
    }
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QRgb background = screen.pixel(0, 0);
    QRect shown;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            if (screen.pixel(x, y) != background)
                shown |= QRect(x, y, 1, 1);
    if (shown.isEmpty()) {
        std::fprintf(stderr, "screen_shot: the screen shows nothing\n");
        return 1;
    }
    constexpr int kMargin = 8;
    return screen.copy(shown.adjusted(-kMargin, -kMargin, kMargin, kMargin)).save(argv[1]) ? 0 : 1;
}
