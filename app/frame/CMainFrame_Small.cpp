// The frame's remaining commands: the project dialog, named views, the folder
// settings, sorting the rooms and calculating every ticked room.

#include "app/frame/CMainFrame.h"

#include "app/frame/CommandUi.h"
#include "app/frame/FrameTreeTarget.h"
#include "app/tree/CProjectTree.h"
#include "app/tree/CWorkspaceBar.h"
#include "dialogs/project/CProjectDialog.h"
#include "dialogs/settings/CFolderSettingsDialog.h"
#include "model/AreaResults.h"
#include "model/CKzevDoc.h"
#include "model/ProjectProperties.h"
#include "platform/AppFolders.h"
#include "platform/FileIo.h"
#include "platform/Services.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/qt/FileFilter.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

// String-table ids: the file filter for named views, then the load and save error texts, each
// formatted with the file's path.
constexpr int kNamedViewFilter = 62006;
constexpr int kCannotLoadView = 63545;
constexpr int kCannotSaveView = 63546;

// The name is appended to the folder string as it stands, with no separator inserted; the load
// dialog passes an empty name to open on the folder alone.
QString namedViewStart(const std::string& name)
{
    const std::string folder = kzev::namedViewFolder(kzev::appFolders().PathData);
    return QString::fromStdString(folder + name);
}

/** The room of the tree's selection whose view settings a named view stores or replaces. */
CRoom* namedViewRoom(const CMainFrame& frame)
{
    // A selection that resolves to no room index (below zero) gives no room, so both named-view
    // commands do nothing.
    const kzev::TreeTarget target = kzev::treeTarget(frame);
    return target.roomIndex >= 0 ? target.room : nullptr;
}

} // namespace

void CMainFrame::OnProjectProperties()
{
    CKzevDoc* doc = kzev::theDocument();
    if (!doc)
        return;
    CProjectDialog dialog(this);
    // The dialog is filled from the document and its current time; on OK the fields go back to the
    // document together with the tree's selected room, which may be null.
    dialog.setFields(kzev::projectDialogFields(*doc, doc->m_now()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The type is noted before the fields are applied, so that only a real change of type relabels
    // the tree item and refreshes the view.
    const int typeBefore = doc->m_projectType;
    const kzev::TreeTarget target = kzev::treeTarget(*this);
    kzev::applyProjectDialogFields(*doc, dialog.fields(), target.room);
    if (target.room && doc->m_projectType != typeBefore) {
        // An outdoor area is renamed, and every kind changes what the room computes.
        if (QTreeWidgetItem* item = projectTree()->roomItem(target.roomIndex))
            projectTree()->setItemText(item, target.room->GetLabel());
        m_view->refreshView(0, 1);
    }
}

void CMainFrame::OnUpdateProjectProperties(kzev::CommandUi& ui)
{
    const kzev::TreeTarget target = kzev::treeTarget(*this);
    // Enabled only when the tree has a selected item and that item resolves to a root item.
    ui.Enable(target.item != nullptr && CProjectTree::GetRootItem(target.item) != nullptr);
}

void CMainFrame::OnSaveNamedView()
{
    CRoom* room = namedViewRoom(*this);
    if (!room)
        return;
    QString path = QFileDialog::getSaveFileName(this, QString(), namedViewStart(room->m_viewSettings.m_title),
        kzev::qtFileFilter(kzev::loadString(kNamedViewFilter)));
    if (path.isEmpty())
        return;
    // Only a name without any suffix gets .kzw: "office" becomes "office.kzw", while "office.txt"
    // stays as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".kzw");
    // The guard holds the wait cursor until the function returns, so it covers the write and any
    // error box.
    const kzev::WaitCursorGuard wait;
    try {
        (void)CKzevDoc::StoreObjectToFile(path.toStdString(), room->m_viewSettings);
    } catch (const std::exception&) {
        kzev::services().messageBox->show(kzev::formatC(kzev::loadString(kCannotSaveView).c_str(),
                                              path.toStdString().c_str()),
            kzev::MessageIcon::Error, kzev::MessageButtons::Ok);
    }
}

void CMainFrame::OnLoadNamedView()
{
    CRoom* room = namedViewRoom(*this);
    if (!room)
        return;
    const QString path = QFileDialog::getOpenFileName(this, QString(), namedViewStart(std::string()),
        kzev::qtFileFilter(kzev::loadString(kNamedViewFilter)));
    if (path.isEmpty())
        return;
    const kzev::WaitCursorGuard wait;
    // Loading goes into a fresh object, so a failed read leaves the room's settings untouched;
    // they are replaced only after success.
    CViewSettings loaded;
    try {
        (void)CKzevDoc::LoadObjectFromFile(path.toStdString(), loaded);
    } catch (const std::exception& error) {
        const auto* file = dynamic_cast<const kzev::FileError*>(&error);
        // For a FileError, heldFileReadMessage may supply its own text; when it is empty, the
        // generic message with the path is shown instead.
        const std::string held = file ? kzev::heldFileReadMessage(*file) : std::string();
        kzev::services().messageBox->show(
            held.empty() ? kzev::formatC(kzev::loadString(kCannotLoadView).c_str(), path.toStdString().c_str()) : held,
            kzev::MessageIcon::Error, kzev::MessageButtons::Ok);
        return;
    }
    room->m_viewSettings = std::move(loaded);
    // The room's display is part of the project file: leaving without saving would lose it.
    kzev::theDocument()->SetModifiedFlag();
    // Unlike the other commands here, this one resets both the projection and the camera.
    m_view->refreshView(1, 1);
}

void CMainFrame::OnFolderSettings()
{
    CFolderSettingsDialog dialog(kzev::currentFolderSettings(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The new folders are applied first, and only then are the document's rooms pointed at the
    // data folder they name.
    kzev::applyFolderSettings(dialog.folders());
    if (CKzevDoc* doc = kzev::theDocument()) {
        kzev::followDataFolder(doc->m_rooms, kzev::appFolders().PathData);
        m_view->refreshView(0, 0);
    }
}

void CMainFrame::OnSortRooms()
{
    CKzevDoc* doc = kzev::theDocument();
    // An empty project has nothing to sort and is not marked modified.
    if (!doc || doc->m_rooms.empty())
        return;
    const kzev::WaitCursorGuard wait;
    doc->SortRooms();
    // The order of the rooms is saved with the project.
    doc->SetModifiedFlag();
    // The tree's items carry room indices, which the sort changes, so the tree is rebuilt after
    // sorting.
    workspace()->FillProjectTree();
    m_view->showScene();
    m_view->refreshView(0, 1);
}

void CMainFrame::OnUpdateSortRooms(kzev::CommandUi& ui)
{
    const CKzevDoc* doc = kzev::theDocument();
    ui.Enable(doc && !doc->m_rooms.empty());
}

void CMainFrame::OnRecalculateRooms()
{
    CProjectTree* tree = projectTree();
    if (!tree)
        return;
    // The calculation works on the tree's selected room, so each room is made current before its
    // tick is checked; unticked rooms are selected and then passed over.
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* room = tree->topLevelItem(i);
        tree->setCurrentItem(room);
        if (room->checkState(0) != Qt::Checked)
            continue;
        OnCalcStart();
        // "Přerušit výpočet" ends the whole round, not only the room being calculated.
        if (kzev::stopRequested())
            break;
        // The tree pointer is taken anew after each calculation rather than kept across it.
        tree = projectTree();
    }
}
