/*
 * Builds forms from layouts found by class name and checks what the caller gets: controls,
 * captions, font, visibility, or a clear error. CreateForm returns a form that the caller holds,
 * CreateOwnedForm one that belongs to an owner. initTestCase registers the resource folder and
 * publishes the handlers before a form is built, since layouts come from the one and name the
 * other. TFormOwnLayout records what it sees while it is being created, and the tests inspect
 * those records afterwards. Message boxes are caught in FShown, so the modal run needs no user.
 */
#include "dirlib/zxerror.h"
#include "host/AuProj.h"
#include "host/kit/Bitmap.h"
#include "host/kit/DFMInDLL.h"
#include "host/kit/MiLabel.h"
#include "host/texts.h"
#include "vcl/application.h"
#include "vcl/errors.h"
#include "vcl/forms/layout.h"
#include "vcl/forms/stdctrls.h"
#include "win/messagebox.h"
#include "win/resources.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

// Forms of the test module (tests/data/layouts/kit).
class TFormAncestorOnly : public kls::TFormInDLL {
    VCL_CLASS(TFormAncestorOnly, kls::TFormInDLL)
public:
    using kls::TFormInDLL::TFormInDLL;
};

// Relies on its ancestor's layout: the form comes up with the ancestor's caption and button.
class TFormNoOwn : public TFormAncestorOnly {
    VCL_CLASS(TFormNoOwn, TFormAncestorOnly)
public:
    using TFormAncestorOnly::TFormAncestorOnly;
};

// Probe for the order of events: it keeps the button caption seen at each notification, the sender
// and font seen by the create handler, and a count of living instances.
class TFormOwnLayout : public TFormAncestorOnly {
    VCL_CLASS(TFormOwnLayout, TFormAncestorOnly)
public:
    explicit TFormOwnLayout(vcl::TComponent* AOwner) : TFormAncestorOnly(AOwner) { ++Alive; }
    ~TFormOwnLayout() override { --Alive; }

    void Loaded() override {
        TFormAncestorOnly::Loaded();
        // Both layouts are in before the first notification.
        auto* ok = dynamic_cast<vcl::TButton*>(FindComponent("ButtonOk"));
        // The ancestor's layout says "Ancestor OK" and the own one "OK", so a notification sent
        // between the two would leave the ancestor's text here.
        LoadedStates.push_back(ok ? ok->Caption() : "(none)");
        LoadingWhenLoaded = Loading();
        // Asked for during the reading on purpose: the form must still be hidden when CreateForm
        // returns.
        SetVisibleDeferred(true);
    }
    void FormCreate(vcl::TObject* Sender) {
        CreatedWith = Sender;
        // Copied here so that the test can tell a font set before this handler from one set later.
        FontAtCreate = Font()->Name();
        if (FailInCreate)
            throw vcl::EConvertError("create failed");
    }
    void ButtonFailClick(vcl::TObject*) {
        // The code has its top bit set and exceeds the largest signed 32-bit value, hence the
        // cast.
        throw kls::EZarnix::CreateCode(static_cast<std::int32_t>(0xC0001002));
    }

    std::vector<std::string> LoadedStates;
    bool LoadingWhenLoaded = false;
    vcl::TObject* CreatedWith = nullptr;
    std::string FontAtCreate;
    // Static so that it can still be read after a failed creation has left no form to ask.
    static inline int Alive = 0;
    // Static because the create handler runs before the caller has a form to set it on; cleanup
    // resets it for the next test.
    static inline bool FailInCreate = false;
};

class TFormOptions : public kls::TFormInDLL {
    VCL_CLASS(TFormOptions, kls::TFormInDLL)
public:
    using kls::TFormInDLL::TFormInDLL;
};

class TFormChildLayout : public kls::TFormChild {
    VCL_CLASS(TFormChildLayout, kls::TFormChild)
public:
    using kls::TFormChild::TFormChild;
};

// The class name is also the layout name, so each class made this way stands for one faulty
// layout.
#define KIT_BROKEN_FORM(Name)                                                                      \
    class Name : public kls::TFormInDLL {                                                          \
        VCL_CLASS(Name, kls::TFormInDLL)                                                           \
    public:                                                                                        \
        using kls::TFormInDLL::TFormInDLL;                                                         \
    };
KIT_BROKEN_FORM(TFormBrokenXml)
KIT_BROKEN_FORM(TFormUnknownClass)
KIT_BROKEN_FORM(TFormUnknownHandler)
KIT_BROKEN_FORM(TFormMissingBitmap)

class TestDFMInDLL : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void ancestorLayoutServesDescendant();
    void ownAndAncestorLayoutsReadInOrder();
    void kitControlsFromLayout();
    void missingLayoutNamesTheClass();
    void badLayoutsGiveClearErrors_data();
    void badLayoutsGiveClearErrors();
    void failingCreateHandlerFreesTheForm();
    void takesMainFormFont();
    void childFormFillsItsHost();
    void modalRunWithButtonsAndErrors();

private:
    std::vector<std::string> FShown;
};

void TestDFMInDLL::initTestCase() {
    const QString root = qEnvironmentVariable("KLS_TEST_DATA") + "/layouts/kit";
    const win::HMODULE module = win::RegisterResourceModule(root);
    // Module handles follow the old Windows rule that values below 32 are error codes.
    QVERIFY(module >= 32);
    kls::SetTextModule(module);
    // Layouts name their handlers as text; a name that is not known makes the creation fail, as
    // the row for FormShowMissing shows.
    vcl::PublishHandler<TFormOwnLayout>("FormCreate", &TFormOwnLayout::FormCreate);
    vcl::PublishHandler<TFormOwnLayout>("ButtonFailClick", &TFormOwnLayout::ButtonFailClick);
}

void TestDFMInDLL::init() {
    FShown.clear();
    // The replacement answers OK at once, so no box blocks the run. It captures this object and is
    // taken out again in cleanup.
    win::SetMessageBoxBackend([this](win::HWND, const char* text, const char*, win::UINT) {
        FShown.push_back(text);
        return win::IDOK;
    });
}

void TestDFMInDLL::cleanup() {
    win::SetMessageBoxBackend({});
    TFormOwnLayout::FailInCreate = false;
}

void TestDFMInDLL::ancestorLayoutServesDescendant() {
    auto form = kls::CreateForm<TFormNoOwn>();
    QCOMPARE(form->Caption(), std::string("Ancestor"));
    auto* ok = vcl::RequireComponent<vcl::TButton>(form.get(), "ButtonOk");
    QCOMPARE(ok->Caption(), std::string("Ancestor OK"));
    QVERIFY(!form->Loading());
}

void TestDFMInDLL::ownAndAncestorLayoutsReadInOrder() {
    auto form = kls::CreateForm<TFormOwnLayout>();
    // Notified once per layout, each time with both layouts read.
    QCOMPARE(form->LoadedStates, (std::vector<std::string>{"OK", "OK"}));
    QVERIFY(form->LoadingWhenLoaded);
    // Shown only when asked outside the reading.
    QVERIFY(!form->Visible());
    // The same call that left the form hidden when made in Loaded now works, as the reading is
    // over.
    form->SetVisibleDeferred(true);
    QVERIFY(form->Visible());
    form->SetVisibleDeferred(false);
    QVERIFY(!form->Visible());

    // The own layout updated the ancestor's button and kept what it did not name.
    auto* ok = vcl::RequireComponent<vcl::TButton>(form.get(), "ButtonOk");
    QCOMPARE(ok->ModalResult(), vcl::mrOk);
    QCOMPARE(ok->Width(), 75);
    QCOMPARE(form->Caption(), std::string("Own"));
    QCOMPARE(form->CreatedWith, static_cast<vcl::TObject*>(form.get()));
}

void TestDFMInDLL::kitControlsFromLayout() {
    auto form = kls::CreateForm<TFormOwnLayout>();
    auto* label = vcl::RequireComponent<kls::TMIRLLabel>(form.get(), "LabelExplanation");
    // The two lines come out as one running text, with a blank kept at its end.
    QCOMPARE(label->GetText(), std::string("A paragraph written on two lines. "));
    auto* speed = vcl::RequireComponent<kls::TSpeedButtonRef>(form.get(), "SpeedButtonHelp");
    QCOMPARE(speed->Glyph()->Width(), 22);
    auto* image = vcl::RequireComponent<kls::TImageRef>(form.get(), "ImageWizard");
    QCOMPARE(image->Picture()->Bitmap()->Height(), 226);
}

// Neither the class nor its ancestor supplies a layout; the error names the class that was asked
// for, not the ancestor.
void TestDFMInDLL::missingLayoutNamesTheClass() {
    try {
        kls::CreateForm<TFormOptions>();
        QFAIL("a form without a layout was built");
    } catch (const vcl::EResNotFound& e) {
        QCOMPARE(e.Message(), std::string("Resource TFormOptions not found"));
    }
}

void TestDFMInDLL::badLayoutsGiveClearErrors_data() {
    // A class cannot be a table value, so this number picks the case in the switch of the test.
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("mentions");
    QTest::newRow("damaged document") << 0 << "TFormBrokenXml";
    QTest::newRow("unknown class") << 1 << "TGadget";
    QTest::newRow("unknown handler") << 2 << "FormShowMissing";
    QTest::newRow("missing bitmap") << 3 << "SB_PRNIT";
}

void TestDFMInDLL::badLayoutsGiveClearErrors() {
    QFETCH(int, form);
    QFETCH(QString, mentions);
    // Stays empty if no exception comes, and then the search for the expected word fails the row.
    std::string message;
    try {
        switch (form) {
        case 0:
            kls::CreateForm<TFormBrokenXml>();
            break;
        case 1:
            kls::CreateForm<TFormUnknownClass>();
            break;
        case 2:
            kls::CreateForm<TFormUnknownHandler>();
            break;
        case 3:
            kls::CreateForm<TFormMissingBitmap>();
            break;
        }
    } catch (const vcl::Exception& e) {
        message = e.Message();
    }
    QVERIFY2(QString::fromStdString(message).contains(mentions), message.c_str());
}

void TestDFMInDLL::failingCreateHandlerFreesTheForm() {
    TFormOwnLayout::FailInCreate = true;
    QVERIFY_THROWS_EXCEPTION(vcl::EConvertError, kls::CreateForm<TFormOwnLayout>());
    // The constructor had counted the form, so zero means that its destructor ran.
    QCOMPARE(TFormOwnLayout::Alive, 0);

    // An owned form that fails is gone from its owner as well.
    vcl::TForm owner(nullptr);
    QVERIFY_THROWS_EXCEPTION(vcl::EConvertError, kls::CreateOwnedForm<TFormOwnLayout>(owner));
    // An entry left here would point to a form that no longer exists.
    QCOMPARE(owner.ComponentCount(), 0);
    QCOMPARE(TFormOwnLayout::Alive, 0);
}

void TestDFMInDLL::takesMainFormFont() {
    vcl::TForm main(nullptr);
    main.Font()->SetName("Courier");
    main.Font()->SetHeight(-19);
    vcl::Application()->SetMainForm(&main);
    auto form = kls::CreateForm<TFormOwnLayout>();
    // Withdrawn before the comparisons, since a failed one returns at once and would leave the
    // application with a pointer to the local form.
    vcl::Application()->SetMainForm(nullptr);
    QCOMPARE(form->Font()->Name(), std::string("Courier"));
    QCOMPARE(form->Font()->Height(), -19);
    // The handler sees the main form's font already.
    QCOMPARE(form->FontAtCreate, std::string("Courier"));
}

void TestDFMInDLL::childFormFillsItsHost() {
    vcl::TForm main(nullptr);
    main.SetBounds(0, 0, 600, 500);
    auto* panel = new vcl::TPanel(&main); // owned by the form
    panel->SetParent(&main);
    panel->SetBounds(20, 20, 400, 300);
    // The panel's border takes no room, so its client area is the full 400 by 300.
    QCOMPARE(panel->ClientWidth(), 400);
    QCOMPARE(panel->ClientHeight(), 300);

    // The main form owns the child while the panel is its parent and host, so lifetime and
    // placement hang on different objects.
    auto* child = kls::CreateOwnedForm<TFormChildLayout>(main, panel);
    QCOMPARE(child->Owner(), static_cast<vcl::TComponent*>(&main));
    QCOMPARE(child->Parent(), static_cast<vcl::TWinControl*>(panel));
    QCOMPARE(child->Host(), static_cast<vcl::TWinControl*>(panel));
    // The child sits at the panel's top left corner and has its height of 300, but is 250 wide
    // rather than 400.
    QCOMPARE((std::vector{child->Left(), child->Top(), child->Width(), child->Height()}),
             (std::vector{0, 0, 250, 300}));
    QCOMPARE(child->BorderStyle(), vcl::TFormBorderStyle::bsNone);
    QCOMPARE(child->BorderIcons(), vcl::TBorderIcons(0));
    QVERIFY(child->Visible());
    QVERIFY(!child->Loading());
}

void TestDFMInDLL::modalRunWithButtonsAndErrors() {
    vcl::Application()->SetTitle("Reporting");
    kls::TAuProject project("TFormKLSAuditMain");
    auto form = kls::CreateForm<TFormOwnLayout>();
    auto* ok = vcl::RequireComponent<vcl::TButton>(form.get(), "ButtonOk");
    auto* fail = vcl::RequireComponent<vcl::TButton>(form.get(), "ButtonFail");
    bool failShown = false;
    // ShowModal does not return until the modal run ends, so the clicks are queued beforehand and
    // run inside its event loop.
    QTimer::singleShot(0, [&] {
        QTest::mouseClick(fail->Widget(), Qt::LeftButton);
        // Read between the two clicks to prove that the message came while the form was still
        // open.
        failShown = FShown.size() == 1;
        QTest::mouseClick(ok->Widget(), Qt::LeftButton);
    });
    QCOMPARE(form->ShowModal(), vcl::mrOk);
    // The handler's client error reached the application object and was shown,
    // and the modal run went on until OK.
    QVERIFY(failShown);
    // The text shown for the error code thrown by ButtonFailClick, read from the module set in
    // initTestCase.
    const std::string expected = kls::LoadText(28704);
    QCOMPARE(FShown, std::vector<std::string>{expected});
}

QTEST_MAIN(TestDFMInDLL)
#include "test_dfmindll.moc"
