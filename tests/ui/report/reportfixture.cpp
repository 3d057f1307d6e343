/*
 * Puts process-wide hooks in place for the report tests and converts between report objects, files
 * and raw bytes. Environment installs the text module, directory context, message box and help
 * handlers and the usage queries, and its destructor unhooks what points into it, so two of them
 * must not overlap. ReportFile writes the fields in the order the report reader expects, and
 * LoadReport hands such bytes to that reader. PdfPages follows the object references of a printed
 * file down to each page's drawing. EndModalRuns closes modal forms from a timer, so that a test
 * can call code that blocks.
 */
#include "reportfixture.h"

#include "console/usagestore/usagestore.h"
#include "dirlib/kds.h"
#include "host/libinit.h"
#include "host/settings.h"
#include "host/texts.h"
#include "tests/usage/usagefixture.h"
#include "usage/productsummaryreport.h"
#include "usage/runkds.h"
#include "vcl/application.h"
#include "vcl/filer.h"
#include "vcl/forms/forms.h"
#include "vcl/streams.h"
#include "win/messagebox.h"
#include "win/resources.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <cstring>

namespace reporttest {

Environment::Environment(const std::vector<std::int32_t>& inUse,
                         const std::vector<std::int32_t>& installed) {
    kls::SetTextModule(win::LoadResourceModule(QStringLiteral(KLS_HOST_RESOURCE_FILE)));
    KDS = std::make_unique<kls::TKDS>("CORP");
    kls::SetRunKDS(KDS.get());
    kls::SetLaunchTreeName("CORP");
    // Every box is recorded and answered with OK at once, so no test waits for a user. The handler
    // keeps a pointer to this object and has to be removed before Messages is destroyed.
    win::SetMessageBoxBackend([this](win::HWND, const char* text, const char*, win::UINT) {
        Messages.push_back(text);
        return win::IDOK;
    });
    vcl::Application()->SetHelpHandler([this](unsigned, std::intptr_t topic) {
        HelpTopics.push_back(static_cast<int>(topic));
        return true;
    });

    // The store is opened before the query procedures are set, so a query that arrives through
    // them finds data.
    Store(inUse, installed);
    kls::UsageProfileProc = UsageStoreProfileQuery;
    kls::UsageSummaryProc = UsageStoreSummaryQuery;
}

// Unhooks the queries before closing the store they read, and clears the run's directory context
// while KDS still exists; members are destroyed only after this body.
Environment::~Environment() {
    kls::UsageProfileProc = nullptr;
    kls::UsageSummaryProc = nullptr;
    usagestore::CloseSharedStore();
    vcl::Application()->SetHelpHandler({});
    win::SetMessageBoxBackend({});
    kls::SetRunKDS(nullptr);
}

void Environment::Store(const std::vector<std::int32_t>& inUse,
                        const std::vector<std::int32_t>& installed) {
    usagestore::UsageRow row =
        kls::test::WidgetRow(kSales, "OU=Sales.O=Acme", kFetchSeconds, inUse, installed);
    // The single counts come from the first element of each series, so the default {1, 2, 3} and
    // {4, 4, 4} give 1 in use and 4 installed. An empty series gives 0.
    row.inUse = inUse.empty() ? 0 : inUse.front();
    row.installed = installed.empty() ? 0 : installed.front();
    // A new file each time: the store the queries read is shared.
    static int generation = 0;
    // The counter is static and is not reset by a new Environment, so names run on as usage-1.db,
    // usage-2.db and no file name is used twice in a process.
    kls::test::OpenWidgetStore(Path(("usage-" + std::to_string(++generation) + ".db").c_str()),
                               {row});
}

std::string Environment::Path(const char* name) const {
    return Dir.filePath(QString::fromLatin1(name)).toStdString();
}

QByteArray ReportFile(const std::vector<std::int32_t>& inUse,
                      const std::vector<std::int32_t>& installed, std::int32_t start) {
    vcl::TMemoryStream stream;
    {
        // The writer buffers its output and passes on the rest when it is destroyed. The inner
        // block ends its life before the stream's memory is read; without it the tail of the file
        // could be missing.
        vcl::TWriter w(stream, 2048);
        w.WriteString(kls::kReportMagic);
        w.WriteInteger(kls::kReportVersion);
        // The brief summary: in use, installed, start, percentage.
        for (std::int32_t v : {3, 4, start})
            w.WriteInteger(v);
        // 3 in use of 4 installed is 75 percent. These summary figures are fixed and do not follow
        // the series passed in.
        w.WriteFloat(75);
        // The product data: start, names, then both series.
        w.WriteInteger(start);
        // The number of container names that follow.
        w.WriteInteger(1);
        w.WriteString(kSales);
        for (const auto* series : {&inUse, &installed}) {
            // The length is in bytes, not samples: three samples write 12, then 12 raw bytes in
            // the machine's byte order. An empty series writes 0 and nothing more.
            w.WriteInteger(static_cast<std::int32_t>(series->size() * 4));
            for (std::int32_t v : *series)
                w.Write(&v, 4);
        }
        // No per-container event lists.
        w.WriteInteger(0);
    }
    // Makes a deep copy, so the result outlives the local stream.
    return QByteArray(static_cast<const char*>(stream.Memory()), stream.Size());
}

std::unique_ptr<kls::TProductSummaryReport> LoadReport(const QByteArray& bytes, std::uint16_t days,
                                                       std::uint16_t offset) {
    vcl::TMemoryStream stream;
    stream.Write(bytes.constData(), bytes.size());
    // Writing leaves the position at the end; the reader has to start from the first byte.
    stream.SetPosition(0);
    return kls::TProductSummaryReport::CreateFromStream(days, offset, stream);
}

void WriteFile(const std::string& path, const QByteArray& bytes) {
    QFile file(QString::fromStdString(path));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// Gives an empty array for a file that cannot be opened as well as for one without content.
QByteArray ReadFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

namespace {

// The text of object `number` of a PDF file, from "N 0 obj" to "endobj".
QByteArray PdfObject(const QByteArray& pdf, const QByteArray& number) {
    // The leading newline ties the number to the start of a line; without it, looking for object 1
    // would also match inside "11 0 obj".
    const QByteArray head = "\n" + number + " 0 obj\n";
    const qsizetype start = pdf.indexOf(head);
    if (start < 0)
        return {};
    const qsizetype end = pdf.indexOf("endobj", start);
    return end < 0 ? QByteArray() : pdf.mid(start + head.size(), end - start - head.size());
}

// The object numbers of the references ("N 0 R") right after `key`: every
// one of an array, or the one.
std::vector<QByteArray> PdfReferences(const QByteArray& text, const char* key) {
    std::vector<QByteArray> numbers;
    const qsizetype at = text.indexOf(key);
    if (at < 0)
        return numbers;
    QByteArray rest = text.mid(at + qsizetype(std::strlen(key))).trimmed();
    const bool array = rest.startsWith('[');
    // Keeps what lies between the brackets. For "[3 0 R]" the closing bracket is at index 6, so 5
    // characters from index 1 give "3 0 R".
    if (array)
        rest = rest.mid(1, rest.indexOf(']') - 1);
    const QList<QByteArray> words = rest.simplified().split(' ');
    // A reference takes three words, so "3 0 R 5 0 R" yields 3 and 5. Anything else in the third
    // place ends the list, and a key without brackets gives at most one number, even if more
    // dictionary text follows.
    for (qsizetype i = 0; i + 2 < words.size(); i += 3) {
        if (words[i + 2] != "R")
            break;
        numbers.push_back(words[i]);
        if (!array)
            break;
    }
    return numbers;
}

} // namespace

// Takes the first page tree node and treats its kids as the pages themselves. A page without a
// content reference or a readable stream makes the whole result empty, so a caller never gets a
// partial list with shifted page numbers.
std::vector<QByteArray> PdfPages(const QByteArray& pdf) {
    std::vector<QByteArray> pages;
    const qsizetype tree = pdf.indexOf("/Type /Pages");
    if (!pdf.startsWith("%PDF") || tree < 0)
        return pages;
    for (const QByteArray& page : PdfReferences(pdf.mid(tree), "/Kids")) {
        const std::vector<QByteArray> contents = PdfReferences(PdfObject(pdf, page), "/Contents");
        if (contents.empty())
            return {};
        const QByteArray stream = PdfObject(pdf, contents.front());
        const qsizetype begin = stream.indexOf("stream\n");
        // Searched from the back, because the compressed bytes may happen to contain the same
        // text. The 7 used below is the length of "stream" and its newline.
        const qsizetype end = stream.lastIndexOf("\nendstream");
        if (begin < 0 || end < begin)
            return {};
        QByteArray data = stream.mid(begin + 7, end - begin - 7);
        if (stream.left(begin).contains("/FlateDecode")) {
            // qUncompress wants the expected size in front; it grows from there.
            const quint32 guess = quint32(data.size()) * 4;
            // Four bytes, highest first, as qUncompress reads them: 100 compressed bytes give a
            // guess of 400, stored as 0, 0, 1, 144.
            const char size[4] = {char(guess >> 24), char(guess >> 16), char(guess >> 8),
                                  char(guess)};
            data = qUncompress(QByteArray(size, 4) + data);
        }
        pages.push_back(data);
    }
    return pages;
}

// The timer can fire only while an event loop runs, which is what a modal form started by the
// action provides. An action that never opens the form returns 0.
int EndModalRuns(vcl::TForm& form, int result, const std::function<void()>& action) {
    int ended = 0;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // Once a result is set, the form may stay modal until its loop notices. Requiring mrNone
        // keeps a later tick from counting the same run twice, while a second run of the form is
        // counted separately.
        if (form.IsModal() && form.ModalResult() == vcl::mrNone) {
            form.SetModalResult(result);
            ++ended;
        }
    });
    timer.start();
    action();
    return ended;
}

} // namespace reporttest
