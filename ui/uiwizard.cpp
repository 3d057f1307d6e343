/*
 * Leads the user from a list of product summaries to a usage report. StartWizard keeps the
 * caller's list in FSummaries for the length of Execute, and the page handlers read it from there.
 * With two or more summaries the user can untick contexts; a single one goes straight to the final
 * page. Finishing deletes the unticked summaries from that same list and hands the rest to the
 * report window, so the caller's list may come back shorter.
 */
#include "ui/uiwizard.h"

#include "dirlib/kds.h"
#include "host/kit/MiLabel.h"
#include "host/textids.h"
#include "host/texts.h"
#include "ui/runobjects.h"
#include "ui/uiaudit.h"
#include "ui/uireport.h"
#include "usage/briefsummary.h"
#include "vcl/application.h"
#include "vcl/format.h"
#include "vcl/forms/comctrls.h"
#include "vcl/forms/layout.h"
#include "vcl/forms/stdctrls.h"
#include "vcl/list.h"
#include "win/messagebox.h"

#include <cstdint>

namespace kls {
namespace {

// Notebook page indexes, used both to set the page sequence and to test the current page, so they
// must match the order of the pages in the layout.
constexpr int pgGreeting = 0, pgContexts = 1, pgFinal = 2;
const std::string kIndent = "  ";
const std::string kSeparator = " ";

void PublishHandlers() {
    // The static makes the registration run once, however many wizards are created.
    static const bool done = [] {
        using W = TFormAuWizard;
        vcl::PublishHandler("FormCreate", &W::FormCreate);
        vcl::PublishHandler("FormShow", &W::FormShow);
        vcl::PublishHandler("AddToFinalListBox", &W::AddToFinalListBox);
        vcl::PublishHandler("CheckListBoxDNAddedClick", &W::CheckListBoxDNAddedClick);
        vcl::PublishHandler("btnNextClick", &W::btnNextClick);
        vcl::PublishHandler("btnFinishClick", &W::btnFinishClick);
        return true;
    }();
    (void)done;
}

const TBriefSummary& SummaryAt(const vcl::TList& List, int Index) {
    // The cast is unchecked: the list must hold TBriefSummary pointers, and Index must be within
    // its count.
    return *static_cast<const TBriefSummary*>(List.Items(Index));
}

std::string ContextOf(const TBriefSummary& Summary) {
    return TKDS::ParentName(RunKDS().RemoveTypes(ContainerNameOf(Summary)));
}

} // namespace

TFormAuWizard::TFormAuWizard(vcl::TComponent* AOwner) : TFormWizard(AOwner) {}

TFormAuWizard::~TFormAuWizard() {
    // Called here while the object is still a TFormAuWizard; from a base destructor, virtual calls
    // would no longer reach this class.
    BeforeDestruction();
}

void TFormAuWizard::Create() {
    PublishHandlers();
    TFormWizard::Create();
    SetPageHelpContexts({80006, 80007, 80008});
}

std::string TFormAuWizard::WizardText() {
    return {};
}

TMIRLLabel* TFormAuWizard::Label(const char* Name) const {
    return vcl::RequireComponent<TMIRLLabel>(this, Name);
}

vcl::TCheckListBox* TFormAuWizard::CheckListBoxDNAdded() const {
    return vcl::RequireComponent<vcl::TCheckListBox>(this, "CheckListBoxDNAdded");
}

vcl::TListBox* TFormAuWizard::ListBoxFinalScreen() const {
    return vcl::RequireComponent<vcl::TListBox>(this, "ListBoxFinalScreen");
}

void TFormAuWizard::FormCreate(vcl::TObject*) {
    Label("MIRLLabelSelectDN")->SetText(LoadText(txSelectContexts));
    Label("LabelVerifyInformation")->SetText(LoadText(txVerify));
}

void TFormAuWizard::StartWizard(vcl::TList* Summaries, bool Several) {
    CheckListBoxDNAdded()->Items()->Clear();
    ListBoxFinalScreen()->Items()->Clear();
    FSelectionTouched = false;
    TProductList* products = RunProductList();
    // An empty selection has nothing to report on either.
    if (products == nullptr || !products->HasProducts() || Summaries == nullptr ||
        Summaries->Count() == 0) {
        vcl::Application()->MessageBox(LoadText(txNoProducts), LoadText(txToolTitle),
                                       win::MB_OK | win::MB_ICONINFORMATION | win::MB_TASKMODAL);
        Close();
        return;
    }
    FSummaries = Summaries;
    const TBriefSummary& first = SummaryAt(*FSummaries, 0);
    // The first summary alone names the product for the whole list. Without a version the greeting
    // is formatted with an empty name.
    Label("MIRLLabelGreeting")
        ->SetText(vcl::Format(LoadText(txGreeting),
                              {first.Version ? BuildProductName(*first.Version) : std::string()}));
    SetPageSequence(FSummaries->Count() >= 2);
    TMIRLLabel* toMake = Label("LabelToMake");
    toMake->Lines()->Clear();
    toMake->Lines()->Add(LoadText(Several ? txToMakeSeveral : txToMakeOne));
    // FSummaries is borrowed from the caller, so it is cleared on both ways out. A pointer left
    // behind would make AddToFinalListBox read a list that may be gone.
    try {
        Execute();
    } catch (...) {
        FSummaries = nullptr;
        throw;
    }
    FSummaries = nullptr;
}

void TFormAuWizard::SetPageSequence(bool Several) {
    if (Several)
        SetPages({pgGreeting, pgContexts, pgFinal});
    else
        SetPages({pgFinal});
}

void TFormAuWizard::FormShow(vcl::TObject*) {
    OnFinish = [this](vcl::TObject* Sender) { btnFinishClick(Sender); };
    OnNext = [this](vcl::TObject* Sender) { btnNextClick(Sender); };
}

void TFormAuWizard::AddToFinalListBox(vcl::TObject*) {
    // Page changes outside a run (while the layout is read) have nothing to show.
    if (FSummaries == nullptr || FSummaries->Count() == 0)
        return;
    const int page = Notebook()->PageIndex();
    vcl::TCheckListBox* checkList = CheckListBoxDNAdded();
    if (FSelectionTouched && page == pgContexts)
        UpdateNext(false);
    // Until the user clicks in the list, each call refills it with every context ticked. After a
    // click it is left alone, so going back and forth between pages keeps the user's choice.
    if (!FSelectionTouched) {
        checkList->Items()->Clear();
        Label("LabelProductName")
            ->SetText(vcl::Format(LoadText(txProductName),
                                  {ProductDisplayName(SummaryAt(*FSummaries, 0))}));
        for (int i = 0; i < FSummaries->Count(); ++i) {
            const int index = checkList->Items()->Add(ContextOf(SummaryAt(*FSummaries, i)));
            checkList->SetChecked(index, true);
        }
    }
    if (page != pgFinal)
        return;
    vcl::TStrings* lines = ListBoxFinalScreen()->Items();
    lines->Clear();
    const TBriefSummary& first = SummaryAt(*FSummaries, 0);
    lines->Add(LoadText(txFinalProduct));
    lines->Add(kIndent + ProductDisplayName(first));
    // A single summary has no contexts page, so its context is listed without looking at ticks.
    if (FSummaries->Count() == 1) {
        lines->Add(LoadText(txFinalContext));
        lines->Add(kIndent + ContextOf(first));
        return;
    }
    lines->Add(kSeparator);
    lines->Add(LoadText(txFinalContexts));
    // Runs from the last row to the first: with rows 0 and 2 ticked, row 2 is listed above row 0.
    for (int i = checkList->Items()->Count() - 1; i >= 0; --i) {
        if (checkList->Checked(i))
            lines->Add(kIndent + checkList->Items()->Strings(i));
    }
}

void TFormAuWizard::CheckListBoxDNAddedClick(vcl::TObject*) {
    FSelectionTouched = true;
    UpdateNext(false);
}

void TFormAuWizard::UpdateNext(bool Advance) {
    if (Notebook()->PageIndex() != pgFinal) {
        vcl::TCheckListBox* checkList = CheckListBoxDNAdded();
        bool anyTicked = false;
        for (int i = 0; i < checkList->Items()->Count() && !anyTicked; ++i)
            anyTicked = checkList->Checked(i);
        // Moving on needs at least one tick; with none, btnFinishClick would delete every summary
        // and have nothing to report on.
        EnableForward(anyTicked);
    }
    if (Advance)
        Notebook()->SetPageIndex(NextPage());
}

void TFormAuWizard::btnNextClick(vcl::TObject*) {
    UpdateNext(true);
}

void TFormAuWizard::btnFinishClick(vcl::TObject*) {
    Hide();
    if (FSummaries != nullptr && FSummaries->Count() > 1) {
        vcl::TCheckListBox* checkList = CheckListBoxDNAdded();
        // Row i of the check list stands for summary i, so both must keep the same order. Deleting
        // from the end keeps the lower indexes valid: with rows 1 and 2 of four unticked, removing
        // 2 first leaves summary 1 in place, while removing 1 first would move summary 2 to index
        // 1.
        for (int i = checkList->Items()->Count() - 1; i >= 0; --i) {
            if (!checkList->Checked(i) && i < FSummaries->Count())
                FSummaries->Delete(i);
        }
    }
    if (FormAuditReport != nullptr && FSummaries != nullptr)
        FormAuditReport->CreateReport(*FSummaries);
    // CreateReport returns only after its modal window has closed, so the wizard stays hidden but
    // open until then.
    Close();
}

} // namespace kls
