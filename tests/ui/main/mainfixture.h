#pragma once
// What the main window's tests share: the host module, a small directory,
// the run's directory context and product list, and summaries with figures
// set by hand.

#include "dirlib/kds.h"
#include "discovery/productlist.h"
#include "win/types.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vcl {
class TForm;
}
namespace kls {
class TBriefSummary;
}

namespace kls::test {

// Texts, layouts and bitmaps from the built host module.
void UseHostModule();
// Points the directory client at tests/ui/main/data/<file>.
void UseDirectory(const char* file);
// The text of a number in the host module, as QString for comparisons.
QString Text(std::uint16_t id);
// A copy of the host module in Folder whose main window layout lacks the
// named control and what lies inside it.
win::HMODULE HostModuleWithout(const QString& Folder, const QString& Control);

// The run's directory context on MAIN_TREE and an empty run product list.
class RunFixture {
public:
    RunFixture();
    ~RunFixture();

    TProductList& Products() { return *FProducts; }
    TKDS& KDS() { return *FKDS; }
    // Adds a product container with its figures; the list owns the summary.
    TBriefSummary* Add(const std::string& FullName, std::int32_t InUse, std::int32_t Installed,
                       std::int32_t StartUtc = 1'780'000'000);

private:
    std::unique_ptr<TKDS> FKDS;
    std::unique_ptr<TProductList> FProducts;
};

// Typed full names of the fixture's product containers.
inline const std::string kWidgetSales =
    "KLS:Publisher=ACME+KLS:Product=Widget+KLS:Version=2.OU=Sales.O=Acme";
inline const std::string kWidgetLab =
    "KLS:Publisher=ACME+KLS:Product=Widget+KLS:Version=2.OU=Lab.O=Acme";
inline const std::string kWidgetBeta = "KLS:Publisher=ACME+KLS:Product=Widget+KLS:Version=2.O=Beta";
inline const std::string kToolAcme = "KLS:Publisher=Zed+KLS:Product=Tool+KLS:Version=1.O=Acme";
inline const std::string kPlainWidgetBeta = "Publisher=ACME+Product=Widget+Version=2.O=Beta";

// Hands every modal form but the ignored one to Answer once per modal run,
// as soon as the run begins. Answer must not block (start nested modal runs
// from a timer of their own); a form it leaves running stays open.
class ModalWatcher {
public:
    using Answer = std::function<void(vcl::TForm& Form, const std::string& ClassName)>;
    explicit ModalWatcher(Answer OnModal, const vcl::TForm* Ignored = nullptr);
    ~ModalWatcher();
    ModalWatcher(const ModalWatcher&) = delete;
    ModalWatcher& operator=(const ModalWatcher&) = delete;

    // Class names of the modal forms answered so far, in order.
    QStringList Seen;

private:
    std::unique_ptr<QTimer> FTimer;
    std::vector<QPointer<QWidget>> FAnswered;
};

// Runs Step from the event loop as soon as Shown() holds (a modal run has begun).
// The wait lasts as long as the returned timer: a step whose window never
// showed must not outlive its test and fire on the next test's forms.
[[nodiscard]] std::unique_ptr<QTimer> WhenShown(const std::function<bool()>& Shown,
                                                std::function<void()> Step);

} // namespace kls::test
