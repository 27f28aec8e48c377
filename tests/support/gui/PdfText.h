#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <string>

namespace kzev::test {

/** A text with every run of white space made one space, so that columns compare as words. */
inline QString flatText(QString text)
{
    return text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
}

/** What the program writes on its standard output; empty when it cannot be run or fails. */
inline QString programOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

/** The pages pdfinfo counts in a PDF; -1 when it cannot read it. */
inline int pdfPages(const std::filesystem::path& pdf)
{
    const QString info = programOutput(QStringLiteral("pdfinfo"), { QString::fromStdString(pdf.string()) });
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

/** The text of a PDF (of one page when given) as pdftotext lays it out, flattened; empty when unread. */
inline QString pdfText(const std::filesystem::path& pdf, int page = 0)
{
    QStringList arguments { QStringLiteral("-layout") };
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    arguments << QString::fromStdString(pdf.string()) << QStringLiteral("-");
    return flatText(programOutput(QStringLiteral("pdftotext"), arguments));
}

/** Whether the flattened text holds the words, whatever white space stands between them. */
inline bool holdsWords(const QString& text, const std::string& wanted)
{
    return text.contains(flatText(QString::fromStdString(wanted)));
}

/** Saves one page of a PDF as a picture in the build folder's screenshots/ (name without extension). */
inline void savePage(const std::filesystem::path& pdf, int page, const char* name)
{
    const std::filesystem::path shots = std::filesystem::path(KZEV_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(shots);
    QProcess::execute(QStringLiteral("pdftoppm"), { QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("70"),
        QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
        QString::fromStdString(pdf.string()), QString::fromStdString((shots / name).string()) });
}

} // namespace kzev::test
