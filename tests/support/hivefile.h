#pragma once
// The settings hive's file, as the tests of the hive and of its users write
// and read it directly: the one the current environment (XDG_CONFIG_HOME)
// gives.

#include "win/registry.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTest>

namespace testsupport {

inline QString HiveFile() {
    return QString::fromStdString(win::RegHiveFilePath());
}

// Empty when there is no file.
inline QByteArray ReadHive() {
    QFile file(HiveFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Puts `content` in place of the hive file, its folder made when missing.
inline void WriteHive(const QByteArray& content) {
    QVERIFY(QDir().mkpath(QFileInfo(HiveFile()).path()));
    QFile file(HiveFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

// The paths of the damaged hive files set aside beside the hive.
inline QStringList SetAsideHives() {
    const QDir folder(QFileInfo(HiveFile()).path());
    QStringList paths;
    for (const QString& name : folder.entryList({"registry.reg.damaged-*"}, QDir::Files))
        paths << folder.filePath(name);
    return paths;
}

} // namespace testsupport
