#pragma once
// A form layout with one of its controls, and everything inside it, taken
// out: the layout a cut-down or damaged resource module holds. Empty when
// the layout has no such control.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QResource>
#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace testsupport {

inline QByteArray LayoutWithout(const QByteArray& layout, const QString& control) {
    QXmlStreamReader in(layout);
    QByteArray out;
    QXmlStreamWriter writer(&out);
    int depth = 0; // inside the control taken out
    bool found = false;
    while (!in.atEnd() && !in.hasError()) {
        in.readNext();
        if (depth > 0) {
            depth += in.isStartElement() ? 1 : in.isEndElement() ? -1 : 0;
            continue;
        }
        if (in.isStartElement() && in.name() == u"widget" &&
            in.attributes().value(QStringLiteral("name")) == control) {
            depth = 1;
            found = true;
            continue;
        }
        writer.writeCurrentToken(in);
    }
    return found ? out : QByteArray();
}

// Copies every file of a resource module (.rcc) into `folder`, the layout of
// `form` without `control`; false when any of it fails or the module has no
// such control.
inline bool CopyModuleWithout(const QString& rccFile, const QString& folder, const QString& form,
                              const QString& control) {
    const QString root = QStringLiteral("/copy-of-module");
    if (!QResource::registerResource(rccFile, root))
        return false;
    bool copied = true, found = false;
    const QString changed = QStringLiteral("layouts/") + form + QStringLiteral(".ui");
    for (QDirIterator it(':' + root, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString from = it.next();
        const QString name = from.mid(root.size() + 2);
        QFile in(from);
        QFile out(QDir(folder).filePath(name));
        copied = copied && QDir(folder).mkpath(QFileInfo(name).path()) &&
                 in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly);
        if (copied) {
            const QByteArray bytes = in.readAll();
            const bool isForm = name == changed;
            const QByteArray written = isForm ? LayoutWithout(bytes, control) : bytes;
            found = found || (isForm && !written.isEmpty());
            copied = out.write(written) >= 0;
        }
    }
    QResource::unregisterResource(rccFile, root);
    return copied && found;
}

} // namespace testsupport
