#pragma once
// Fonts, pens, brushes, canvases and bitmaps. A canvas draws on whatever
// paint device is current (a bitmap, a control while it paints, a printer
// page) and measures text with its font on that device.

#include "vcl/component.h"
#include "vcl/forms/export.h"
#include "vcl/forms/types.h"
#include "win/types.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <functional>
#include <memory>
#include <string>

class QPainter;
class QPaintDevice;

namespace vcl {

// The Qt colour of a colour value, system colours from the application palette.
KLSVCLFORMS_EXPORT QColor ColorToQColor(TColor color);
KLSVCLFORMS_EXPORT TColor QColorToColor(const QColor& color);

// The pixels per inch of the screen, which new fonts start with.
KLSVCLFORMS_EXPORT int ScreenPixelsPerInch();

// The name of the system's fixed-pitch font, in which text padded into
// columns lines up.
KLSVCLFORMS_EXPORT std::string FixedPitchFontName();

class KLSVCLFORMS_EXPORT TFont : public TPersistent {
    VCL_CLASS(TFont, TPersistent)
public:
    TFont();
    ~TFont() override;

    // Copies every attribute; between fonts of different resolutions the
    // point size is kept, as a screen font given to the printer must be.
    void Assign(const TFont& source);

    const std::string& Name() const { return FName; }
    void SetName(const std::string& name);
    // Negative: the character height in pixels, without internal leading.
    int Height() const { return FHeight; }
    void SetHeight(int height);
    int Size() const;
    void SetSize(int points);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles style);
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    int PixelsPerInch() const { return FPixelsPerInch; }
    // Changes the resolution and keeps the height in pixels.
    void SetPixelsPerInch(int ppi);

    QFont ToQFont() const;
    void SetFromQFont(const QFont& font);

    TNotifyEvent OnChange;

private:
    void Changed();

    std::string FName = "MS Sans Serif";
    int FHeight = -11;
    TFontStyles FStyle = 0;
    TColor FColor = clWindowText;
    int FPixelsPerInch = 96;
};

class KLSVCLFORMS_EXPORT TPen : public TPersistent {
    VCL_CLASS(TPen, TPersistent)
public:
    TColor Color = clBlack;
    int Width = 1;
};

class KLSVCLFORMS_EXPORT TBrush : public TPersistent {
    VCL_CLASS(TBrush, TPersistent)
public:
    TColor Color = clWhite;
};

class TBitmap;
class TStream;

class KLSVCLFORMS_EXPORT TCanvas : public TPersistent {
    VCL_CLASS(TCanvas, TPersistent)
public:
    TCanvas();
    ~TCanvas() override;

    TFont* Font() const { return FFont.get(); }
    TPen* Pen() const { return FPen.get(); }
    TBrush* Brush() const { return FBrush.get(); }

    void FillRect(const TRect& rect);
    void TextOut(int x, int y, const std::string& text);
    // Fills the rectangle with the brush and draws the text clipped to it.
    void TextRect(const TRect& rect, int x, int y, const std::string& text);
    int TextWidth(const std::string& text);
    int TextHeight(const std::string& text);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Rectangle(const TRect& rect);
    void Draw(int x, int y, const TBitmap* bitmap);
    // Copies part of a bitmap; its pixels of `transparent` take the brush colour.
    void BrushCopy(const TRect& dest, const TBitmap* bitmap, const TRect& source,
                   TColor transparent);

    // Attaches the canvas to a painter for a paint pass (or to nothing).
    void SetPainter(QPainter* painter);
    QPainter* Painter() const { return FPainter; }
    // The device that text is measured on when no painter is attached.
    void SetMeasureDevice(QPaintDevice* device) { FMeasureDevice = device; }

    // Called before each drawing operation; a bitmap's canvas opens its
    // painter there.
    std::function<QPainter*()> RequirePainter;
    // Every TextOut and TextRect, for recording what a printer printed.
    std::function<void(int x, int y, const std::string& text)> OnTextOut;

private:
    QPainter* Prepare(bool forText);
    QPaintDevice* MeasureDevice() const;

    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TBrush> FBrush;
    QPainter* FPainter = nullptr;
    QPaintDevice* FMeasureDevice = nullptr;
    TPoint FPenPos;
};

class KLSVCLFORMS_EXPORT TBitmap : public TPersistent {
    VCL_CLASS(TBitmap, TPersistent)
public:
    TBitmap();
    ~TBitmap() override;

    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }
    void SetSize(int width, int height);
    bool Empty() const { return FImage.isNull(); }
    // Releases the image; the bitmap is then empty.
    void Clear();
    void Assign(const TBitmap* source);

    // Loads the named bitmap resource of a module; false (and an empty
    // bitmap) when the module has none or its data is no readable bitmap.
    bool LoadFromResource(win::HMODULE module, const std::string& name);
    // Reads a bitmap file; raises when it cannot be read.
    void LoadFromFile(const std::string& fileName);
    // Writes the image as the bytes of a .bmp file.
    void SaveToStream(TStream& stream) const;
    // Writes the image as a .bmp file; raises when it cannot be written, and
    // then leaves an existing file as it was.
    void SaveToFile(const std::string& fileName) const;
    bool LoadFromData(const QByteArray& data);

    TCanvas* Canvas();
    const QImage& Image() const;
    void SetImage(const QImage& image);

    TNotifyEvent OnChange;

private:
    void EndPaint() const;
    void Changed();

    QImage FImage;
    std::unique_ptr<TCanvas> FCanvas;
    mutable std::unique_ptr<QPainter> FPainter;
};

class KLSVCLFORMS_EXPORT TPicture : public TPersistent {
    VCL_CLASS(TPicture, TPersistent)
public:
    TPicture();
    ~TPicture() override;
    TBitmap* Bitmap() const { return FBitmap.get(); }
    TNotifyEvent OnChange;

private:
    std::unique_ptr<TBitmap> FBitmap;
};

} // namespace vcl
