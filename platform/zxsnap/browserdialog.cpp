#include "zxsnap/browserdialog.h"

#include "win/codepage.h"
#include "zarnix/zxdir.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <strings.h>

namespace zxsnap {

namespace {

// Item data: the entry's base class, and whether its children were read.
constexpr int classRole = Qt::UserRole + 1;
constexpr int readRole = Qt::UserRole + 2;

std::string fullNameOf(const QTreeWidgetItem* item) {
    return item->data(0, BrowserDialog::FullNameRole).toByteArray().toStdString();
}

// `name` lies at or below `container`: equal, or `container` follows an
// unescaped dot at its end. Both are spelled as the directory gives them, so
// they compare byte for byte: a comparison without case would take a trail
// byte for a letter.
bool atOrBelow(const std::string& name, const std::string& container) {
    if (name.size() < container.size() ||
        name.compare(name.size() - container.size(), container.size(), container) != 0)
        return false;
    std::size_t dot = name.size() - container.size();
    if (dot == 0)
        return true;
    if (name[--dot] != '.')
        return false;
    std::size_t backslashes = 0;
    while (dot > backslashes && name[dot - 1 - backslashes] == '\\')
        ++backslashes;
    return backslashes % 2 == 0;
}

} // namespace

BrowserDialog::BrowserDialog(QWidget* parent, std::vector<std::string> classes,
                             const std::string& startContext)
    : QDialog(parent), FClasses(std::move(classes)), FView(new QTreeWidget(this)),
      FStatus(new QLabel(this)),
      FButtons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
    setObjectName(QStringLiteral("ZXABrowser"));
    setWindowTitle(tr("Browse the Directory"));
    FView->setObjectName(QStringLiteral("DirectoryTree"));
    FView->setHeaderHidden(true);
    FStatus->setObjectName(QStringLiteral("Status"));
    FStatus->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FView);
    layout->addWidget(FStatus);
    layout->addWidget(FButtons);
    resize(420, 360);

    QStringList names;
    for (const std::string& c : FClasses)
        names << win::ToQString(c);
    FStatus->setText(
        names.isEmpty()
            ? tr("Choose an object.")
            : tr("Choose an object of class %1.").arg(names.join(QStringLiteral(", "))));

    connect(FButtons, &QDialogButtonBox::accepted, this, &BrowserDialog::Choose);
    connect(FButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(FView, &QTreeWidget::itemExpanded, this, &BrowserDialog::AddChildren);
    connect(FView, &QTreeWidget::currentItemChanged, this, &BrowserDialog::UpdateButtons);
    connect(FView, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (Choosable(item))
            Choose();
    });

    TreeEntry root{ZX_ROOT_NAME, ZX_ROOT_NAME, "Tree", true};
    FView->addTopLevelItem(MakeItem(root));
    if (FTree.Opened())
        ShowStart(startContext);
    else
        ShowError();
    UpdateButtons();
}

BrowserDialog::~BrowserDialog() = default;

QTreeWidgetItem* BrowserDialog::MakeItem(const TreeEntry& entry) {
    auto* item = new QTreeWidgetItem; // owned by the view once inserted
    item->setText(0, win::ToQString(entry.Leaf));
    item->setToolTip(0, win::ToQString(entry.BaseClass));
    item->setData(0, FullNameRole, QByteArray::fromStdString(entry.FullName));
    item->setData(0, classRole, QByteArray::fromStdString(entry.BaseClass));
    item->setData(0, readRole, !entry.Container);
    item->setChildIndicatorPolicy(entry.Container ? QTreeWidgetItem::ShowIndicator
                                                  : QTreeWidgetItem::DontShowIndicator);
    return item;
}

void BrowserDialog::AddChildren(QTreeWidgetItem* item) {
    if (item->data(0, readRole).toBool())
        return;
    item->setData(0, readRole, true);
    for (const TreeEntry& entry : FTree.Children(fullNameOf(item), FClasses))
        item->addChild(MakeItem(entry));
    if (item->childCount() == 0)
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
    if (FTree.Status())
        ShowError();
}

void BrowserDialog::ShowStart(const std::string& startContext) {
    QTreeWidgetItem* item = FView->topLevelItem(0);
    const std::string target =
        startContext.empty() || strcasecmp(startContext.c_str(), ZX_ROOT_NAME) == 0
            ? std::string()
            : FTree.FullName(startContext);
    item->setExpanded(true);
    // Open the containers on the way down to the start.
    for (bool found = !target.empty(); found && fullNameOf(item) != target;) {
        found = false;
        for (int i = 0; i < item->childCount(); ++i) {
            QTreeWidgetItem* child = item->child(i);
            if (atOrBelow(target, fullNameOf(child))) {
                item = child;
                if (fullNameOf(child).size() < target.size())
                    item->setExpanded(true);
                found = true;
                break;
            }
        }
    }
    FView->setCurrentItem(item);
}

void BrowserDialog::ShowError() {
    FStatus->setText(win::ToQString(FTree.Error()));
    FStatus->setStyleSheet(QStringLiteral("color: #b00000"));
}

bool BrowserDialog::Choosable(const QTreeWidgetItem* item) const {
    if (!item || !FTree.Opened())
        return false;
    if (FClasses.empty())
        return true;
    const std::string baseClass = item->data(0, classRole).toByteArray().toStdString();
    for (const std::string& c : FClasses)
        if (strcasecmp(c.c_str(), baseClass.c_str()) == 0)
            return true;
    return false;
}

void BrowserDialog::UpdateButtons() {
    FButtons->button(QDialogButtonBox::Ok)->setEnabled(Choosable(FView->currentItem()));
}

void BrowserDialog::Choose() {
    QTreeWidgetItem* item = FView->currentItem();
    if (!Choosable(item))
        return;
    FChosen = fullNameOf(item);
    accept();
}

} // namespace zxsnap
