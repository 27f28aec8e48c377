#pragma once

// Steps a person takes in the main window: a command's toolbar button, an
// area chosen in the project tree.

#include "app/frame/CMainFrame.h"
#include "app/tree/CProjectTree.h"
#include "model/CKzevDoc.h"
#include "view/CKzevView.h"
#include "view/PlanView.h"

#include <QApplication>
#include <QTest>
#include <QToolBar>
#include <QTreeWidgetItem>

#include <string>

namespace kzev::test {

/** The command's button on whichever of the frame's toolbars carries it (their states brought up to date); null when none. */
inline QWidget* toolbarButton(CMainFrame& frame, int command)
{
    frame.updateToolbarCommands();
    for (const int id : CMainFrame::kToolbarIds) {
        if (QToolBar* bar = frame.toolBar(id)) {
            if (QWidget* button = bar->widgetForAction(frame.commandAction(command)))
                return button;
        }
    }
    return nullptr;
}

/** Clicks the room's area of the name in the project tree; whether the plan then shows that area. */
inline bool pickAreaInTree(CMainFrame& frame, int room, const std::string& name)
{
    CProjectTree& tree = *frame.projectTree();
    QTreeWidgetItem* areas = tree.folderItem(room, TreeItemKind::AreaFolder);
    if (!areas)
        return false;
    for (int i = 0; i < areas->childCount(); ++i) {
        QTreeWidgetItem* item = areas->child(i);
        if (item->text(0).toStdString() != name)
            continue;
        tree.scrollToItem(item);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, tree.visualItemRect(item).center());
        QApplication::processEvents();
        const int shown = frame.kzevView()->plan().drawingSelection().area;
        const auto& all = theDocument()->m_rooms.at(static_cast<std::size_t>(room)).m_workSystems;
        return shown >= 0 && static_cast<std::size_t>(shown) < all.size()
            && all[static_cast<std::size_t>(shown)].m_name == name;
    }
    return false;
}

} // namespace kzev::test
