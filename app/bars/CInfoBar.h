#pragma once

#include "app/bars/InfoLogText.h"

#include <QDockWidget>

#include <string>

class QPlainTextEdit;
class QTabWidget;

/**
 * The docking bar "Informační oblast" with its one tab "Výpočet": the
 * calculation log. The calculation, the catalogue, the CAD link and the
 * imports append lines and texts to it (through the log service); the text
 * and its wrapping rules live in kzev::InfoLogText. LogText() holds every
 * line at once; the edit shows the lines written since the event loop's last
 * turn at its next one, all in one edit.
 */
class CInfoBar : public QDockWidget {
    Q_OBJECT

public:
    /** The bar's control id in the frame. */
    static constexpr int ControlId = 32804;

    explicit CInfoBar(QWidget* parent = nullptr, int textLimit = kzev::InfoLogText::DefaultLimit);

    /** Starts a new line with the text. */
    void AddLine(const std::string& text);
    void AddLineId(int stringId);
    /** Appends the text to the current line, wrapping at the pane width. */
    void AddText(const std::string& text);
    void AddTextId(int stringId);
    /** Empties the log. */
    void Clear();

    /** Returns the log as the edit holds it (lines joined by CR LF). */
    [[nodiscard]] const std::string& LogText() const { return m_log.text(); }
    /** Returns how many characters fit on a line of the pane now. */
    [[nodiscard]] int LineCapacity() const;

    [[nodiscard]] QPlainTextEdit* LogEdit() const { return m_edit; }
    [[nodiscard]] QTabWidget* TabWindow() const { return m_tabs; }

private:
    /** Queues the change for the window; the queue is shown at the event loop's next turn. */
    void showChange(const kzev::InfoLogText::Change& change);
    /** Shows the queued changes at once. */
    void showQueued();
    /** The width in pixels the log's lines have. */
    [[nodiscard]] int textWidth() const;

    kzev::InfoLogText m_log;
    // What the window has yet to show: a run writes thousands of lines between two turns of the event loop, and
    // the window takes them in one edit.
    kzev::InfoLogText::Change m_queued;
    bool m_showPosted = false;
    QTabWidget* m_tabs;
    QPlainTextEdit* m_edit;
};
