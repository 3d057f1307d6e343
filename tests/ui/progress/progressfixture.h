#pragma once
// What the dialog tests share: the host resource module, a real
// objects-not-found window whose incoming messages are recorded, message
// boxes answered in place of the user, and a hook that runs while the
// search thread waits for the dialog to list an entry.

#include "vcl/forms/dialogs.h"
#include "vcl/forms/layout.h"
#include "win/messages.h"

#include <QMetaObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace vcl {
class TListBox;
}

namespace kls {
class TFormErrObectsNotFound;
class TProductList;
} // namespace kls

namespace kls::test {

// Makes the built host module (KLS_HOST_RESOURCE_FILE) the text module.
void UseHostModule();

// The run's objects-not-found window while it lives, with the messages
// posted to it as lines: "clear", "add <code> <name>", "done".
class NotFoundWindow {
public:
    NotFoundWindow();
    ~NotFoundWindow();
    QStringList messages;

private:
    std::unique_ptr<TFormErrObectsNotFound> FWindow;
    win::PostMessageBackend FPrevious;
};

// Answers every message box with Answer (IDYES unless set) and keeps what
// each showed.
class MessageBoxes {
public:
    MessageBoxes();
    ~MessageBoxes();
    std::vector<vcl::TMessageBoxRequest> shown;
    std::function<int(const vcl::TMessageBoxRequest&)> answer;

private:
    vcl::TMessageBoxAnswerer FPrevious;
};

// Runs Action once, when the list box first gets an entry: inside the
// dialog's handling of a found report, so the search thread is waiting.
QMetaObject::Connection OnFirstEntry(vcl::TListBox& ListBox, std::function<void()> Action);

// The entries of a list box.
QStringList Entries(const vcl::TListBox& ListBox);

// The names in a product list, in the list's order.
QStringList Names(const TProductList& List);

// The dialog's control Name, which must be there.
template <class T> T* Control(const vcl::TComponent* Form, const char* Name) {
    return vcl::RequireComponent<T>(Form, Name);
}

} // namespace kls::test
