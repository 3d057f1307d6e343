/*
 * Checks how bitmaps loaded by resource name reach a speed button, a bit button and an image, and
 * what stays behind after an empty, unknown or repeated name. The tests read the result back from
 * the control's own bitmap and, for the buttons, from the icon of the Qt widget underneath. They
 * share one form that owns the controls they create, so these live until the test object is
 * destroyed.
 */
#include "host/kit/Bitmap.h"
#include "vcl/errors.h"
#include "vcl/forms/forms.h"

#include <QAbstractButton>
#include <QImage>
#include <QTest>
#include <memory>

// The controls that take their picture from the library's own bitmaps.
class TestBitmap : public QObject {
    Q_OBJECT

private slots:
    void libraryBitmaps_data();
    void libraryBitmaps();
    void glyphSetAndCleared();
    void missingNameLeavesImageEmpty();
    void sameNameTwiceKeepsOneImage();

private:
    std::unique_ptr<vcl::TForm> FForm = std::make_unique<vcl::TForm>(nullptr);
};

// The last three pictures are not square, so a mix-up of width and height would fail, as with 35
// by 19 for SB_PRINT.
void TestBitmap::libraryBitmaps_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("SB_FILEOPEN") << "SB_FILEOPEN" << 22 << 22;
    QTest::newRow("SB_FILESAVE") << "SB_FILESAVE" << 22 << 22;
    QTest::newRow("SB_HELP") << "SB_HELP" << 22 << 22;
    QTest::newRow("SB_OPTIONS") << "SB_OPTIONS" << 22 << 22;
    QTest::newRow("SB_PRINT") << "SB_PRINT" << 35 << 19;
    QTest::newRow("SB_REPORT") << "SB_REPORT" << 36 << 15;
    QTest::newRow("WB_REPORT") << "WB_REPORT" << 120 << 226;
}

void TestBitmap::libraryBitmaps() {
    QFETCH(QString, name);
    QFETCH(int, width);
    QFETCH(int, height);
    vcl::TBitmap bitmap;
    // Names compare without case, as resource names do.
    kls::LoadBitmapByName(bitmap, name.toLower().toLatin1().constData());
    QCOMPARE(bitmap.Width(), width);
    QCOMPARE(bitmap.Height(), height);
}

void TestBitmap::glyphSetAndCleared() {
    auto* speed = new kls::TSpeedButtonRef(FForm.get()); // owned by the form
    speed->SetGlyphResourceName("SB_HELP");
    QCOMPARE(speed->GlyphResourceName(), std::string("SB_HELP"));
    QCOMPARE(speed->Glyph()->Width(), 22);
    QCOMPARE(speed->Glyph()->Height(), 22);
    // The button shows the glyph it was given, and none once it is cleared.
    auto* shown = qobject_cast<QAbstractButton*>(speed->Widget());
    QVERIFY(shown && !shown->icon().isNull());
    // An empty name is a request to clear and raises no error, unlike a name that cannot be found.
    speed->SetGlyphResourceName("");
    QVERIFY(speed->Glyph()->Empty());
    QVERIFY(shown->icon().isNull());

    auto* button = new kls::TBitBtnRef(FForm.get()); // owned by the form
    button->SetGlyphResourceName("SB_PRINT");
    QCOMPARE(button->Glyph()->Width(), 35);
    auto* pushed = qobject_cast<QAbstractButton*>(button->Widget());
    QVERIFY(pushed && !pushed->icon().isNull());
    button->SetGlyphResourceName("");
    QVERIFY(button->Glyph()->Empty());
    QVERIFY(pushed->icon().isNull());
}

void TestBitmap::missingNameLeavesImageEmpty() {
    auto* image = new kls::TImageRef(FForm.get()); // owned by the form
    // A picture is loaded first so that the check for an empty bitmap below proves that the failed
    // load dropped it.
    image->SetBitmapResourceName("WB_REPORT");
    QVERIFY(!image->Picture()->Bitmap()->Empty());
    QVERIFY_THROWS_EXCEPTION(vcl::EResNotFound, image->SetBitmapResourceName("WB_REPROT"));
    // The macro above discards the exception, so the load is repeated to read its message.
    try {
        image->SetBitmapResourceName("WB_REPROT");
    } catch (const vcl::EResNotFound& e) {
        QCOMPARE(
            e.Message(),
            std::string("Bitmap resource WB_REPROT is missing from .EXE--probably misspelled!"));
    }
    QVERIFY(image->Picture()->Bitmap()->Empty());
    // The image keeps the name it was asked for even though no picture came with it.
    QCOMPARE(image->BitmapResourceName(), std::string("WB_REPROT"));
}

void TestBitmap::sameNameTwiceKeepsOneImage() {
    auto* image = new kls::TImageRef(FForm.get()); // owned by the form
    image->SetBitmapResourceName("SB_OPTIONS");
    // A red diagonal across the 22 by 22 picture makes it differ from the stored one, so a reload
    // can be told from a kept image.
    image->Picture()->Bitmap()->Canvas()->Pen()->Color = vcl::clRed;
    image->Picture()->Bitmap()->Canvas()->MoveTo(0, 0);
    image->Picture()->Bitmap()->Canvas()->LineTo(21, 21);
    // Setting the name again loads the picture afresh.
    image->SetBitmapResourceName("SB_OPTIONS");
    vcl::TBitmap fresh;
    kls::LoadBitmapByName(fresh, "SB_OPTIONS");
    // QImage compares formats as well as pixels, so both sides are brought to one format first.
    QCOMPARE(image->Picture()->Bitmap()->Image().convertToFormat(QImage::Format_RGB32),
             fresh.Image().convertToFormat(QImage::Format_RGB32));
}

QTEST_MAIN(TestBitmap)
#include "test_bitmap.moc"
