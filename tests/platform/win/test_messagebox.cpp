// Message boxes, beeps and posted messages through their installable backends.

#include "win/messagebox.h"
#include "win/messages.h"

#include <QTest>
#include <string>
#include <vector>

using namespace win;

class TestMessageBox : public QObject {
    Q_OBJECT

private slots:
    // With nobody to ask, the answer is the one that declines: No for Yes/No and Cancel for
    // OK/Cancel. A box with only an OK button leaves nothing but IDOK.
    void withoutBackendTheSafeAnswer_data() {
        QTest::addColumn<uint>("type");
        QTest::addColumn<int>("answer");
        QTest::newRow("OK") << uint(MB_OK | MB_ICONWARNING | MB_TASKMODAL) << IDOK;
        QTest::newRow("Yes/No") << uint(MB_YESNO | MB_ICONWARNING | MB_TASKMODAL) << IDNO;
        QTest::newRow("OK/Cancel") << uint(MB_OKCANCEL) << IDCANCEL;
    }

    void withoutBackendTheSafeAnswer() {
        QFETCH(uint, type);
        QFETCH(int, answer);
        QCOMPARE(MessageBoxA(nullptr, "text", "caption", type), answer);
    }

    void backendSeesEveryArgument() {
        int owner = 0;
        std::vector<std::string> seen;
        UINT seenType = 0;
        HWND seenOwner = nullptr;
        // Installing a backend returns the one before it, which is empty here. The lambda refers
        // to locals of this test, so it has to be removed before the test returns.
        auto previous = SetMessageBoxBackend(
            [&](HWND window, const char* text, const char* caption, UINT type) {
                seen = {text, caption};
                seenType = type;
                seenOwner = window;
                return IDYES;
            });
        QVERIFY(!previous);
        // The raw number is 0x2000 for task modal, 0x30 for the warning icon and 4 for Yes/No. It
        // must reach the backend with no bit changed.
        QCOMPARE(MessageBoxA(&owner, "Go on?", "Tool", 0x2034), IDYES);
        QCOMPARE(seen, (std::vector<std::string>{"Go on?", "Tool"}));
        QCOMPARE(seenType, UINT(MB_TASKMODAL | MB_ICONWARNING | MB_YESNO));
        QCOMPARE(seenOwner, HWND(&owner));
        // Null texts arrive as empty strings; the backend builds std::string from them, which a
        // null pointer does not allow. The answer is passed on unchecked: IDYES comes back
        // although the box has only an OK button.
        QCOMPARE(MessageBoxA(&owner, nullptr, nullptr, MB_OK), IDYES);
        QCOMPARE(seen, (std::vector<std::string>{"", ""}));
        // The removed backend is returned, so the result is not empty. After that the declining
        // answer is back.
        QVERIFY(SetMessageBoxBackend({}));
        QCOMPARE(MessageBoxA(nullptr, "t", "c", MB_YESNO), IDNO);
    }

    void beepGoesToItsBackend() {
        QCOMPARE(MessageBeep(MB_ICONASTERISK), 1); // silent without a backend
        std::vector<UINT> beeps;
        SetMessageBeepBackend([&](UINT type) { beeps.push_back(type); });
        MessageBeep(MB_ICONASTERISK);
        SetMessageBeepBackend({});
        // One entry only: the beep sent before the backend was installed is not kept for it.
        QCOMPARE(beeps, std::vector<UINT>{0x40});
    }

    void postedMessagesNeedABackend() {
        // Without a backend the message is dropped and the caller learns it from the 0.
        QCOMPARE(PostMessageA(nullptr, WM_USER + 8, 0, 0), 0);
        struct Posted {
            HWND window;
            UINT msg;
            WPARAM w;
            LPARAM l;
        };
        std::vector<Posted> posted;
        SetPostMessageBackend([&](HWND window, UINT msg, WPARAM w, LPARAM l) {
            posted.push_back({window, msg, w, l});
            return BOOL(1);
        });
        int window = 0;
        QCOMPARE(PostMessageA(&window, WM_USER + 13, 7, -1), 1);
        // Removed before the checks on the list, since the lambda refers to it and a failing check
        // leaves the function.
        SetPostMessageBackend({});
        QCOMPARE(posted.size(), std::size_t(1));
        QCOMPARE(posted[0].window, HWND(&window));
        QCOMPARE(posted[0].msg, WM_USER + 13);
        QCOMPARE(posted[0].w, WPARAM(7));
        QCOMPARE(posted[0].l, LPARAM(-1));
    }
};

QTEST_GUILESS_MAIN(TestMessageBox)
#include "test_messagebox.moc"
