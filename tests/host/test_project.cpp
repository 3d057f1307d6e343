/*
 * Checks how exceptions turn into message boxes once a TAuProject exists. The fixture registers a
 * small resource module whose texts name their own numbers, and a message box backend that records
 * each box in FShown. A test then hands an exception to the project, either directly or through
 * the application's exception event, and looks at what was recorded. The module and the backend
 * stay for the whole run, while FShown is emptied before each test and data row. Each project
 * lives only within its test, because it installs itself as the application's exception handler
 * and takes that back when it is destroyed.
 */
#include "dirlib/zxerror.h"
#include "host/AuProj.h"
#include "host/texts.h"
#include "vcl/application.h"
#include "vcl/errors.h"
#include "win/messagebox.h"
#include "win/resources.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

namespace {

struct ShownBox {
    std::string Text;
    std::string Caption;
    win::UINT Type;
};

// The texts of the resource module that the project shows, each naming its number.
constexpr int kTexts[] = {28704, 28705, 28706, 28707, 28709, 28710,
                          28711, 28712, 28713, 28714, 28715, 28716};

} // namespace

class TestProject : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void clientErrorTexts_data();
    void clientErrorTexts();
    void undestroyedObjectsReportIsHidden();
    void otherExceptionsShowTheirMessage();
    void silentAbortOnlyWhenHandedDirectly();
    void handlerGoesWithTheProject();

private:
    // Reduces the recorded boxes to their texts in the order shown, so one comparison checks the
    // number of boxes as well as their wording.
    std::vector<std::string> Shown() const;

    // Must live as long as the registered module is in use, hence a member and not a local of
    // initTestCase.
    QTemporaryDir FModuleDir;
    std::vector<ShownBox> FShown;
};

void TestProject::initTestCase() {
    QVERIFY(FModuleDir.isValid());
    QVERIFY(QDir(FModuleDir.path()).mkpath("strings"));
    QFile rc(FModuleDir.filePath("strings/texts.rc"));
    QVERIFY(rc.open(QIODevice::WriteOnly));
    rc.write("STRINGTABLE\n{\n");
    // Each text spells its own number, for example "text 28704", so a failed comparison tells at
    // once which text was picked.
    for (int id : kTexts)
        rc.write(QByteArray("  ") + QByteArray::number(id) + ", \"text " + QByteArray::number(id) +
                 "\"\n");
    rc.write("}\n");
    rc.close();
    kls::SetTextModule(win::RegisterResourceModule(FModuleDir.path()));

    // The title doubles as the caption of the error boxes, which clientErrorTexts checks.
    vcl::Application()->SetTitle("Reporting");
    win::SetMessageBoxBackend(
        [this](win::HWND, const char* text, const char* caption, win::UINT type) {
            FShown.push_back({text, caption, type});
            return win::IDOK;
        });
}

void TestProject::init() {
    FShown.clear();
}

void TestProject::cleanupTestCase() {
    // The backend captures this object, so it is removed before the object goes.
    win::SetMessageBoxBackend({});
}

std::vector<std::string> TestProject::Shown() const {
    std::vector<std::string> texts;
    for (const ShownBox& box : FShown)
        texts.push_back(box.Text);
    return texts;
}

// Codes with a text of their own show just that text, and two of them, 0xC0001003 and 0xC0001008,
// share 28707. The last four rows have none and fall back to 28706, followed by the code in
// hexadecimal. A negative code appears as its 32-bit pattern: -601 is FFFFFDA7h.
void TestProject::clientErrorTexts_data() {
    QTest::addColumn<qint64>("code");
    QTest::addColumn<QString>("text");

    const struct {
        qint64 code;
        const char* text;
    } rows[] = {
        {0x80001009, "text 28713"},
        {0x8000100C, "text 28715"},
        {0xC0001001, "text 28705"},
        {0xC0001002, "text 28704"},
        {0xC0001003, "text 28707"},
        {0xC0001004, "text 28709"},
        {0xC0001005, "text 28710"},
        {0xC0001006, "text 28711"},
        {0xC0001007, "text 28712"},
        {0xC0001008, "text 28707"},
        {0xC000100B, "text 28714"},
        {0xC000100D, "text 28716"},
        {0xC0001009, "text 28706 (C0001009h)"},
        {0xC000100A, "text 28706 (C000100Ah)"},
        {0x89FC, "text 28706 (89FCh)"},
        {-601, "text 28706 (FFFFFDA7h)"},
    };
    for (const auto& row : rows)
        QTest::addRow("%llx", static_cast<unsigned long long>(row.code & 0xFFFFFFFF))
            << row.code << row.text;
}

void TestProject::clientErrorTexts() {
    QFETCH(qint64, code);
    QFETCH(QString, text);
    kls::TAuProject project("TFormKLSAuditMain");
    // The table keeps codes as 64-bit values so that 0xC0001001 can be written as it is; the cast
    // turns it into the negative 32-bit number with the same bits.
    kls::EZarnix error = kls::EZarnix::CreateCode(static_cast<std::int32_t>(code));
    project.HandleException(error);
    QCOMPARE(Shown(), std::vector{text.toStdString()});
    QCOMPARE(FShown[0].Caption, std::string("Reporting"));
    // Masks out the icon and modality bits, so only the set of buttons is fixed here.
    QCOMPARE(FShown[0].Type & win::MB_TYPEMASK, win::MB_OK);
    // The exception keeps the text it was shown with.
    QCOMPARE(error.Message(), text.toStdString());
}

// The class alone does not decide: error 58 shows no box, while error 56 of the same class appears
// with its own message.
void TestProject::undestroyedObjectsReportIsHidden() {
    kls::TAuProject project("TFormKLSAuditMain");
    kls::EVQRError leak(58, {3});
    project.HandleException(leak);
    QVERIFY(FShown.empty());

    kls::EVQRError owned(56, {"TZXList", "TZXRoot"});
    project.HandleException(owned);
    QCOMPARE(Shown(), std::vector{owned.Message()});
}

void TestProject::otherExceptionsShowTheirMessage() {
    kls::TAuProject project("TFormKLSAuditMain");
    vcl::EConvertError convert("'x' is not a valid integer value");
    project.HandleException(convert);
    vcl::EFOpenError file("Cannot open file \"a.dat\".");
    project.HandleException(file);
    QCOMPARE(Shown(), (std::vector<std::string>{"'x' is not a valid integer value",
                                                "Cannot open file \"a.dat\"."}));
}

// The application drops an EAbort before it shows anything, but the project's own HandleException
// makes no such exception and shows its message.
void TestProject::silentAbortOnlyWhenHandedDirectly() {
    kls::TAuProject project("TFormKLSAuditMain");
    // Through the application's exception event, as an event handler's would.
    try {
        throw vcl::EAbort();
    } catch (...) {
        // The call is given no exception, so it has to stand inside the catch block, where the
        // thrown one is still current.
        vcl::Application()->HandleException(nullptr);
    }
    QVERIFY(FShown.empty());
    try {
        // The same route with an ordinary error does show a box, which proves that the silence
        // above comes from EAbort and not from a handler that was never reached.
        throw kls::EZarnix::CreateCode(static_cast<std::int32_t>(0xC0001002));
    } catch (...) {
        vcl::Application()->HandleException(nullptr);
    }
    QCOMPARE(Shown(), std::vector<std::string>{"text 28704"});

    vcl::EAbort abort;
    project.HandleException(abort);
    QCOMPARE(Shown().back(), abort.Message());
}

void TestProject::handlerGoesWithTheProject() {
    {
        kls::TAuProject project("TFormKLSAuditMain");
        QCOMPARE(project.MainFormClassName(), std::string("TFormKLSAuditMain"));
        QVERIFY(vcl::Application()->OnException);
    }
    // The handler must be gone with the project, or the next exception would call into a destroyed
    // object.
    QVERIFY(!vcl::Application()->OnException);

    // A handler installed by someone else after the project stays.
    bool called = false;
    {
        kls::TAuProject project("TFormKLSAuditMain");
        vcl::Application()->OnException = [&](vcl::TObject*, vcl::Exception&) { called = true; };
    }
    QVERIFY(vcl::Application()->OnException);
    vcl::Exception e("x");
    // Calling the event shows that the handler left in place is the later one, not merely that
    // some handler is set.
    vcl::Application()->OnException(nullptr, e);
    QVERIFY(called);
    // The lambda refers to the local variable "called", so it must not outlive this function.
    vcl::Application()->OnException = nullptr;
}

QTEST_GUILESS_MAIN(TestProject)
#include "test_project.moc"
