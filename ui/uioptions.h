#pragma once
// The report options window: how many points the usage chart shows at most.

#include "host/kit/DFMInDLL.h"

#include <cstdint>

namespace vcl {
class TEdit;
class TUpDown;
} // namespace vcl

namespace kls {

// The chart's data-point count: 500 when the library is loaded, kept for as
// long as it stays loaded (never saved). Never below 1: the chart divides by it.
extern std::int32_t DataPoints;
std::int32_t GetDataPoints();

class TFormOptions : public TFormInDLL {
    VCL_CLASS(TFormOptions, TFormInDLL)
public:
    using TFormInDLL::TFormInDLL;

    void Create() override;

    void FormCreate(vcl::TObject* Sender);
    void FormShow(vcl::TObject* Sender);
    void EditDataPointsKeyPress(vcl::TObject* Sender, char& Key);
    void EditDataPointsExit(vcl::TObject* Sender);
    void ButtonOkClick(vcl::TObject* Sender);
    void ButtonHelpClick(vcl::TObject* Sender);

private:
    vcl::TUpDown* UpDown() const;

    // A copy of DataPoints while the window is open.
    std::int32_t FDataPoints = 0;
};

} // namespace kls
