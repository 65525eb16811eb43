#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// The text of a PDF file as a reader sees it, through poppler's pdftotext with the page's
// layout kept: one line per printed line, runs of blanks made one, pages parted by a line
// "=== page ===". What the report tests compare with their checked-in expected texts.
namespace pdftext {

inline QString read(const QString& pdfPath, QString* problem = nullptr)
{
    const QString tool = QStringLiteral(DRIVETALLY_PDFTOTEXT);
    if (tool.isEmpty()) {
        if (problem)
            *problem = QStringLiteral("pdftotext is missing: install poppler-utils (scripts/deps)");
        return {};
    }
    QProcess process;
    process.start(tool, {QStringLiteral("-layout"), pdfPath, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        if (problem)
            *problem = QStringLiteral("pdftotext failed on %1: %2")
                           .arg(pdfPath, QString::fromUtf8(process.readAllStandardError()));
        return {};
    }
    const QString raw = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    QStringList lines;
    const QStringList pages = raw.split(QLatin1Char('\f'));
    for (qsizetype p = 0; p < pages.size(); ++p) {
        if (p > 0 && p < pages.size() - 1)
            lines.append(QStringLiteral("=== page ==="));
        for (QString line : pages[p].split(QLatin1Char('\n'))) {
            line = line.replace(blanks, QStringLiteral(" ")).trimmed();
            if (!line.isEmpty())
                lines.append(line);
        }
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

inline QString goldenPath(const QString& name)
{
    return QDir(QStringLiteral(DRIVETALLY_GOLDEN_DIR)).filePath(name + QStringLiteral(".txt"));
}

// Compares with the checked-in text; DRIVETALLY_UPDATE_GOLDEN=1 writes it anew instead.
inline QString differenceFromGolden(const QString& name, const QString& text)
{
    const QString path = goldenPath(name);
    if (qEnvironmentVariableIntValue("DRIVETALLY_UPDATE_GOLDEN") == 1) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QStringLiteral("cannot write ") + path;
        out.write(text.toUtf8());
        return {};
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("no expected text %1 (run with DRIVETALLY_UPDATE_GOLDEN=1)")
            .arg(path);
    const QStringList expected = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    const QStringList actual = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        if (expected.value(i) != actual.value(i))
            return QStringLiteral("%1, line %2:\n  expected: %3\n  printed:  %4")
                .arg(path)
                .arg(i + 1)
                .arg(expected.value(i), actual.value(i));
    }
    return {};
}

} // namespace pdftext
