/*
 * Builds forms from XML layouts held in strings and checks the resulting components, properties,
 * event bindings and error texts. Classes and handlers must be registered by name before a layout
 * that uses them is read, which is done once for all tests. ReadLayout then creates the
 * components, or updates those that already exist under the same name, and RequireComponent
 * fetches them by name and type. The Loaded overrides of the sample classes write to a common
 * list, which shows when and in what order loading is notified.
 */
#include "vcl/application.h"
#include "vcl/errors.h"
#include "vcl/forms/comctrls.h"
#include "vcl/forms/forms.h"
#include "vcl/forms/layout.h"
#include "vcl/forms/menus.h"
#include "vcl/forms/stdctrls.h"

#include <QtTest>
#include <string>
#include <vector>

using namespace vcl;

namespace {

// Filled by the Loaded overrides below, in the order of the calls, and emptied before each test.
std::vector<std::string> gLoaded;

// A form class that publishes two handlers, and one derived from it.
class TFormSample : public TForm {
    // Gives the class the name that layouts and error messages use for it; RegisterClass below is
    // passed no name either.
    VCL_CLASS(TFormSample, TForm)
public:
    using TForm::TForm;
    void Loaded() override {
        TForm::Loaded();
        gLoaded.push_back("form");
    }
    void ButtonOkClick(TObject*) { ++Clicks; }
    // Setting the key to 0 swallows the character, so an 'x' does not reach the edit.
    void EditNameKeyPress(TObject*, char& key) {
        if (key == 'x')
            key = 0;
    }
    int Clicks = 0;
};

// Stands for a form whose own layout builds on that of its ancestor. Handlers published for
// TFormSample are bound to it as well.
class TFormSampleChild : public TFormSample {
    VCL_CLASS(TFormSampleChild, TFormSample)
public:
    using TFormSample::TFormSample;
    void FormShow(TObject*) { ++Shows; }
    int Shows = 0;
};

// A control class of the system's own joins the registry.
class TSampleLabel : public TLabel {
    VCL_CLASS(TSampleLabel, TLabel)
public:
    using TLabel::TLabel;
    void Loaded() override {
        TLabel::Loaded();
        // Name is used here, so it must have been set from the layout before Loaded is called.
        gLoaded.push_back("label " + Name());
    }
    std::string Extra;
};

// Wraps a body in a complete document whose root widget is the form. The body goes in as it
// stands, so it must already be valid XML with its special characters escaped.
QByteArray ui(const char* formClass, const QByteArray& body) {
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ui version=\"4.0\">\n<class>") +
           formClass + "</class>\n<widget class=\"" + formClass + "\" name=\"Sample\">\n" + body +
           "</widget>\n</ui>\n";
}

// PanelMain has no geometry and takes its size from alClient. The popup menu sits beside the panel
// as a component without a place on the form.
const QByteArray kAncestor = ui("TFormSample", R"(
  <property name="geometry"><rect><x>0</x><y>0</y><width>420</width><height>300</height></rect></property>
  <property name="Caption"><string>Sample</string></property>
  <property name="HelpContext"><number>80005</number></property>
  <property name="TextHeight"><number>13</number></property>
  <widget class="TPanel" name="PanelMain">
    <property name="Align"><enum>alClient</enum></property>
    <widget class="TSampleLabel" name="LabelName">
      <property name="geometry"><rect><x>8</x><y>8</y><width>60</width><height>13</height></rect></property>
      <property name="AutoSize"><bool>false</bool></property>
      <property name="Caption"><string>&amp;Name:</string></property>
    </widget>
    <widget class="TEdit" name="EditName">
      <property name="geometry"><rect><x>80</x><y>6</y><width>200</width><height>21</height></rect></property>
      <property name="Text"><string>*</string></property>
      <property name="TabOrder"><number>0</number></property>
      <property name="OnKeyPress"><string>EditNameKeyPress</string></property>
    </widget>
    <widget class="TButton" name="ButtonOk">
      <property name="geometry"><rect><x>200</x><y>260</y><width>75</width><height>25</height></rect></property>
      <property name="Caption"><string>OK</string></property>
      <property name="Default"><bool>true</bool></property>
      <property name="ModalResult"><number>1</number></property>
      <property name="TabOrder"><number>1</number></property>
      <property name="OnClick"><string>ButtonOkClick</string></property>
    </widget>
  </widget>
  <widget class="TPopupMenu" name="PopupMenu1">
    <widget class="TMenuItem" name="MenuItemReport">
      <property name="Caption"><string>Create &amp;report</string></property>
    </widget>
  </widget>
)");

// PanelMain and ButtonOk repeat names from the ancestor's layout and so change those controls.
// UpDownCount names EditCount before that edit appears, so the reference can be resolved only
// after more of the document has been read.
const QByteArray kOwn = ui("TFormSampleChild", R"(
  <property name="OnShow"><string>FormShow</string></property>
  <widget class="TPanel" name="PanelMain">
    <widget class="TButton" name="ButtonOk">
      <property name="Caption"><string>Go</string></property>
    </widget>
    <widget class="TUpDown" name="UpDownCount">
      <property name="Associate"><string>EditCount</string></property>
      <property name="Min"><number>1</number></property>
      <property name="Max"><number>5000</number></property>
      <property name="Position"><number>250</number></property>
    </widget>
    <widget class="TEdit" name="EditCount">
      <property name="geometry"><rect><x>80</x><y>40</y><width>100</width><height>21</height></rect></property>
    </widget>
  </widget>
)");

} // namespace

class TestLayout : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the tests. The handlers are published as typed member pointers, which is
    // what lets a handler be refused for an event with other parameters.
    void initTestCase() {
        RegisterClass<TSampleLabel>();
        PublishHandler("ButtonOkClick", &TFormSample::ButtonOkClick);
        PublishHandler("EditNameKeyPress", &TFormSample::EditNameKeyPress);
        PublishHandler("FormShow", &TFormSampleChild::FormShow);
    }
    void init() { gLoaded.clear(); }

    void layoutBuildsControlsSetsPropertiesAndBindsHandlers() {
        TFormSample form(nullptr);
        ReadLayout(&form, kAncestor, "TFormSample");
        QCOMPARE(QString::fromStdString(form.Caption()), QStringLiteral("Sample"));
        QCOMPARE(form.Width(), 420);
        QCOMPARE(form.HelpContext(), 80005);
        auto* panel = RequireComponent<TPanel>(&form, "PanelMain");
        QCOMPARE(panel->Parent(), &form);
        QCOMPARE(panel->Width(), 420); // aligned to the client area
        auto* edit = RequireComponent<TEdit>(&form, "EditName");
        QCOMPARE(edit->Parent(), panel);
        QCOMPARE(QString::fromStdString(edit->GetText()), QStringLiteral("*"));
        auto* ok = RequireComponent<TButton>(&form, "ButtonOk");
        QVERIFY(ok->Default());
        QCOMPARE(ok->ModalResult(), mrOk);
        QCOMPARE(ok->TabOrder(), 1);
        // One click has two effects, both set up by the layout: OnClick raises Clicks and the
        // modal result is stored in the form.
        ok->Click();
        QCOMPARE(form.Clicks, 1);
        QCOMPARE(form.ModalResult(), mrOk);
        auto* label = RequireComponent<TSampleLabel>(&form, "LabelName");
        QCOMPARE(QString::fromStdString(label->Caption()), QStringLiteral("&Name:"));
        auto* item = RequireComponent<TMenuItem>(&form, "MenuItemReport");
        // A top-level item belongs to the menu's root item, not to the TPopupMenu itself.
        QCOMPARE(item->Parent(), RequireComponent<TPopupMenu>(&form, "PopupMenu1")->Items());

        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(form.Widget()));
        edit->SetFocus();
        edit->SetText("");
        // The 'x' is dropped by the handler bound through OnKeyPress, which leaves "ab".
        QTest::keyClicks(edit->Widget(), "axb");
        QCOMPARE(QString::fromStdString(edit->GetText()), QStringLiteral("ab"));
    }

    void ancestorLayoutThenOwnUpdateTheSameControlsAndNotifyAfterBoth() {
        TFormSampleChild form(nullptr);
        // Holds back the Loaded calls until NotifyGlobalLoading, so that no component is told
        // before both layouts have been read. EndGlobalLoading closes the bracket after the
        // notification.
        BeginGlobalLoading();
        ReadLayout(&form, kAncestor, "TFormSample");
        ReadLayout(&form, kOwn, "TFormSampleChild");
        QVERIFY(gLoaded.empty());
        NotifyGlobalLoading();
        EndGlobalLoading();
        // The form is the root of both layouts and is notified twice; LabelName stands in the
        // first one alone and is notified once.
        const std::vector<std::string> expected{"form", "label LabelName", "form"};
        QCOMPARE(gLoaded, expected);
        QVERIFY(!form.IsLoading());

        auto* ok = RequireComponent<TButton>(&form, "ButtonOk");
        QCOMPARE(QString::fromStdString(ok->Caption()), QStringLiteral("Go"));
        // The second layout gives ButtonOk a caption but no geometry, and a property it does not
        // mention must keep its value.
        QCOMPARE(ok->Left(), 200); // kept from the ancestor's layout
        ok->Click();
        QCOMPARE(form.Clicks, 1); // the ancestor's binding stays
        int buttons = 0;
        // Each comparison adds 1 or 0. A total of 2 would mean that the second layout had created
        // another button in place of updating the first.
        for (int i = 0; i < form.ComponentCount(); ++i)
            buttons += form.Components(i)->Name() == "ButtonOk";
        QCOMPARE(buttons, 1);

        auto* upDown = RequireComponent<TUpDown>(&form, "UpDownCount");
        auto* count = RequireComponent<TEdit>(&form, "EditCount");
        QCOMPARE(upDown->Associate(), count);
        // The layout gives EditCount no text, so 250 can have come only from the position of the
        // up-down, through the resolved Associate.
        QCOMPARE(QString::fromStdString(count->GetText()), QStringLiteral("250"));

        form.Show();
        QCOMPARE(form.Shows, 1);
    }

    // Most messages start with the document's name, followed by the component and property where
    // one is at fault. The row for the damaged document has no message because the parser's
    // wording is not fixed.
    void badLayoutGivesAClearErrorNamingWhatIsWrong_data() {
        QTest::addColumn<QByteArray>("layout");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown class")
            << ui("TFormSample", R"(<widget class="TFancyGrid" name="Grid1"/>)")
            << "sample.ui: Class TFancyGrid not found";
        QTest::newRow("unknown property")
            << ui("TFormSample", R"(<widget class="TEdit" name="Edit1">
                 <property name="Colour"><string>red</string></property></widget>)")
            << "sample.ui: Error reading Edit1.Colour: Property Colour does not exist";
        QTest::newRow("unknown handler")
            << ui("TFormSample", R"(<widget class="TButton" name="Button1">
                 <property name="OnClick"><string>Button1Click</string></property></widget>)")
            << "sample.ui: Error reading Button1.OnClick: Handler Button1Click not found in "
               "TFormSample";
        // This handler is published, but takes a char& besides the sender, which OnClick does not
        // pass. Binding it by name alone would call a function with the wrong parameters.
        QTest::newRow("handler of another event's type")
            << ui("TFormSample", R"(<widget class="TButton" name="Button1">
                 <property name="OnClick"><string>EditNameKeyPress</string></property></widget>)")
            << "sample.ui: Error reading Button1.OnClick: Handler EditNameKeyPress does not fit "
               "the event";
        QTest::newRow("bad value")
            << ui("TFormSample", R"(<widget class="TButton" name="Button1">
                 <property name="ModalResult"><string>mrMaybe</string></property></widget>)")
            << "sample.ui: Error reading Button1.ModalResult: Invalid property value mrMaybe";
        // The message names no property, unlike the rows above: a reference is looked up apart
        // from the reading of its property.
        QTest::newRow("missing reference")
            << ui("TFormSample", R"(<widget class="TUpDown" name="UpDown1">
                 <property name="Associate"><string>Edit9</string></property></widget>)")
            << "sample.ui: Component Edit9 not found";
        QTest::newRow("layout of another form")
            << ui("TFormOther", "")
            << "sample.ui: a layout of TFormOther cannot be read into a TFormSample";
        QTest::newRow("damaged document")
            << QByteArray("<ui><widget class=\"TFormSample\"><widget") << "";
        QTest::newRow("not a layout")
            << QByteArray("<html/>") << "sample.ui: not a form layout (no <ui> element)";
    }
    // Only EReadError is caught, so an exception of another type also fails the row.
    void badLayoutGivesAClearErrorNamingWhatIsWrong() {
        QFETCH(QByteArray, layout);
        QFETCH(QString, message);
        auto form = std::make_unique<TFormSample>(nullptr);
        try {
            ReadLayout(form.get(), layout, "sample.ui");
            QFAIL("the layout was accepted");
        } catch (const EReadError& e) {
            const QString got = QString::fromStdString(e.Message());
            // Without an expected message just the start of the text is checked.
            if (message.isEmpty())
                QVERIFY2(got.startsWith(QStringLiteral("sample.ui: damaged layout")),
                         qPrintable(got));
            else
                QCOMPARE(got, message);
        }
        // Destroys the form while the test still runs, so that a crash on a partly read form shows
        // up in the row that caused it.
        form.reset(); // the half-built form goes cleanly
    }

    // Two errors are told apart: a missing component is named together with the form's class,
    // while EditName exists but is a TEdit and raises EInvalidCast when asked for as a TButton.
    void codeNeedingAControlTheLayoutLacksIsTold() {
        TFormSample form(nullptr);
        ReadLayout(&form, kAncestor, "TFormSample");
        try {
            RequireComponent<TButton>(&form, "ButtonHelp");
            QFAIL("no error");
        } catch (const Exception& e) {
            QCOMPARE(QString::fromStdString(e.Message()),
                     QStringLiteral("Component ButtonHelp not found in the layout of TFormSample"));
        }
        QVERIFY_THROWS_EXCEPTION(EInvalidCast, RequireComponent<TButton>(&form, "EditName"));
    }
};

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
