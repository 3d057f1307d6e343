#pragma once
// The browser's window: the directory tree, opened level by level, in which
// the user picks an object of one of the offered classes.

#include "zxsnap/directorytree.h"

#include <QDialog>
#include <string>
#include <vector>

class QDialogButtonBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace zxsnap {

class BrowserDialog : public QDialog {
    Q_OBJECT
public:
    // Item data: the entry's full name in the ANSI code page (a QByteArray).
    static constexpr int FullNameRole = Qt::UserRole;

    BrowserDialog(QWidget* parent, std::vector<std::string> classes,
                  const std::string& startContext);
    ~BrowserDialog() override;

    // The chosen object's full name once the dialog was accepted.
    const std::string& Chosen() const { return FChosen; }

private:
    void AddChildren(QTreeWidgetItem* item);
    QTreeWidgetItem* MakeItem(const TreeEntry& entry);
    void ShowStart(const std::string& startContext);
    void ShowError();
    bool Choosable(const QTreeWidgetItem* item) const;
    void UpdateButtons();
    void Choose();

    DirectoryTree FTree;
    std::vector<std::string> FClasses;
    QTreeWidget* FView;
    QLabel* FStatus;
    QDialogButtonBox* FButtons;
    std::string FChosen;
};

} // namespace zxsnap
