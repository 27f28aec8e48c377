#pragma once

// Opens the shipped office and the sheet of its first lamp system, as the tests of that sheet need it.

#include "app/CKzevApp.h"
#include "app/frame/CMainFrame.h"
#include "app/tree/CProjectTree.h"
#include "dialogs/lamps/CDialogLamps.h"
#include "model/CKzevDoc.h"
#include "platform/ProfileStore.h"

#include <QApplication>

#include <filesystem>
#include <memory>

namespace kzev::test {

/**
 * Opens the office in millimetres and its first lamp system's sheet, as Properties does; the project is first
 * given what a file may hold.
 */
inline CDialogLamps* openOfficeLampSheet(CKzevApp& app, void (*asStored)(CKzevDoc&) = nullptr)
{
    installProfileStore(std::make_unique<MemoryProfileStore>());
    const std::filesystem::path office = std::filesystem::path(KZEV_SOURCE_DIR) / "data" / "Vzor-kancelar.kzv";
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

} // namespace kzev::test
