#pragma once

// Answers a modal dialog the way a person would while it is open: the test arms the
// answer, then clicks what opens the dialog; the answer runs inside the dialog's own loop.

#include "support/gui/EventWait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace kzev::test {

/**
 * Does the deed once, on the first modal dialog of the type that shows. The watch ends
 * with this object, so it never acts on a later test's dialog; a dialog the deed left
 * open (a failed step inside it) is rejected, so that the test ends instead of hanging.
 */
template <class Dialog>
class WhenShown {
public:
    explicit WhenShown(std::function<void(Dialog&)> deed)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this, deed = std::move(deed)] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            m_poll.stop();
            m_done = true;
            const QPointer<Dialog> open(dialog);
            deed(*dialog);
            if (open && open->isVisible())
                static_cast<QDialog*>(open.data())->reject();
        });
        m_poll.start(20);
    }
    WhenShown(const WhenShown&) = delete;
    WhenShown& operator=(const WhenShown&) = delete;

    /** Whether the dialog came and the deed ran. */
    [[nodiscard]] bool done() const { return m_done; }

    /** Waits for the dialog to come and the deed to run; false when it never came. */
    [[nodiscard]] bool wait() const
    {
        return waitFor([this] { return m_done; });
    }

private:
    QTimer m_poll;
    bool m_done = false;
};

/**
 * Clicks the message's button. A message without it is another one than the test awaits (a question
 * where a report was due): the test fails, naming it, and goes on, the message closed by WhenShown.
 */
inline void answer(QMessageBox& box, QMessageBox::StandardButton which)
{
    QAbstractButton* button = box.button(which);
    if (!button) {
        ADD_FAILURE() << "the message shown has not the awaited button: " << box.text().toStdString();
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace kzev::test
