/*
 * Edits one obstacle system of a room through an ObstacleSession that holds its working copy. The
 * controls are built once in the constructor and filled in OnInitDialog. WriteControls copies the
 * working copy's vectors and counts into the edits, and ReadControls reads the enabled edits back.
 * Each edit is also taken on its own when the user finishes typing in it. The step, centre,
 * by-pitch and CAD-pick actions all read the controls, change the session, then write the controls
 * again, so nothing the user typed is lost. OK checks ranges and counts before calling the
 * session's ok. Storno and closing the window both end in the session's cancel.
 */
#include "dialogs/obstacles/CObstacleDialog.h"
#include "dialogs/CCadPickButton.h"
#include "dialogs/FieldRefusal.h"
#include "dialogs/OkCancelRow.h"
#include "dialogs/RangeMessage.h"

#include "model/CKzevDoc.h"
#include "platform/Services.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/TypedNumber.h"
#include "view/CKzevView.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>
#include <utility>

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// Index 0 gives x and 1 gives y; any other index gives z.
double& axisOf(CVector& v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; }

// Reflectance and transmittance are fractions of one.
constexpr kzev::NumberRange kFraction { 0.0, 1.0 };

// Two decimals, so a stored 0.333 is shown as "0.33".
std::string fractionText(double value) { return kzev::formatC("%1.2lf", value); }

// A reflectance or transmittance whose text still shows it keeps its value, not the two decimals shown.
double fractionOf(const std::string& text, double stored)
{
    // If the text still equals fractionText(stored), the stored value is kept: a stored 0.333
    // shown as "0.33" stays 0.333. Text that cannot be read, or that falls outside 0..1, also
    // keeps the stored value through value_or.
    return kzev::readShownNumber(text, fractionText(stored), stored, kFraction).value_or(stored);
}

// Loaded from the string table by refuse and formatted with the refused text.
constexpr int kBadNumberId = 65341; // "„%s“ není platné číslo v rozsahu pole !"

// Colours are stored with red in the lowest byte, then green, then blue. For example, 0x00FF8040
// gives red 0x40, green 0x80 and blue 0xFF.
QColor toQColor(std::uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// The inverse of toQColor; the alpha channel is dropped, so the top byte is always zero.
std::uint32_t toBgr(const QColor& colour)
{
    return static_cast<std::uint32_t>(colour.red()) | (static_cast<std::uint32_t>(colour.green()) << 8)
        | (static_cast<std::uint32_t>(colour.blue()) << 16);
}

QLineEdit* numberEdit(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMinimumWidth(70);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

} // namespace

// The session is bound to the room and obstacle indices here, but the controls stay empty until
// OnInitDialog.
CObstacleDialog::CObstacleDialog(CKzevDoc& doc, int room, int obstacle, QWidget* parent)
    : ModelessObjectDialog(parent)
    , m_doc(doc)
    , m_session(doc, room, obstacle)
{
    setWindowTitle(QStringLiteral("Soustava překážek"));
    buildControls();
}

// The edits are held as m_edits[row][axis] and named from the row and axis heading, such as
// "pitch1Y", so each one can be found by its name.
void CObstacleDialog::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Název:"), this));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("name"));
    top->addWidget(m_name, 1);
    layout->addLayout(top);

    auto* box = new QGroupBox(QStringLiteral("Rozměry a rozmístění"), this);
    auto* g = new QGridLayout(box);
    const char* heads[] = { "X", "Y", "Z" };
    for (int k = 0; k < 3; ++k)
        g->addWidget(new QLabel(QString::fromLatin1(heads[k]), box), 0, k + 1, Qt::AlignCenter);
    g->addWidget(new QLabel(QStringLiteral("Počet"), box), 0, 4, Qt::AlignCenter);
    const char* labels[] = { "Souřadnice:", "Vektor délky:", "Vektor šířky:", "Vektor výšky:", "Rozteč 1:",
        "Rozteč 2:" };
    const char* names[] = { "position", "length", "width", "height", "pitch1", "pitch2" };
    const char* pickTips[] = { "Určit překážku dvěma rohy ve výkresu CAD", "Určit vektor délky dvěma body ve výkresu CAD",
        "Určit vektor šířky dvěma body ve výkresu CAD", "Určit vektor výšky dvěma body ve výkresu CAD",
        "Určit rozteč 1 dvěma body ve výkresu CAD", "Určit rozteč 2 dvěma body ve výkresu CAD" };
    // Each row gets three edits and a CAD pick button. Every pick button starts hidden and is
    // attached to the document in OnInitDialog.
    for (int row = 0; row < kRows; ++row) {
        g->addWidget(new QLabel(QString::fromUtf8(labels[row]), box), row + 1, 0);
        for (int k = 0; k < 3; ++k) {
            QLineEdit* edit = numberEdit(box, QStringLiteral("%1%2").arg(QLatin1String(names[row]), QLatin1String(heads[k])));
            m_edits[static_cast<std::size_t>(row)][static_cast<std::size_t>(k)] = edit;
            g->addWidget(edit, row + 1, k + 1);
            connect(edit, &QLineEdit::editingFinished, this, [this, row, k] { onLengthEdited(row, k); });
        }
        auto* pick = new CCadPickButton(box);
        pick->setObjectName(QStringLiteral("%1Pick").arg(QLatin1String(names[row])));
        pick->setToolTip(QString::fromUtf8(pickTips[row]));
        pick->hide();
        m_picks[static_cast<std::size_t>(row)] = pick;
        g->addWidget(pick, row + 1, 5);
        connect(pick, &QPushButton::clicked, this, [this, row] { OnPick(static_cast<Row>(row)); });
    }
    m_count1 = numberEdit(box, QStringLiteral("count1"));
    m_count2 = numberEdit(box, QStringLiteral("count2"));
    // The two counts sit in column 4, on the rows of the pitch they count along.
    g->addWidget(m_count1, Pitch1 + 1, 4);
    g->addWidget(m_count2, Pitch2 + 1, 4);
    for (QLineEdit* count : { m_count1, m_count2 })
        connect(count, &QLineEdit::editingFinished, this, [this, count] { onCountEdited(count); });
    layout->addWidget(box);

    // Step buttons: the position moves by the document's length step.
    auto* moves = new QHBoxLayout;
    moves->addWidget(new QLabel(QStringLiteral("Posun:"), this));
    const struct {
        Qt::ArrowType arrow;
        int dx, dy;
        const char* name;
    } arrows[] = { { Qt::RightArrow, 1, 0, "stepXPlus" }, { Qt::LeftArrow, -1, 0, "stepXMinus" },
        { Qt::UpArrow, 0, 1, "stepYPlus" }, { Qt::DownArrow, 0, -1, "stepYMinus" } };
    for (const auto& a : arrows) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(a.name));
        button->setArrowType(a.arrow);
        button->setIconSize(QSize(16, 16));
        // ReadControls runs first so that values typed but not yet taken survive when
        // WriteControls overwrites every edit after the step.
        connect(button, &QToolButton::clicked, this, [this, dx = a.dx, dy = a.dy] {
            ReadControls();
            m_session.step(dx, dy);
            WriteControls();
            ShowPreview();
        });
        moves->addWidget(button);
    }
    moves->addStretch(1);
    m_byPitch = new QPushButton(QStringLiteral("Dle rozteče"), this);
    m_byPitch->setObjectName(QStringLiteral("byPitch"));
    auto* centre = new QPushButton(QStringLiteral("Centrovat"), this);
    centre->setObjectName(QStringLiteral("centre"));
    auto* redraw = new QPushButton(QStringLiteral("Překresli"), this);
    redraw->setObjectName(QStringLiteral("redraw"));
    moves->addWidget(m_byPitch);
    moves->addWidget(centre);
    moves->addWidget(redraw);
    layout->addLayout(moves);

    auto* lower = new QGridLayout;
    m_reflectance = new QComboBox(this);
    m_reflectance->setObjectName(QStringLiteral("reflectance"));
    m_reflectance->setEditable(true);
    // Fourteen presets from 0.10 to 0.75 in steps of 0.05, because 0.10 + 0.05 × 13 = 0.75. The
    // transmittance combo gets no presets.
    for (int i = 0; i < 14; ++i)
        m_reflectance->addItem(qs(fractionText(0.10 + 0.05 * i)));
    m_transmittance = new QComboBox(this);
    m_transmittance->setObjectName(QStringLiteral("transmittance"));
    m_transmittance->setEditable(true);
    lower->addWidget(new QLabel(QStringLiteral("Průměrná odraznost:"), this), 0, 0);
    lower->addWidget(m_reflectance, 0, 1);
    lower->addWidget(new QLabel(QStringLiteral("Průměrná propustnost:"), this), 1, 0);
    lower->addWidget(m_transmittance, 1, 1);
    m_generalPitch = new QCheckBox(QStringLiteral("Obecná rozteč"), this);
    m_generalPitch->setObjectName(QStringLiteral("generalPitch"));
    m_rectangular = new QCheckBox(QStringLiteral("Pravoúhlé překážky"), this);
    m_rectangular->setObjectName(QStringLiteral("rectangular"));
    lower->addWidget(m_generalPitch, 0, 2);
    lower->addWidget(m_rectangular, 1, 2);
    m_colour = new QPushButton(QStringLiteral("Barva"), this);
    m_colour->setObjectName(QStringLiteral("colour"));
    lower->addWidget(m_colour, 0, 3, 2, 1);
    lower->setColumnStretch(1, 1);
    layout->addLayout(lower);

    const kzev::OkCancelRow buttons = kzev::addOkCancelRow(*this, *layout);
    connect(buttons.ok, &QPushButton::clicked, this, &CObstacleDialog::OnOK);
    connect(buttons.cancel, &QPushButton::clicked, this, &CObstacleDialog::OnCancel);
    connect(redraw, &QPushButton::clicked, this, &CObstacleDialog::ShowPreview);
    connect(m_colour, &QPushButton::clicked, this, &CObstacleDialog::onColour);
    // The controls are rewritten only when countsFromPitches reports that it changed the counts.
    connect(m_byPitch, &QPushButton::clicked, this, [this] {
        ReadControls();
        if (m_session.countsFromPitches())
            WriteControls();
    });
    connect(centre, &QPushButton::clicked, this, [this] {
        ReadControls();
        m_session.centre();
        WriteControls();
    });
    for (QCheckBox* check : { m_generalPitch, m_rectangular }) {
        // Both check boxes share this handler, which stores both flags each time because either
        // click can change which edits are enabled.
        connect(check, &QCheckBox::clicked, this, [this] {
            m_session.working().m_generalPitch = m_generalPitch->isChecked() ? 1 : 0;
            m_session.working().m_rectangular = m_rectangular->isChecked() ? 1 : 0;
            EnableControls();
            m_session.markModified();
        });
    }
    // A typed reflectance or transmittance is taken at once; one picked from the list as well,
    // so that the project counts as changed.
    const auto comboValue = [this](QComboBox* combo, double CXSystem::*field) {
        const auto take = [this, combo, field] {
            m_session.markModified();
            double& value = m_session.working().*field;
            value = fractionOf(combo->currentText().toStdString(), value);
        };
        connect(combo, &QComboBox::editTextChanged, this, [this, take] {
            if (m_initialised)
                take();
        });
    };
    comboValue(m_reflectance, &CXSystem::m_reflectance);
    comboValue(m_transmittance, &CXSystem::m_transmittance);
}

// Returns false without showing anything when the session has no valid obstacle. The controls are
// filled before m_initialised is set, so their change handlers take nothing during filling.
// ShowPreview runs only after m_initialised is set, because it returns early otherwise. endOpening
// is called last.
bool CObstacleDialog::OnInitDialog()
{
    if (!m_session.valid())
        return false;
    const CXSystem& x = m_session.working();
    showColour();
    m_name->setText(qs(x.m_name));
    WriteControls();
    m_reflectance->setEditText(qs(fractionText(x.m_reflectance)));
    m_transmittance->setEditText(qs(fractionText(x.m_transmittance)));
    m_generalPitch->setChecked(x.m_generalPitch == 1);
    m_rectangular->setChecked(x.m_rectangular == 1);
    EnableControls();
    // An m_extra1 of 1 is the raster case, which EnableControls also treats specially.
    if (x.m_extra1 == 1)
        setWindowTitle(QStringLiteral("Rastr"));
    m_initialised = true;
    ShowPreview();
    for (CCadPickButton* pick : m_picks)
        (void)pick->attach(m_doc);
    // A stored position is reused only when both of its coordinates are positive; otherwise the
    // window keeps its default place.
    if (m_doc.m_lxXDialog > 0 && m_doc.m_lyXDialog > 0)
        move(m_doc.m_lxXDialog, m_doc.m_lyXDialog);
    m_session.endOpening();
    return true;
}

// Any row past Pitch1 maps to m_spacing2, so callers must pass a row within 0..kRows-1.
CVector& CObstacleDialog::vectorOf(int row)
{
    CXSystem& x = m_session.working();
    switch (row) {
    case Position: return x.m_origin;
    case Length: return x.m_edgeA;
    case Width: return x.m_edgeB;
    case Height: return x.m_edgeC;
    case Pitch1: return x.m_spacing1;
    default: return x.m_spacing2;
    }
}

// Writes only the vectors and the two counts. The name, reflectance, transmittance and check boxes
// are set once in OnInitDialog.
void CObstacleDialog::WriteControls()
{
    for (int row = 0; row < kRows; ++row) {
        CVector& v = vectorOf(row);
        for (int k = 0; k < 3; ++k)
            m_edits[static_cast<std::size_t>(row)][static_cast<std::size_t>(k)]->setText(
                qs(m_session.lengthText(axisOf(v, k))));
    }
    m_count1->setText(QString::number(m_session.working().m_count1));
    m_count2->setText(QString::number(m_session.working().m_count2));
}

// Disabled edits are skipped, so values hidden by the rectangular, raster or non-general settings
// keep what the working copy already holds.
void CObstacleDialog::ReadControls()
{
    for (int row = 0; row < kRows; ++row) {
        for (int k = 0; k < 3; ++k) {
            const QLineEdit* edit = m_edits[static_cast<std::size_t>(row)][static_cast<std::size_t>(k)];
            if (edit->isEnabled())
                takeLength(row, k);
        }
    }
    CXSystem& x = m_session.working();
    // Counts are taken here up to the 32-bit maximum; the stricter limit of
    // CXSystem::kMaxObstacles is checked only on OK.
    takeCounts();
    x.m_generalPitch = m_generalPitch->isChecked() ? 1 : 0;
    x.m_rectangular = m_rectangular->isChecked() ? 1 : 0;
    x.m_reflectance = fractionOf(m_reflectance->currentText().toStdString(), x.m_reflectance);
    x.m_transmittance = fractionOf(m_transmittance->currentText().toStdString(), x.m_transmittance);
}

void CObstacleDialog::takeLength(int row, int axis)
{
    // A text that reads no length keeps the value the edit had.
    const QLineEdit* edit = m_edits[static_cast<std::size_t>(row)][static_cast<std::size_t>(axis)];
    double& value = axisOf(vectorOf(row), axis);
    value = m_session.lengthOf(edit->text().toStdString(), value).value_or(value);
}

void CObstacleDialog::takeCounts()
{
    CXSystem& x = m_session.working();
    constexpr long kMost = std::numeric_limits<std::int32_t>::max();
    // A negative or unreadable count keeps the previous value.
    x.m_count1 = static_cast<std::int32_t>(kzev::readTypedWhole(m_count1->text().toStdString(), 0, kMost).value_or(x.m_count1));
    x.m_count2 = static_cast<std::int32_t>(kzev::readTypedWhole(m_count2->text().toStdString(), 0, kMost).value_or(x.m_count2));
}

// In raster mode every length, width and height edit is disabled, together with reflectance,
// transmittance and the rectangular box, and only "Dle rozteče" is enabled. The pitch rows do not
// depend on raster mode. For example, a rectangular non-raster system leaves only the X edit of
// its length row enabled.
void CObstacleDialog::EnableControls()
{
    const CXSystem& x = m_session.working();
    const bool raster = x.m_extra1 == 1;
    const bool rectangular = m_rectangular->isChecked();
    const bool general = m_generalPitch->isChecked();
    const auto set = [this](Row row, std::array<bool, 3> enabled) {
        for (std::size_t k = 0; k < 3; ++k)
            m_edits[static_cast<std::size_t>(row)][k]->setEnabled(enabled[k]);
    };
    // An axis-aligned box: length along X, width along Y, height along Z.
    set(Length, { !raster, !raster && !rectangular, !raster && !rectangular });
    set(Width, { !raster && !rectangular, !raster, !raster && !rectangular });
    set(Height, { !raster && !rectangular, !raster && !rectangular, !raster });
    // Without a general pitch the first runs along X and the second along Y.
    set(Pitch1, { true, general, general });
    set(Pitch2, { general, true, general });
    m_reflectance->setEnabled(!raster);
    m_transmittance->setEnabled(!raster);
    m_rectangular->setEnabled(!raster);
    m_byPitch->setEnabled(raster);
}

// Does nothing before OnInitDialog, or when there is no view. Otherwise it hands the working copy
// to the plan as the edited obstacle system, links the view to this dialog, and repaints.
void CObstacleDialog::ShowPreview()
{
    if (!m_initialised)
        return;
    if (CKzevView* view = kzev::theView()) {
        view->plan().setEditedObjects(nullptr, nullptr, &m_session.working());
        view->setEditLink(this);
        view->setSceneShown(true);
        view->RefreshView(0, 0);
    }
}

// Blocking the edits' signals keeps the position change from being handled again as typing.
// setText also clears each edit's modified flag, so onLengthEdited ignores these edits afterwards.
void CObstacleDialog::obstaclesMoved()
{
    // The position edits show where the mouse put the system; OK counts it as a change.
    m_session.markModified();
    const CVector& at = m_session.working().m_origin;
    for (int axis = 0; axis < 3; ++axis) {
        QLineEdit* edit = m_edits[Position][static_cast<std::size_t>(axis)];
        const QSignalBlocker quiet(edit);
        edit->setText(qs(m_session.lengthText(axis == 0 ? at.x : axis == 1 ? at.y : at.z)));
    }
}

void CObstacleDialog::showColour()
{
    const QColor colour = toQColor(m_session.working().m_colour);
    // The button's face is the colour; its caption stays readable on dark colours.
    const QString text = colour.lightness() < 128 ? QStringLiteral("white") : QStringLiteral("black");
    m_colour->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; padding: 4px 12px; }")
                                .arg(colour.name(), text));
}

// The isModified check skips focus changes that leave the text unchanged. The project is marked
// modified before the m_initialised check, so even an early edit counts as a change.
void CObstacleDialog::onLengthEdited(int row, int axis)
{
    // Taken when the user has finished typing, whole or not at all.
    QLineEdit* edit = m_edits[static_cast<std::size_t>(row)][static_cast<std::size_t>(axis)];
    if (!edit->isModified())
        return;
    edit->setModified(false);
    m_session.markModified();
    if (!m_initialised)
        return;
    const double stored = axisOf(vectorOf(row), axis);
    // A refused length is reported, then the stored value's text is put back, so the edit never
    // keeps a value the working copy does not hold.
    if (!m_session.lengthOf(edit->text().toStdString(), stored)) {
        refuse(edit);
        edit->setText(qs(m_session.lengthText(stored)));
        return;
    }
    takeLength(row, axis);
    ShowPreview();
}

// Works the same way as onLengthEdited, but for whole numbers from 0 to the 32-bit maximum. A
// refused text is replaced by the count held for that same edit.
void CObstacleDialog::onCountEdited(QLineEdit* count)
{
    if (!count->isModified())
        return;
    count->setModified(false);
    m_session.markModified();
    if (!m_initialised)
        return;
    if (!kzev::readTypedWhole(count->text().toStdString(), 0, std::numeric_limits<std::int32_t>::max())) {
        refuse(count);
        const CXSystem& x = m_session.working();
        count->setText(QString::number(count == m_count1 ? x.m_count1 : x.m_count2));
        return;
    }
    takeCounts();
    ShowPreview();
}

// The message is the string-table format filled with the text the user typed.
void CObstacleDialog::refuse(QLineEdit* edit)
{
    kzev::refuseField(*edit, kzev::formatC(kzev::loadString(kBadNumberId).c_str(), edit->text().toStdString().c_str()));
}

// A cancelled colour dialog returns an invalid colour, so nothing changes in that case. Only the
// viewport is repainted, because the colour does not move anything.
void CObstacleDialog::onColour()
{
    const QColor chosen = QColorDialog::getColor(toQColor(m_session.working().m_colour), this,
        QStringLiteral("Barva"), QColorDialog::DontUseNativeDialog);
    if (!chosen.isValid())
        return;
    m_session.setColour(toBgr(chosen));
    showColour();
    if (CKzevView* view = kzev::theView())
        view->viewport()->update();
}

// The controls are read first so that typed values are in the working copy before the picked
// points are combined with it. A PickPoint result of zero or less leaves everything unchanged.
void CObstacleDialog::OnPick(Row row)
{
    ReadControls();
    kzev::CadPicker& picker = m_picks.at(static_cast<std::size_t>(row))->picker();
    if (picker.PickPoint() <= 0)
        return;
    const auto vector = [](const kzev::CadPickedPoint& p) { return CVector { p.x, p.y, p.z }; };
    using Pick = kzev::ObstacleSession::CadPick;
    // The pick kinds follow the row order, so the position row picks the whole box from two
    // corners.
    constexpr Pick picks[kRows] = { Pick::Box, Pick::Length, Pick::Width, Pick::Height, Pick::Pitch1, Pick::Pitch2 };
    m_session.takeCadPoints(picks[row], vector(picker.m_ptFirst), vector(picker.m_ptSecond));
    WriteControls();
    ShowPreview();
}

// Stops at the first refused field, so only one message is shown, and its result becomes the
// method's answer. Disabled combos, as in raster mode, are not checked. Counts must lie within
// 0..kMaxObstacles here, which is tighter than while editing.
bool CObstacleDialog::outOfRange()
{
    // A figure out of range, typed or read from a file, is named before anything is written.
    const CXSystem& x = m_session.working();
    const struct {
        QComboBox* combo;
        double stored;
        const char* caption;
    } fractions[] = { { m_reflectance, x.m_reflectance, "Průměrná odraznost" },
        { m_transmittance, x.m_transmittance, "Průměrná propustnost" } };
    for (const auto& f : fractions) {
        if (f.combo->isEnabled()
            && !kzev::readShownNumber(f.combo->currentText().toStdString(), fractionText(f.stored), f.stored, kFraction))
            return kzev::refuseField(*f.combo, kzev::rangeMessage(f.caption, kFraction));
    }
    const std::pair<QLineEdit*, const char*> counts[] = { { m_count1, "Počet ve směru rozteče 1" },
        { m_count2, "Počet ve směru rozteče 2" } };
    for (const auto& [count, caption] : counts) {
        if (!kzev::readTypedWhole(count->text().toStdString(), 0, CXSystem::kMaxObstacles))
            return kzev::refuseField(*count, kzev::wholeRangeMessage(caption, 0, CXSystem::kMaxObstacles));
    }
    return false;
}

// Ranges are checked before the name or any control is taken. After ReadControls, countsAllowed
// may still refuse, leaving the dialog open with everything the user typed. Only then does the
// session's ok run, and finish is given the document's dialog position fields.
void CObstacleDialog::OnOK()
{
    if (outOfRange())
        return;
    m_session.working().m_name = m_name->text().toStdString();
    ReadControls();
    if (!m_session.countsAllowed()) {
        (void)kzev::services().messageBox->show(
            kzev::formatC("Soustava může mít nejvýše %lld překážek (i v každém směru) !",
                static_cast<long long>(CXSystem::kMaxObstacles)),
            kzev::MessageIcon::Warning, kzev::MessageButtons::Ok);
        return;
    }
    m_session.ok();
    finish(true, 0, m_doc.m_lxXDialog, m_doc.m_lyXDialog);
}

// The session's cancel runs before the dialog is finished, with the same position fields that OK
// passes.
void CObstacleDialog::OnCancel()
{
    m_session.cancel();
    finish(false, 0, m_doc.m_lxXDialog, m_doc.m_lyXDialog);
}

void CObstacleDialog::closeEvent(QCloseEvent* event)
{
    // Nothing was written: the room's results stand as they did, as with Storno.
    if (!finished())
        OnCancel();
    event->accept();
}
