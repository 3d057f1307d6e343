#include "vcl/forms/graphics.h"

#include "vcl/exception.h"
#include "vcl/savefile.h"
#include "vcl/streams.h"
#include "win/codepage.h"
#include "win/resources.h"

#include <QApplication>
#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <cmath>
#include <cstdlib>

namespace vcl {

QColor ColorToQColor(TColor color) {
    if (static_cast<std::uint32_t>(color) & 0x80000000u) {
        QPalette palette = QGuiApplication::palette();
        switch (static_cast<std::uint32_t>(color) & 0xFF) {
        case 0x05:
            return palette.color(QPalette::Base);
        case 0x08:
            return palette.color(QPalette::Text);
        case 0x0D:
            return palette.color(QPalette::Highlight);
        case 0x0E:
            return palette.color(QPalette::HighlightedText);
        case 0x0F:
            return palette.color(QPalette::Button);
        case 0x10:
            return palette.color(QPalette::Dark);
        case 0x11:
            return palette.color(QPalette::PlaceholderText);
        case 0x12:
            return palette.color(QPalette::ButtonText);
        case 0x14:
            return palette.color(QPalette::Light);
        case 0x18:
            return palette.color(QPalette::ToolTipBase);
        default:
            return palette.color(QPalette::Window);
        }
    }
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

TColor QColorToColor(const QColor& color) {
    return TColor(color.red() | (color.green() << 8) | (color.blue() << 16));
}

int ScreenPixelsPerInch() {
    if (QGuiApplication::instance())
        if (QScreen* screen = QGuiApplication::primaryScreen())
            return qRound(screen->logicalDotsPerInchY());
    return 96;
}

std::string FixedPitchFontName() {
    return win::FromQString(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
}

// --- TFont -----------------------------------------------------------------

TFont::TFont() : FPixelsPerInch(ScreenPixelsPerInch()) {}
TFont::~TFont() = default;

void TFont::Assign(const TFont& source) {
    FName = source.FName;
    FStyle = source.FStyle;
    FColor = source.FColor;
    if (source.FPixelsPerInch == FPixelsPerInch)
        FHeight = source.FHeight;
    else
        FHeight = -static_cast<int>(std::lround(source.Size() * FPixelsPerInch / 72.0));
    Changed();
}

void TFont::SetName(const std::string& name) {
    FName = name;
    Changed();
}

void TFont::SetHeight(int height) {
    FHeight = height;
    Changed();
}

int TFont::Size() const {
    return -static_cast<int>(std::lround(FHeight * 72.0 / FPixelsPerInch));
}

void TFont::SetSize(int points) {
    SetHeight(-static_cast<int>(std::lround(points * FPixelsPerInch / 72.0)));
}

void TFont::SetStyle(TFontStyles style) {
    FStyle = style;
    Changed();
}

void TFont::SetColor(TColor color) {
    FColor = color;
    Changed();
}

void TFont::SetPixelsPerInch(int ppi) {
    if (ppi > 0)
        FPixelsPerInch = ppi;
}

QFont TFont::ToQFont() const {
    QFont font(win::ToQString(FName));
    // A positive height includes the internal leading, about a fifth of it.
    int pixels = FHeight < 0 ? -FHeight : std::max(1, FHeight * 4 / 5);
    font.setPixelSize(std::max(1, pixels));
    font.setBold(FStyle & fsBold);
    font.setItalic(FStyle & fsItalic);
    font.setUnderline(FStyle & fsUnderline);
    font.setStrikeOut(FStyle & fsStrikeOut);
    return font;
}

void TFont::SetFromQFont(const QFont& font) {
    FName = win::FromQString(font.family());
    if (font.pixelSize() > 0)
        FHeight = -font.pixelSize();
    else
        FHeight = -static_cast<int>(std::lround(font.pointSizeF() * FPixelsPerInch / 72.0));
    FStyle = (font.bold() ? unsigned(fsBold) : 0u) | (font.italic() ? unsigned(fsItalic) : 0u) |
             (font.underline() ? unsigned(fsUnderline) : 0u) |
             (font.strikeOut() ? unsigned(fsStrikeOut) : 0u);
    Changed();
}

void TFont::Changed() {
    if (OnChange)
        OnChange(this);
}

// --- TCanvas ---------------------------------------------------------------

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()), FPen(std::make_unique<TPen>()),
      FBrush(std::make_unique<TBrush>()) {}

TCanvas::~TCanvas() = default;

void TCanvas::SetPainter(QPainter* painter) {
    FPainter = painter;
}

QPaintDevice* TCanvas::MeasureDevice() const {
    if (FPainter && FPainter->device())
        return FPainter->device();
    // A device without pixels (an empty bitmap) has no resolution to measure with.
    return FMeasureDevice && FMeasureDevice->width() > 0 ? FMeasureDevice : nullptr;
}

QPainter* TCanvas::Prepare(bool forText) {
    QPainter* painter = FPainter;
    if (!painter && RequirePainter)
        painter = RequirePainter();
    if (!painter)
        return nullptr;
    painter->setFont(FFont->ToQFont());
    painter->setPen(
        QPen(ColorToQColor(forText ? FFont->Color() : FPen->Color), forText ? 1 : FPen->Width));
    painter->setBrush(ColorToQColor(FBrush->Color));
    return painter;
}

void TCanvas::FillRect(const TRect& rect) {
    if (QPainter* p = Prepare(false))
        p->fillRect(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()),
                    ColorToQColor(FBrush->Color));
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
    if (OnTextOut)
        OnTextOut(x, y, text);
    if (QPainter* p = Prepare(true)) {
        QFontMetrics metrics(p->font(), p->device());
        p->drawText(x, y + metrics.ascent(), win::ToQString(text));
    }
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const std::string& text) {
    if (OnTextOut)
        OnTextOut(x, y, text);
    if (QPainter* p = Prepare(true)) {
        QRect clip(rect.Left, rect.Top, rect.Width(), rect.Height());
        p->save();
        p->fillRect(clip, ColorToQColor(FBrush->Color));
        p->setClipRect(clip, Qt::IntersectClip);
        QFontMetrics metrics(p->font(), p->device());
        p->drawText(x, y + metrics.ascent(), win::ToQString(text));
        p->restore();
    }
}

int TCanvas::TextWidth(const std::string& text) {
    QFontMetrics metrics(FFont->ToQFont(), MeasureDevice());
    return metrics.horizontalAdvance(win::ToQString(text));
}

int TCanvas::TextHeight(const std::string& text) {
    QFontMetrics metrics(FFont->ToQFont(), MeasureDevice());
    return metrics.height();
}

void TCanvas::MoveTo(int x, int y) {
    FPenPos = {x, y};
}

void TCanvas::LineTo(int x, int y) {
    if (QPainter* p = Prepare(false))
        p->drawLine(FPenPos.X, FPenPos.Y, x, y);
    FPenPos = {x, y};
}

void TCanvas::Rectangle(const TRect& rect) {
    if (QPainter* p = Prepare(false))
        p->drawRect(rect.Left, rect.Top, rect.Width() - 1, rect.Height() - 1);
}

void TCanvas::Draw(int x, int y, const TBitmap* bitmap) {
    if (!bitmap || bitmap->Empty())
        return;
    if (QPainter* p = Prepare(false))
        p->drawImage(x, y, bitmap->Image());
}

void TCanvas::BrushCopy(const TRect& dest, const TBitmap* bitmap, const TRect& source,
                        TColor transparent) {
    if (!bitmap || bitmap->Empty())
        return;
    QPainter* p = Prepare(false);
    if (!p)
        return;
    QImage part = bitmap->Image()
                      .copy(source.Left, source.Top, source.Width(), source.Height())
                      .convertToFormat(QImage::Format_ARGB32);
    const QRgb key = ColorToQColor(transparent).rgb() & 0xFFFFFF;
    const QRgb fill = ColorToQColor(FBrush->Color).rgb();
    for (int row = 0; row < part.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(part.scanLine(row));
        for (int col = 0; col < part.width(); ++col)
            if ((line[col] & 0xFFFFFF) == key)
                line[col] = fill;
    }
    p->drawImage(QRect(dest.Left, dest.Top, dest.Width(), dest.Height()), part);
}

// --- TBitmap ---------------------------------------------------------------

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() {
    EndPaint();
}

void TBitmap::EndPaint() const {
    if (FPainter) {
        FPainter->end();
        FPainter.reset();
    }
}

void TBitmap::Changed() {
    if (OnChange)
        OnChange(this);
}

void TBitmap::SetSize(int width, int height) {
    EndPaint();
    QImage image(std::max(0, width), std::max(0, height), QImage::Format_RGB32);
    image.fill(Qt::white);
    FImage = image;
    Changed();
}

void TBitmap::Clear() {
    EndPaint();
    FImage = QImage();
    Changed();
}

void TBitmap::Assign(const TBitmap* source) {
    if (source)
        SetImage(source->Image());
    else
        Clear();
}

bool TBitmap::LoadFromData(const QByteArray& data) {
    EndPaint();
    QImage image;
    if (!image.loadFromData(data)) {
        FImage = QImage();
        Changed();
        return false;
    }
    FImage = image;
    Changed();
    return true;
}

bool TBitmap::LoadFromResource(win::HMODULE module, const std::string& name) {
    std::optional<QByteArray> data = win::LoadResourceData(module, name, win::ResourceType::Bitmap);
    if (!data) {
        Clear();
        return false;
    }
    return LoadFromData(*data);
}

void TBitmap::LoadFromFile(const std::string& fileName) {
    QImageReader reader(win::ToQString(fileName));
    QImage image = reader.read();
    if (image.isNull())
        throw Exception("Cannot open file \"" + fileName + "\". " +
                        win::FromQString(reader.errorString()));
    SetImage(image);
}

void TBitmap::SaveToStream(TStream& stream) const {
    EndPaint();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (FImage.isNull() || !buffer.open(QIODevice::WriteOnly) || !FImage.save(&buffer, "BMP"))
        throw Exception("Cannot write the bitmap: it holds no image");
    stream.WriteBuffer(bytes.constData(), bytes.size());
}

void TBitmap::SaveToFile(const std::string& fileName) const {
    SaveFileWhole(fileName, [this](TStream& file) { SaveToStream(file); });
}

TCanvas* TBitmap::Canvas() {
    if (!FCanvas) {
        FCanvas = std::make_unique<TCanvas>();
        FCanvas->SetMeasureDevice(&FImage);
        FCanvas->RequirePainter = [this]() -> QPainter* {
            if (FImage.isNull())
                return nullptr;
            if (!FPainter)
                FPainter = std::make_unique<QPainter>(&FImage);
            return FPainter.get();
        };
    }
    return FCanvas.get();
}

const QImage& TBitmap::Image() const {
    EndPaint();
    return FImage;
}

void TBitmap::SetImage(const QImage& image) {
    EndPaint();
    FImage = image;
    if (FCanvas)
        FCanvas->SetMeasureDevice(&FImage);
    Changed();
}

// --- TPicture --------------------------------------------------------------

TPicture::TPicture() : FBitmap(std::make_unique<TBitmap>()) {
    FBitmap->OnChange = [this](TObject*) {
        if (OnChange)
            OnChange(this);
    };
}

TPicture::~TPicture() = default;

} // namespace vcl
