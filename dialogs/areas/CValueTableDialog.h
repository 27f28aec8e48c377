#pragma once

#include "dialogs/CellRefusals.h"

#include <QDialog>

#include <string>

class CWorkSystem;

namespace kzev {
class GridWidget;
}

/**
 * "Tabulka hodnot": the given value of every point of an area in a table laid
 * out like the grid in plan. Closing after an edit asks whether to keep the
 * changes and stores them into the points. A cell given a text that is no
 * value, typed or pasted, shows its value again, and the cells refused are said.
 */
class CValueTableDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 241;
    static constexpr int kGridId = 1240;

    CValueTableDialog(CWorkSystem& area, QWidget* parent = nullptr);

    [[nodiscard]] kzev::GridWidget& gridWidget() { return *m_grid; }
    [[nodiscard]] bool edited() const { return m_edited; }

    /** Asks to keep edits, stores them on Yes; true when the values were stored. */
    bool storeIfWanted();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    /** Takes the cell's new text when it is a value, else shows the text it had and notes it as refused. */
    void endEdit(int row, int col);

    CWorkSystem& m_area;
    kzev::GridWidget* m_grid;
    bool m_edited = false;
    std::string m_begunText; ///< the text of the cell whose edit began last
    kzev::CellRefusals m_refusals;
};
