/*
 * Names faces in order of preference, sized in pixels rather than points.
 */
#include "unix/ui/FormFont.h"

QFont FormFont() {
    QFont font;
    font.setFamilies(QStringList{"MS Sans Serif", "Liberation Sans", "Arimo", "DejaVu Sans"});
    font.setPixelSize(11);
    return font;
}
