/*
 * Checks two helpers for number fields: one filters typed keys, the other forces the text of an
 * edit field into the range of the up-down control tied to it. Both beep when they refuse or
 * correct input, and the tests record the beeps instead of sounding them. Each test row starts
 * with a new form, a range of 10 to 5000 and an empty record.
 */
#include "host/kit/EditNum.h"
#include "vcl/errors.h"
#include "vcl/forms/comctrls.h"
#include "vcl/forms/forms.h"
#include "vcl/forms/stdctrls.h"
#include "win/messagebox.h"

#include <QTest>
#include <memory>
#include <vector>

class TestEditNum : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void filterDigitKey_data();
    void filterDigitKey();
    void clamp_data();
    void clamp();
    void clampRefusesNonNumbers();
    void clampNeedsAnEditField();

private:
    std::vector<win::UINT> FBeeps;
    std::unique_ptr<vcl::TForm> FForm;
    vcl::TEdit* FEdit = nullptr;
    vcl::TUpDown* FUpDown = nullptr;
};

void TestEditNum::initTestCase() {
    // The recorder captures this object, so cleanupTestCase takes it out before the object is
    // gone.
    win::SetMessageBeepBackend([this](win::UINT type) { FBeeps.push_back(type); });
}

void TestEditNum::init() {
    FBeeps.clear();
    // Replacing the form frees the previous one with its controls, so both raw pointers must be
    // set again right after.
    FForm = std::make_unique<vcl::TForm>(nullptr);
    FEdit = new vcl::TEdit(FForm.get());     // owned by the form
    FUpDown = new vcl::TUpDown(FForm.get()); // owned by the form
    FEdit->SetParent(FForm.get());
    FUpDown->SetParent(FForm.get());
    FUpDown->SetMin(10);
    FUpDown->SetMax(5000);
    FUpDown->SetAssociate(FEdit);
}

void TestEditNum::cleanupTestCase() {
    win::SetMessageBeepBackend({});
}

void TestEditNum::filterDigitKey_data() {
    QTest::addColumn<char>("key");
    QTest::addColumn<char>("result");
    QTest::newRow("digit 7") << '7' << '7';
    QTest::newRow("digit 0") << '0' << '0';
    QTest::newRow("digit 9") << '9' << '9';
    QTest::newRow("backspace") << '\b' << '\b';
    QTest::newRow("letter a") << 'a' << '\0';
    QTest::newRow("minus") << '-' << '\0';
    QTest::newRow("blank") << ' ' << '\0';
    QTest::newRow("return") << '\r' << '\0';
    // This byte is negative where char is signed and still has to be refused.
    QTest::newRow("high byte") << '\xB9' << '\0';
}

void TestEditNum::filterDigitKey() {
    QFETCH(char, key);
    QFETCH(char, result);
    kls::FilterDigitKey(key);
    QCOMPARE(key, result);
    // A refused key comes back as zero, and only then is a beep expected.
    const bool beeped = result == '\0';
    QCOMPARE(FBeeps, beeped ? std::vector<win::UINT>{0x40} : std::vector<win::UINT>{});
}

void TestEditNum::clamp_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("beep");
    // An empty field counts as out of range and takes the minimum.
    QTest::newRow("empty") << ""
                           << "10" << true;
    QTest::newRow("below") << "3"
                           << "10" << true;
    QTest::newRow("above") << "9000"
                           << "5000" << true;
    QTest::newRow("inside") << "250"
                            << "250" << false;
    QTest::newRow("at min") << "10"
                            << "10" << false;
    QTest::newRow("at max") << "5000"
                            << "5000" << false;
    // Cut to 16 bits, 70000 would be 4464 and pass as inside the range; the result 5000 shows that
    // the whole value is compared.
    QTest::newRow("beyond 16 bits") << "70000"
                                    << "5000" << true;
}

void TestEditNum::clamp() {
    QFETCH(QString, text);
    QFETCH(QString, result);
    QFETCH(bool, beep);
    FEdit->SetText(text.toStdString());
    // Only beeps from the clamping itself should count.
    FBeeps.clear();
    kls::ClampUpDownEdit(*FUpDown);
    QCOMPARE(QString::fromStdString(FEdit->GetText()), result);
    QCOMPARE(FBeeps, beep ? std::vector<win::UINT>{0x40} : std::vector<win::UINT>{});
}

void TestEditNum::clampRefusesNonNumbers() {
    // The second text does not fit into 32 bits and fails to convert, whereas 70000 in the table
    // above converts and is clamped.
    for (const char* text : {"12a", "99999999999"}) {
        FEdit->SetText(text);
        QVERIFY_THROWS_EXCEPTION(vcl::EConvertError, kls::ClampUpDownEdit(*FUpDown));
        // The field keeps what the user typed.
        QCOMPARE(FEdit->GetText(), std::string(text));
    }
}

void TestEditNum::clampNeedsAnEditField() {
    auto* button = new vcl::TButton(FForm.get()); // owned by the form
    button->SetParent(FForm.get());
    // A button is a control but not an edit field; having no control at all is refused with the
    // same exception.
    FUpDown->SetAssociate(button);
    QVERIFY_THROWS_EXCEPTION(vcl::EInvalidCast, kls::ClampUpDownEdit(*FUpDown));
    FUpDown->SetAssociate(nullptr);
    QVERIFY_THROWS_EXCEPTION(vcl::EInvalidCast, kls::ClampUpDownEdit(*FUpDown));
}

QTEST_MAIN(TestEditNum)
#include "test_editnum.moc"
