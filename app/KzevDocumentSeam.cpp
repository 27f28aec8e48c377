/*
 * Connects the shell's File commands to the document. New, open and save each forward to
 * CKzevDoc's handlers and then refresh the frame's title from the file name or the default name.
 * An untitled project is named through a save dialog before it is written, and saveModified asks
 * Yes/No/Cancel and reports whether the project may be dropped. The class also answers the
 * document's requests of the shell: whether the main window is showing, running the project
 * dialog, and posting a command to the frame.
 */
#include "app/KzevDocumentSeam.h"

#include "app/CKzevApp.h"
#include "app/frame/CMainFrame.h"
#include "calc/ModeLighting.h"
#include "dialogs/project/CProjectDialog.h"
#include "model/CKzevDoc.h"
#include "platform/AppFolders.h"
#include "platform/Services.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/qt/FileFilter.h"

#include <QFileDialog>
#include <QFileInfo>

namespace kzev {

namespace {

constexpr int kDocumentStrings = 128; // "HEMSOR Kzev 6.3\nNový\n..."
constexpr int kAskToSave = 63104;
constexpr int kProjectFilter = 62009;

} // namespace

KzevDocumentSeam::KzevDocumentSeam(CKzevDoc& document, CKzevApp& app)
    : m_document(document)
    , m_app(app)
{
}

bool KzevDocumentSeam::calcRunning() const
{
    // Only the value 1 counts as running; any other value reads as idle.
    return m_document.m_calcRunning == 1;
}

bool KzevDocumentSeam::newDocument()
{
    const bool made = m_document.OnNewDocument();
    // The title is refreshed whether or not the document was made.
    updateTitle();
    return made;
}

bool KzevDocumentSeam::openDocument(const std::string& path)
{
    // The log speaks of the project it was written for; what the opening itself reports starts it afresh.
    if (ICalcLog* log = services().log)
        log->clear();
    const bool opened = m_document.OnOpenDocument(path);
    // The opened figures' tables are noted only after a successful open, against the data folder.
    if (opened)
        noteTablesOfOpenedFigures(m_document.m_rooms, appFolders().PathData);
    updateTitle();
    return opened;
}

bool KzevDocumentSeam::isModified() const
{
    return m_document.IsModified();
}

bool KzevDocumentSeam::isUntitled() const
{
    return m_document.GetPathName().empty();
}

void KzevDocumentSeam::saveDocument()
{
    // An untitled project has an empty path, so Save behaves as Save As.
    if (m_document.GetPathName().empty())
        saveDocumentAs();
    else
        saveTo(m_document.GetPathName().string());
}

void KzevDocumentSeam::saveDocumentAs()
{
    // An empty path means the dialog was cancelled and nothing is written.
    if (const std::string path = askSavePath(); !path.empty())
        saveTo(path);
}

void KzevDocumentSeam::saveBeforeRun(const std::function<void(double share)>& progress)
{
    // A project never saved is named first, as File Save does.
    const std::string path = m_document.GetPathName().empty() ? askSavePath() : m_document.GetPathName().string();
    if (!path.empty())
        saveTo(path, progress);
}

std::string KzevDocumentSeam::askSavePath() const
{
    const std::string& folder = appFolders().PathDoc;
    // For an untitled project the dialog starts at folder + title + ".kzv", e.g. "D:/docs/" +
    // "hall" gives "D:/docs/hall.kzv"; a folder of one character or less is left out, giving
    // "hall.kzv".
    const QString start = QString::fromStdString(m_document.GetPathName().empty()
            ? (folder.size() > 1 ? folder : std::string()) + title() + ".kzv"
            : m_document.GetPathName().string());
    QString path = QFileDialog::getSaveFileName(m_app.frame(), QString(), start,
        qtFileFilter(loadString(kProjectFilter)));
    if (path.isEmpty())
        return {};
    // A name without a suffix gets ".kzv": "hall" becomes "hall.kzv", while "hall.txt" stays as
    // typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".kzv");
    return path.toStdString();
}

bool KzevDocumentSeam::saveTo(const std::string& path, const std::function<void(double share)>& progress)
{
    // On a failed save neither the recent-file list nor the title changes.
    if (!m_document.OnSaveDocument(path, progress))
        return false;
    m_app.AddToRecentFileList(path);
    updateTitle();
    return true;
}

bool KzevDocumentSeam::saveModified()
{
    // An unmodified project is dropped without asking.
    if (!m_document.IsModified())
        return true;
    // The stored question takes the title as its one format argument.
    const std::string question = formatC(loadString(kAskToSave).c_str(), title().c_str());
    switch (services().messageBox->show(question, MessageIcon::Question, MessageButtons::YesNoCancel)) {
    case MessageAnswer::Yes:
        saveDocument();
        // A failed or cancelled save keeps the project open.
        return !m_document.IsModified();
    case MessageAnswer::No:
        return true;
    // Cancel, or any other answer, keeps the project open.
    default:
        return false;
    }
}

void KzevDocumentSeam::closeDocument()
{
    m_document.OnCloseDocument();
}

bool KzevDocumentSeam::mainWindowExists()
{
    // At start-up the first project is made before the frame is shown.
    return m_app.frame() != nullptr && m_app.frame()->isVisible();
}

bool KzevDocumentSeam::runProjectDialog(ProjectDialogFields& fields)
{
    CProjectDialog dialog(m_app.frame());
    dialog.setFields(fields);
    // The caller's fields are replaced only when the dialog is accepted, so a cancel leaves them
    // as they were.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    fields = dialog.fields();
    return true;
}

void KzevDocumentSeam::newRoadway()
{
    // Without a frame the command is not sent.
    if (m_app.frame())
        m_app.frame()->sendCommand(32882);
}

std::string KzevDocumentSeam::title() const
{
    // A saved project is titled by its file name without the folder: "/p/hall.kzv" gives
    // "hall.kzv".
    if (!m_document.GetPathName().empty())
        return QFileInfo(QString::fromStdString(m_document.GetPathName().string())).fileName().toStdString();
    std::string separator = "\n";
    return GetToken(loadString(kDocumentStrings), 1, separator);
}

void KzevDocumentSeam::updateTitle()
{
    // The window title reads "<project title> - <string 61921>"; without a frame nothing is set.
    if (m_app.frame())
        m_app.frame()->setWindowTitle(
            QString::fromStdString(title() + " - " + loadString(61921)));
}

} // namespace kzev
