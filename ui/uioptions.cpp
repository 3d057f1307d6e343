#include "ui/uioptions.h"

#include "host/kit/EditNum.h"
#include "host/kit/MiLabel.h"
#include "host/textids.h"
#include "host/texts.h"
#include "vcl/application.h"
#include "vcl/forms/comctrls.h"
#include "vcl/forms/layout.h"

#include <algorithm>

namespace kls {

std::int32_t DataPoints = 500;

std::int32_t GetDataPoints() {
    return DataPoints;
}

namespace {

void PublishOptionsHandlers() {
    static const bool published = [] {
        vcl::PublishHandler("FormCreate", &TFormOptions::FormCreate);
        vcl::PublishHandler("FormShow", &TFormOptions::FormShow);
        vcl::PublishHandler("EditDataPointsKeyPress", &TFormOptions::EditDataPointsKeyPress);
        vcl::PublishHandler("EditDataPointsExit", &TFormOptions::EditDataPointsExit);
        vcl::PublishHandler("ButtonOkClick", &TFormOptions::ButtonOkClick);
        vcl::PublishHandler("ButtonHelpClick", &TFormOptions::ButtonHelpClick);
        return true;
    }();
    (void)published;
}

} // namespace

void TFormOptions::Create() {
    PublishOptionsHandlers();
    TFormInDLL::Create();
}

vcl::TUpDown* TFormOptions::UpDown() const {
    return vcl::RequireComponent<vcl::TUpDown>(this, "UpDownDataPoints");
}

void TFormOptions::FormCreate(vcl::TObject*) {
    auto* explain = vcl::RequireComponent<TMIRLLabel>(this, "MIRLLabelDataPointsExplain");
    explain->SetText(LoadText(txChartPointsExplanation));
    explain->ReflowText();
}

void TFormOptions::FormShow(vcl::TObject*) {
    FDataPoints = DataPoints;
    UpDown()->SetPosition(FDataPoints);
}

void TFormOptions::EditDataPointsKeyPress(vcl::TObject*, char& Key) {
    FilterDigitKey(Key);
}

void TFormOptions::EditDataPointsExit(vcl::TObject*) {
    ClampUpDownEdit(*UpDown());
}

void TFormOptions::ButtonOkClick(vcl::TObject*) {
    // A layout whose up-down allows 0 must not make the chart divide by it.
    FDataPoints = std::max<std::int32_t>(1, UpDown()->Position());
    DataPoints = FDataPoints;
}

void TFormOptions::ButtonHelpClick(vcl::TObject*) {
    vcl::Application()->HelpContext(HelpContext());
}

} // namespace kls
