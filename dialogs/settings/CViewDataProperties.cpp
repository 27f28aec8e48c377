/*
 * Edits which results the view shows for the selected room, each quantity's limit and isoline
 * list, three isoline colours and the daylight options. Every accepted change goes straight into
 * the shared working settings and repaints. OnSetActive takes the selected room and fills every
 * control from those settings while m_filling is set, so the edit handlers ignore anything that
 * fires meanwhile. A line edit is taken on editingFinished only when it was modified; a text that
 * does not parse is refused with a message, and the stored value is shown again. refusesToLeave
 * lets the sheet hold the page while a shown limit or outdoor figure is out of range, and
 * OnKillActive takes the outdoor figure on the way out.
 */
#include "dialogs/settings/CViewDataProperties.h"
#include "dialogs/FieldRefusal.h"
#include "dialogs/RangeMessage.h"

#include "dialogs/settings/ColourButton.h"
#include "dialogs/settings/ViewPageValues.h"
#include "model/CKzevDoc.h"
#include "model/UserSettings.h"
#include "platform/Services.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/TypedNumber.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <string>

namespace {

// Every accepted change on this page ends with this same repaint call.
void repaintView() { kzev::services().view->refreshView(0, 0); }

// Indexed by quantity in the page's one order (illuminance, UGR, GR, road luminance), so
// formatLimit picks the right format for m_limits[i].
constexpr kzev::LimitKind kLimitKinds[] = { kzev::LimitKind::Illuminance, kzev::LimitKind::Ugr,
    kzev::LimitKind::Gr, kzev::LimitKind::RoadLuminance };

// Limits and the outdoor illuminance are never below nothing.
constexpr kzev::NumberRange kNonNegative { 0.0, 1.0e9 };
// Used both for the limit labels and for the caption that refusesToLeave puts in its range
// message, in the same order as kLimitKinds.
constexpr std::array<const char*, 4> kLimitCaptions { "Osvětlenost [lx]", "Činitel oslnění UGR", "Činitel oslnění GR",
    "Jas vozovky [cd/m2]" };

// Rounds to a whole number, so 1234.6 shows as "1235". The same text is handed to readShownNumber
// beside the stored value, so the shown text and the compared text come from one format.
std::string outdoorText(double lux) { return kzev::formatC("%1.0lf", lux); }
// The "%s" receives the refused text, which refuse passes in.
constexpr int kBadNumberId = 65341; // "„%s“ není platné číslo v rozsahu pole !"

} // namespace

// The show boxes, limit and value edits and colour buttons are made in loops, and each connected
// lambda captures its own index i.
CViewDataProperties::CViewDataProperties(CKzevDoc& doc, CViewSettings& working, QWidget* parent)
    : QWidget(parent)
    , m_doc(doc)
    , m_working(working)
    , m_surfaceLuminance(new QCheckBox(QStringLiteral("Na plochách jasy"), this))
    , m_outdoor(new QLineEdit(this))
    , m_addDaylight(new QCheckBox(QStringLiteral("Přičíst denní osvětlenost"), this))
    , m_artificialOff(new QCheckBox(QStringLiteral("Vypnout umělou osvětlenost"), this))
{
    setWindowTitle(QStringLiteral("Zobrazované hodnoty"));

    auto* shown = new QGroupBox(QStringLiteral("Hodnoty m.ú."), this);
    auto* shownLayout = new QVBoxLayout(shown);
    const std::array<QString, 4> showCaptions { QStringLiteral("Osvětlenost"), QStringLiteral("Činitel oslnění UGR"),
        QStringLiteral("Činitel oslnění GR"), QStringLiteral("Jas vozovky") };
    for (std::size_t i = 0; i < m_show.size(); ++i) {
        m_show[i] = new QCheckBox(showCaptions[i], shown);
        shownLayout->addWidget(m_show[i]);
        // clicked fires only on the user's click, not on setChecked, so OnSetActive can set the
        // boxes without writing the settings back.
        connect(m_show[i], &QCheckBox::clicked, this, [this, i](bool on) {
            *showField(i) = on ? 1 : 0;
            repaintView();
        });
    }
    shownLayout->addWidget(m_surfaceLuminance);
    shownLayout->addStretch(1);
    // m_room is -1 until OnSetActive finds a valid room; the bound check keeps the write inside
    // m_rooms, and the view is repainted either way.
    connect(m_surfaceLuminance, &QCheckBox::clicked, this, [this](bool on) {
        if (m_room >= 0 && static_cast<std::size_t>(m_room) < m_doc.m_rooms.size())
            m_doc.m_rooms[static_cast<std::size_t>(m_room)].m_luminanceOnSurfaces = on ? 1 : 0;
        repaintView();
    });

    auto* limits = new QGroupBox(QStringLiteral("Mezní hodnoty, hodnoty a barvy izočar"), this);
    auto* limitsLayout = new QGridLayout(limits);
    for (std::size_t i = 0; i < m_limits.size(); ++i) {
        // Each quantity takes two grid rows, the caption above its limit and values. Quantity 2,
        // for example, uses rows 4 and 5, so the four fill rows 0 to 7.
        const int row = static_cast<int>(i) * 2;
        limitsLayout->addWidget(new QLabel(QString::fromUtf8(kLimitCaptions[i]), limits), row, 0);
        m_limits[i] = new QLineEdit(limits);
        m_limits[i]->setMaximumWidth(80);
        m_values[i] = new QLineEdit(limits);
        m_values[i]->setMinimumWidth(540);
        limitsLayout->addWidget(m_limits[i], row + 1, 0);
        limitsLayout->addWidget(m_values[i], row + 1, 1);
        // Each field is taken when the user has finished typing it, whole or not at all.
        connect(m_limits[i], &QLineEdit::editingFinished, this, [this, i] { takeLimit(i); });
        // The modified flag is cleared before the text is taken, so a later editingFinished
        // without new typing, as on Return followed by a loss of focus, does not take the same
        // list twice.
        connect(m_values[i], &QLineEdit::editingFinished, this, [this, i] {
            if (m_filling || !m_values[i]->isModified())
                return;
            m_values[i]->setModified(false);
            takeValues(i);
        });
    }
    auto* colourRow = new QHBoxLayout;
    for (std::size_t i = 0; i < m_colours.size(); ++i) {
        // Captions count from 1. Button i edits m_colors[4 + i] (see OnColour).
        m_colours[i] = new QPushButton(QStringLiteral("Barva %1").arg(i + 1), limits);
        colourRow->addWidget(m_colours[i]);
        connect(m_colours[i], &QPushButton::clicked, this, [this, i] { OnColour(i); });
    }
    colourRow->addStretch(1);
    // Row 8, spanning both columns, lies below the eight rows of the quantities, and row 9 takes
    // the spare height.
    limitsLayout->addLayout(colourRow, 8, 0, 1, 2);
    limitsLayout->setRowStretch(9, 1);

    // The view is repainted only when the figure was accepted. On a refusal, readOutdoor has put
    // the stored figure back, so nothing has changed.
    connect(m_outdoor, &QLineEdit::editingFinished, this, [this] {
        if (m_filling || !m_outdoor->isModified())
            return;
        m_outdoor->setModified(false);
        if (readOutdoor())
            repaintView();
    });

    auto* daylight = new QGroupBox(QStringLiteral("Denní osvětlení"), this);
    auto* daylightLayout = new QGridLayout(daylight);
    daylightLayout->addWidget(new QLabel(QStringLiteral("Venkovní osvětlenost"), daylight), 0, 0);
    daylightLayout->addWidget(m_outdoor, 0, 1);
    daylightLayout->addWidget(m_addDaylight, 1, 0, 1, 2);
    daylightLayout->addWidget(m_artificialOff, 2, 0, 1, 2);
    // Each daylight switch first takes the outdoor text, so a figure typed but not yet finished
    // counts together with the switch. The repaint happens even if that text is refused.
    connect(m_addDaylight, &QCheckBox::clicked, this, [this](bool on) {
        m_working.m_addDaylight = on ? 1 : 0;
        readOutdoor();
        repaintView();
    });
    connect(m_artificialOff, &QCheckBox::clicked, this, [this](bool on) {
        m_working.m_artificialOff = on ? 1 : 0;
        readOutdoor();
        repaintView();
    });

    auto* left = new QVBoxLayout;
    left->addWidget(shown);
    left->addWidget(daylight);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(limits, 1);
}

// Maps a quantity index (0 to 3) to its show flag in the working settings. std::array's operator[]
// does not check the index.
std::int32_t* CViewDataProperties::showField(std::size_t quantity) const
{
    const std::array<std::int32_t*, 4> fields { &m_working.m_showIlluminance, &m_working.m_showUgr,
        &m_working.m_showGr, &m_working.m_showRoadLuminance };
    return fields[quantity];
}

// The limit of the quantity, in the same index order.
double* CViewDataProperties::limitField(std::size_t quantity) const
{
    const std::array<double*, 4> fields { &m_working.m_illuminanceLimit, &m_working.m_ugrLimit,
        &m_working.m_grLimit, &m_working.m_luminanceLimit };
    return fields[quantity];
}

// The isoline list of the quantity, in the same index order.
std::vector<std::string>* CViewDataProperties::valuesField(std::size_t quantity) const
{
    const std::array<std::vector<std::string>*, 4> fields { &m_working.m_isoIlluminance, &m_working.m_isoUgr,
        &m_working.m_isoGr, &m_working.m_isoLuminance };
    return fields[quantity];
}

// With no valid selected room it returns at once, leaving m_room and every control as they were.
// Before the first valid room, refusesToLeave and OnKillActive therefore do nothing.
void CViewDataProperties::OnSetActive()
{
    const std::optional<int> room = kzev::services().view->selectedRoom();
    if (!room || *room < 0 || static_cast<std::size_t>(*room) >= m_doc.m_rooms.size())
        return;
    m_room = *room;
    const CRoom& current = m_doc.m_rooms[static_cast<std::size_t>(m_room)];
    m_filling = true;
    // A quantity the room does not compute cannot be shown.
    const std::array<std::int32_t, 4> computed { current.m_computeIlluminance, current.m_computeUgr,
        current.m_computeGr, current.m_computeRoadLuminance };
    for (std::size_t i = 0; i < m_show.size(); ++i) {
        // A room with m_computeGr 0, for example, gets its GR box greyed, and m_showGr is set to 0
        // in the working settings, not just unticked.
        m_show[i]->setEnabled(computed[i] == 1);
        if (computed[i] != 1)
            *showField(i) = 0;
        m_show[i]->setChecked(*showField(i) == 1);
        m_values[i]->setText(QString::fromStdString(kzev::joinIsoList(*valuesField(i))));
        // Long lists are shown from their first value.
        m_values[i]->setCursorPosition(0);
        m_limits[i]->setText(QString::fromStdString(kzev::formatLimit(kLimitKinds[i], *limitField(i))));
    }
    m_surfaceLuminance->setChecked(current.m_luminanceOnSurfaces == 1);

    // Daylight is offered only where something has made it available.
    const bool daylight = m_working.m_daylightAvailable == 1;
    m_outdoor->setEnabled(daylight);
    m_addDaylight->setEnabled(daylight);
    m_artificialOff->setEnabled(daylight);
    // Without daylight, both options are cleared in the working settings as well as greyed. The
    // outdoor figure itself is kept.
    if (!daylight) {
        m_working.m_addDaylight = 0;
        m_working.m_artificialOff = 0;
    }
    m_outdoor->setText(QString::fromStdString(outdoorText(m_working.m_outdoorIlluminance)));
    m_addDaylight->setChecked(m_working.m_addDaylight == 1);
    m_artificialOff->setChecked(m_working.m_artificialOff == 1);
    // These buttons show slots 4 to 6 of m_colors. The style page's surface colours use slots 0 to
    // 3.
    for (std::size_t i = 0; i < m_colours.size(); ++i)
        kzev::setColourFace(m_colours[i], m_working.m_colors[4 + i]);
    m_filling = false;
}

// Guarded like the values field. A number within kNonNegative (0 to 1e9) is stored and repainted.
// Anything else is refused, and the field shows the stored limit again, formatted for its kind.
void CViewDataProperties::takeLimit(std::size_t quantity)
{
    QLineEdit* edit = m_limits[quantity];
    if (m_filling || !edit->isModified())
        return;
    edit->setModified(false);
    const std::string typed = edit->text().toStdString();
    if (const std::optional<double> limit = kzev::readTypedNumber(typed, kNonNegative)) {
        *limitField(quantity) = *limit;
        repaintView();
        return;
    }
    refuse(edit, typed);
    edit->setText(QString::fromStdString(kzev::formatLimit(kLimitKinds[quantity], *limitField(quantity))));
}

// The numbers readIsoList found are stored and repainted before any refusal, so the valid part of
// a partly wrong list is kept.
void CViewDataProperties::takeValues(std::size_t quantity)
{
    QLineEdit* edit = m_values[quantity];
    const kzev::IsoListReading reading = kzev::readIsoList(edit->text().toStdString());
    *valuesField(quantity) = reading.values;
    repaintView();
    if (reading.notNumbers.empty())
        return;
    // What is no number is not drawn: the field shows the list that stays.
    std::string typed;
    // The refused fields are joined with single spaces into one text for the message: fields "a"
    // and "b" give "a b".
    for (const std::string& field : reading.notNumbers)
        typed += (typed.empty() ? "" : " ") + field;
    // The field is rewritten with the kept values before the message, so the user returns to what
    // is actually stored.
    edit->setText(QString::fromStdString(kzev::joinIsoList(reading.values)));
    edit->setCursorPosition(0);
    refuse(edit, typed);
}

// Returns true after storing an accepted figure. On a refusal it shows the stored figure again in
// outdoorText's format and returns false.
bool CViewDataProperties::readOutdoor()
{
    const std::string typed = m_outdoor->text().toStdString();
    const double stored = m_working.m_outdoorIlluminance;
    if (const std::optional<double> outdoor = kzev::readShownNumber(typed, outdoorText(stored), stored, kNonNegative)) {
        m_working.m_outdoorIlluminance = *outdoor;
        return true;
    }
    refuse(m_outdoor, typed);
    m_outdoor->setText(QString::fromStdString(outdoorText(m_working.m_outdoorIlluminance)));
    return false;
}

void CViewDataProperties::refuse(QLineEdit* edit, const std::string& typed)
{
    // The loaded message is formatted with the typed text as its one "%s" argument.
    kzev::refuseField(*edit, kzev::formatC(kzev::loadString(kBadNumberId).c_str(), typed.c_str()));
}

bool CViewDataProperties::refusesToLeave()
{
    // Before any room was taken, the page never holds the sheet.
    if (m_room < 0)
        return false;
    // A limit or the outdoor illuminance below nothing, typed or read from a file and still shown, is named.
    QLineEdit* refused = nullptr;
    std::string caption;
    // The loop stops at the first limit that fails, so only one field is named; its caption wraps
    // the quantity's label, e.g. "Mezní hodnota (Činitel oslnění UGR)".
    for (std::size_t i = 0; i < m_limits.size() && !refused; ++i) {
        const double stored = *limitField(i);
        if (!kzev::readShownNumber(m_limits[i]->text().toStdString(), kzev::formatLimit(kLimitKinds[i], stored),
                stored, kNonNegative)) {
            refused = m_limits[i];
            caption = std::string("Mezní hodnota (") + kLimitCaptions[i] + ")";
        }
    }
    const double outdoor = m_working.m_outdoorIlluminance;
    // The outdoor field is checked only when no limit failed and only while it is enabled,
    // matching OnKillActive. The result also depends on what refuseField returns.
    if (!refused && m_outdoor->isEnabled()
        && !kzev::readShownNumber(m_outdoor->text().toStdString(), outdoorText(outdoor), outdoor, kNonNegative)) {
        refused = m_outdoor;
        caption = "Venkovní osvětlenost";
    }
    return refused && kzev::refuseField(*refused, kzev::rangeMessage(caption, kNonNegative));
}

// Nothing is done before a room was taken. Otherwise the outdoor text is taken and the view
// repainted.
void CViewDataProperties::OnKillActive()
{
    if (m_room < 0)
        return;
    // Greyed without daylight to offer: its figure is unused and not the user's to mend.
    if (m_outdoor->isEnabled())
        readOutdoor();
    repaintView();
}

// Index 0 to 2 edits m_colors[4 + index], so "Barva 2" edits m_colors[5]. A cancelled QColorDialog
// returns an invalid colour, and then nothing changes.
void CViewDataProperties::OnColour(std::size_t index)
{
    std::uint32_t& colour = m_working.m_colors[4 + index];
    const QColor chosen = QColorDialog::getColor(kzev::toQColor(colour), this, m_colours[index]->text());
    if (!chosen.isValid())
        return;
    colour = kzev::toColorRef(chosen);
    kzev::setColourFace(m_colours[index], colour);
    repaintView();
}
