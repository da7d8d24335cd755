/*
 * Copies a rectangle of the screen into a bitmap with GDI and has GDI+ write it as a PNG file,
 * whose saving alone decides the result.
 */
#include "ScreenPicture.h"

// After windows.h, whose types they use.
#include <gdiplus.h>

bool SaveScreenPicture(const RECT& area, const wchar_t* file) {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    // GDI+ must not be given a bitmap that is still selected into a device context.
    SelectObject(memory, old);

    ULONG_PTR token = 0;
    const Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    bool saved = false;
    {
        // The block ends the image's life before GdiplusShutdown, which must come after the last
        // GDI+ object is gone.
        Gdiplus::Bitmap image(bitmap, nullptr);
        // GDI+'s PNG encoder.
        const CLSID png = {
            0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
        saved = image.Save(file, &png, nullptr) == Gdiplus::Ok;
    }
    Gdiplus::GdiplusShutdown(token);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return saved;
}
