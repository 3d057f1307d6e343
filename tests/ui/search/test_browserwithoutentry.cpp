// A snap-in library without the browser entry: the browse commands of the
// search method dialog change nothing and say nothing.
#include "host/settings.h"
#include "searchfixture.h"
#include "ui/uipickmethod.h"
#include "vcl/forms/dialogs.h"
#include "vcl/forms/layout.h"
#include "vcl/forms/stdctrls.h"
#include "win/library.h"
#include "win/messagebox.h"

#include <QTest>

using namespace kls;

class TestBrowserWithoutEntry : public QObject {
    Q_OBJECT

private slots:
    void browseCommandsDoNothing();
};

void TestBrowserWithoutEntry::browseCommandsDoNothing() {
    // The library is there, only its entry is missing.
    const win::HMODULE snapIn = win::LoadLibraryA("ZXSNAP32.DLL");
    // Both checks are needed: without a loaded library the missing entry would prove nothing about
    // this case.
    QVERIFY(snapIn >= 32);
    QVERIFY(!win::GetProcAddress(snapIn, "ZXALaunchDSFlatBrowser"));
    win::FreeLibrary(snapIn);

    test::UseHostModule();
    SetLaunchTreeName("SEARCH_TREE");
    // Written before the dialog is prepared, because CatalogDN is expected to return this name
    // afterwards.
    WriteCatalogName("SEARCH_TREE", "Master.O=Acme");
    auto d = CreateForm<TFormPickFindLicenseMethod>();
    FormPickFindLicenseMethod = d.get();
    int messages = 0;
    // Answers at once, so an unexpected box raises the count instead of blocking the test. The
    // handler refers to a local and is therefore removed before the function ends.
    vcl::SetMessageBoxAnswerer([&](const vcl::TMessageBoxRequest&) {
        ++messages;
        return win::IDOK;
    });
    d->Prepare("SEARCH_TREE", "O=Acme");
    d->CatalogSearchStart = "OU=Sales.O=Acme";

    vcl::RequireComponent<vcl::TButton>(d.get(), "BitBtnWalkScope")->Click();
    vcl::RequireComponent<vcl::TButton>(d.get(), "BitBtnBrowseCatalog")->Click();
    // Called directly with the form as sender, while the other two commands go through their
    // buttons' Click.
    d->BitBtnCatSrchStartContextClick(d.get());
    vcl::SetMessageBoxAnswerer(nullptr);
    FormPickFindLicenseMethod = nullptr;

    // The three values differ from one another, so a command that wrote to the wrong field would
    // show as well.
    QCOMPARE(d->WalkScope(), std::string("O=Acme"));
    QCOMPARE(d->CatalogDN(), std::string("Master.O=Acme"));
    QCOMPARE(d->CatalogSearchStart, std::string("OU=Sales.O=Acme"));
    QCOMPARE(messages, 0);
}

QTEST_MAIN(TestBrowserWithoutEntry)
#include "test_browserwithoutentry.moc"
