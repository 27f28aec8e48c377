#pragma once

// Opens the shipped office and the sheet of its first lamp system, as the tests of that sheet need it.

#include "app/CKzevApp.h"
#include "app/frame/CMainFrame.h"
#include "app/tree/CProjectTree.h"
#include "dialogs/lamps/CDialogLamps.h"
#include "model/AreaResults.h"
#include "model/CKzevDoc.h"
#include "platform/ProfileStore.h"
#include "support/WorkbookFixture.h"
#include "support/gui/EventWait.h"
#include "support/gui/UserInput.h"

#include <QApplication>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace kzev::test {

/** The shipped office sample. */
inline std::filesystem::path shippedOffice()
{
    return std::filesystem::path(KZEV_SOURCE_DIR) / "data" / "Vzor-kancelar.kzv";
}

/** A copy of the shipped office in the folder, for a test that calculates (a run may save its project first). */
inline std::filesystem::path officeCopy(const TempFolder& folder)
{
    const std::filesystem::path copy = folder.path() / "Vzor-kancelar.kzv";
    std::filesystem::copy_file(shippedOffice(), copy);
    return copy;
}

/**
 * Opens the office (the shipped one unless another file is named) in millimetres and its first lamp system's sheet,
 * as Properties does; the project is first given what a file may hold.
 */
inline CDialogLamps* openOfficeLampSheet(
    CKzevApp& app, void (*asStored)(CKzevDoc&) = nullptr, const std::filesystem::path& office = shippedOffice())
{
    installProfileStore(std::make_unique<MemoryProfileStore>());
    if (!app.InitInstance({ "--nologo", QString::fromStdString(office.string()) }, false))
        return nullptr;
    CMainFrame& frame = *app.frame();
    theDocument()->m_unitMm = 1;
    if (asStored)
        asStored(*theDocument());
    frame.resize(1100, 800);
    frame.show();
    QApplication::processEvents();
    CProjectTree& tree = *frame.projectTree();
    tree.setCurrentItem(tree.folderItem(0, TreeItemKind::LampFolder)->child(0));
    if (!frame.sendCommand(32822))
        return nullptr;
    return qobject_cast<CDialogLamps*>(frame.m_pLampSheet);
}

/**
 * Calculates the room of the item chosen in the tree, as a person does from the menu (the tree is left as it is, so
 * the undo steps stay); true when the run completed with the office's figures current.
 */
inline bool calculateOffice(CMainFrame& frame)
{
    clickMenuItem(frame, QStringLiteral("Zahájit bodový výpočet"));
    return waitFor([] { return theDocument()->m_calcRunning == 0; }) && theDocument()->m_rooms.at(0).m_resultsValid == 1;
}

/** Opens the sheet of the lamp system chosen in the tree again, from the menu's Properties. */
inline CDialogLamps* reopenLampSheet(CMainFrame& frame)
{
    clickMenuItem(frame, QStringLiteral("V&lastnosti"));
    auto* sheet = qobject_cast<CDialogLamps*>(frame.m_pLampSheet);
    if (sheet) {
        QApplication::setActiveWindow(sheet);
        QApplication::processEvents();
    }
    return sheet;
}

/** The office's areas whose figures stand as current. */
inline int officeAreasWithFigures()
{
    const CRoom& room = theDocument()->m_rooms.at(0);
    return static_cast<int>(std::ranges::count_if(
        room.m_workSystems, [&room](const CWorkSystem& area) { return AreaResults::of(room, area).has_value(); }));
}

} // namespace kzev::test
