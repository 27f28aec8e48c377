/*
 * Edits one area's visual task (its point grid, orientation, quantity, viewing directions and
 * reflectance) in a modeless dialog over a VisualTaskSession that holds a working copy of the
 * area. Most actions run one loop: ReadControls moves field text into the working copy, a session
 * call changes it, WriteControls shows the result back, and RefreshPreview hands the working copy
 * to the view to draw. ReadControls records the first field it could not take in m_refused;
 * onFieldFinished and OnOK then call refuseTyped, which warns, rewrites the fields from the
 * working copy and refocuses that field. OnOK asks the session to check the area and finishes only
 * when it passes; closing unfinished cancels.
 */
#include "dialogs/areas/CVisualTaskDialog.h"
#include "dialogs/OkCancelRow.h"

#include "dialogs/CCadPickButton.h"
#include "dialogs/areas/CValueTableDialog.h"
#include "model/CKzevDoc.h"
#include "platform/Services.h"
#include "platform/StringTable.h"
#include "platform/TextUtil.h"
#include "platform/TypedNumber.h"
#include "view/CKzevView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

constexpr int kBadNumber = 65341; // "„%s“ není platné číslo ..."

QLineEdit* numberEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setMinimumWidth(70);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// k is 0 for x, 1 for y and any other value for z, so the loops over k from 0 to 2 reach all three
// components.
double& axis(CVector& v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; }

} // namespace

// The session is built from the document and the room and area indexes before any control exists;
// the controls get their values only in OnInitDialog.
CVisualTaskDialog::CVisualTaskDialog(CKzevDoc& doc, int room, int area, QWidget* parent)
    : ModelessObjectDialog(parent)
    , m_doc(doc)
    , m_session(doc, room, area)
{
    setWindowTitle(qs(kzev::loadString(61454)));
    buildControls();
}

// The fields first show the working copy's new origin; then the room's work systems, this area's
// index and that origin go to moveBoundAreas. A room index outside the document's rooms skips the
// move.
void CVisualTaskDialog::areaMoved()
{
    WriteControls();
    const int room = m_session.roomIndex();
    if (room >= 0 && static_cast<std::size_t>(room) < m_doc.m_rooms.size())
        kzev::moveBoundAreas(m_doc.m_rooms[static_cast<std::size_t>(room)].m_workSystems, m_session.areaIndex(),
            m_session.working().m_origin);
}

// Without an open view nothing is redrawn.
void CVisualTaskDialog::areaPointsSwitched()
{
    if (CKzevView* view = kzev::theView())
        view->RefreshView(0, 0);
}

void CVisualTaskDialog::changeEnded()
{
    m_doc.SetModifiedFlag(true);
}

// Creates every widget and connection once; no values are loaded here, so the edits stay empty
// until OnInitDialog calls WriteControls.
void CVisualTaskDialog::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("name"));
    m_quantity = new QComboBox(this);
    m_quantity->setObjectName(QStringLiteral("quantity"));
    m_mode = new QComboBox(this);
    m_mode->setObjectName(QStringLiteral("mode"));
    top->addWidget(new QLabel(QStringLiteral("Název:"), this), 0, 0);
    top->addWidget(m_name, 0, 1, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("Veličina:"), this), 1, 0);
    top->addWidget(m_quantity, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("Režim:"), this), 1, 2);
    top->addWidget(m_mode, 1, 3);
    layout->addLayout(top);

    auto* plane = new QGroupBox(QStringLiteral("Soustava bodů"), this);
    auto* planeRow = new QHBoxLayout(plane);
    m_orientation = new QButtonGroup(this);
    const char* planes[] = { "Horizontální", "Vertikální YZ", "Vertikální XZ", "Obecná" };
    // The button ids 0 to 3 are cast to AreaOrientation and back elsewhere, so the order of planes
    // must follow that enumeration.
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(planes[i]), plane);
        m_orientation->addButton(radio, i);
        planeRow->addWidget(radio);
    }
    layout->addWidget(plane);

    auto* grid = new QGroupBox(QStringLiteral("Síť bodů"), this);
    auto* g = new QGridLayout(grid);
    const char* heads[] = { "X", "Y", "Z" };
    for (int k = 0; k < 3; ++k)
        g->addWidget(new QLabel(QString::fromUtf8(heads[k]), grid), 0, k + 1, Qt::AlignCenter);
    g->addWidget(new QLabel(QStringLiteral("Počet"), grid), 0, 4, Qt::AlignCenter);
    // Lays out one labelled row: three axis edits in columns 1 to 3 and, when count is given, a
    // count edit in column 4. The edits are written into the member arrays, so these rows must run
    // before the object names below are set.
    const auto row = [&](int r, const char* label, std::array<QLineEdit*, 3>& edits, QLineEdit** count) {
        g->addWidget(new QLabel(QString::fromUtf8(label), grid), r, 0);
        for (int k = 0; k < 3; ++k) {
            edits[static_cast<std::size_t>(k)] = numberEdit(grid);
            g->addWidget(edits[static_cast<std::size_t>(k)], r, k + 1);
        }
        if (count) {
            *count = numberEdit(grid);
            g->addWidget(*count, r, 4);
        }
    };
    row(1, "Souřadnice:", m_origin, nullptr);
    row(2, "Rozteč 1:", m_step1, &m_count1);
    row(3, "Rozteč 2:", m_step2, &m_count2);
    row(4, "Kamera:", m_camera, nullptr);
    // The pick button takes column 4 of the origin row, which has no count edit, and starts
    // hidden.
    m_pick = new CCadPickButton(grid);
    m_pick->setObjectName(QStringLiteral("cadPick"));
    m_pick->setToolTip(QStringLiteral("Určit síť bodů dvěma rohy ve výkresu CAD"));
    m_pick->hide();
    g->addWidget(m_pick, 1, 4, Qt::AlignLeft);
    for (std::size_t k = 0; k < 3; ++k) {
        // 'X' + k gives X, Y and Z, so k = 1 names the edits originY, step1Y and step2Y.
        const QLatin1Char axisName(static_cast<char>('X' + k));
        m_origin[k]->setObjectName(QStringLiteral("origin%1").arg(axisName));
        m_step1[k]->setObjectName(QStringLiteral("step1%1").arg(axisName));
        m_step2[k]->setObjectName(QStringLiteral("step2%1").arg(axisName));
    }
    m_count1->setObjectName(QStringLiteral("count1"));
    m_count2->setObjectName(QStringLiteral("count2"));
    layout->addWidget(grid);

    auto* moves = new QHBoxLayout;
    m_byPitch = new QPushButton(QStringLiteral("Dle &rozteče"), this);
    m_byCount = new QPushButton(QStringLiteral("Dle &počtu"), this);
    auto* centre = new QPushButton(QStringLiteral("Ce&ntrovat"), this);
    auto* redraw = new QPushButton(QStringLiteral("&Překreslit"), this);
    m_fromWalls = new QCheckBox(QStringLiteral("&1 m od stěn"), this);
    for (QWidget* w : std::initializer_list<QWidget*> { m_byPitch, m_byCount, centre, redraw, m_fromWalls })
        moves->addWidget(w);
    // Each arrow carries the step (dx, dy) handed to the session's move: up is (0, 1), left (-1,
    // 0).
    const std::pair<Qt::ArrowType, std::pair<int, int>> arrows[] = { { Qt::UpArrow, { 0, 1 } },
        { Qt::LeftArrow, { -1, 0 } }, { Qt::RightArrow, { 1, 0 } }, { Qt::DownArrow, { 0, -1 } } };
    for (const auto& [arrow, step] : arrows) {
        auto* button = new QToolButton(this);
        button->setArrowType(arrow);
        button->setIconSize(QSize(16, 16));
        const auto [dx, dy] = step;
        // Init-captures copy dx and dy because structured bindings cannot be captured by name
        // before C++20. The fields are read first, so the move starts from what they show.
        connect(button, &QToolButton::clicked, this, [this, dx = dx, dy = dy] {
            ReadControls();
            m_session.move(dx, dy);
            WriteControls();
            RefreshPreview();
        });
        moves->addWidget(button);
    }
    layout->addLayout(moves);

    auto* lower = new QHBoxLayout;
    auto* view = new QGroupBox(QStringLiteral("Směr pohledu"), this);
    auto* v = new QGridLayout(view);
    const char* viewLabels[] = { "naklonění", "od", "počet", "krok" };
    const char* viewNames[] = { "tilt", "firstDirection", "directionCount", "directionStep" };
    for (int k = 0; k < 4; ++k) {
        v->addWidget(new QLabel(QString::fromUtf8(viewLabels[k]), view), 0, k);
        m_directions[static_cast<std::size_t>(k)] = numberEdit(view);
        m_directions[static_cast<std::size_t>(k)]->setObjectName(QString::fromLatin1(viewNames[k]));
        v->addWidget(m_directions[static_cast<std::size_t>(k)], 1, k);
    }
    lower->addWidget(view);
    auto* right = new QVBoxLayout;
    auto* rho = new QHBoxLayout;
    rho->addWidget(new QLabel(QStringLiteral("Průměrná odraznost:"), this));
    m_reflectance = new QComboBox(this);
    m_reflectance->setObjectName(QStringLiteral("reflectance"));
    m_reflectance->setEditable(true);
    // Offers fourteen reflectances from 0.10 in steps of 0.05, i = 13 giving 0.75; the box is
    // editable, so other values can be typed.
    for (int i = 0; i < 14; ++i)
        m_reflectance->addItem(qs(kzev::VisualTaskSession::reflectanceText(0.10 + 0.05 * i)));
    rho->addWidget(m_reflectance);
    right->addLayout(rho);
    m_reflected = new QCheckBox(QStringLiteral("Odražená složka"), this);
    m_hideOff = new QCheckBox(QStringLiteral("Neviditelnost vypnutých bodů"), this);
    right->addWidget(m_reflected);
    right->addWidget(m_hideOff);
    lower->addLayout(right);
    layout->addLayout(lower);

    // Editovat goes first in the OK and Cancel row.
    const kzev::OkCancelRow buttons = kzev::addOkCancelRow(*this, *layout);
    m_edit = new QPushButton(QStringLiteral("Editovat"), this);
    m_edit->setObjectName(QStringLiteral("edit"));
    buttons.row->insertWidget(0, m_edit);
    connect(buttons.ok, &QPushButton::clicked, this, &CVisualTaskDialog::OnOK);
    connect(buttons.cancel, &QPushButton::clicked, this, &CVisualTaskDialog::OnCancel);
    connect(m_edit, &QPushButton::clicked, this, &CVisualTaskDialog::onEditValues);
    connect(m_pick, &QPushButton::clicked, this, &CVisualTaskDialog::OnPickCorners);
    connect(redraw, &QPushButton::clicked, this, &CVisualTaskDialog::RefreshPreview);
    // The fields are rewritten only when the session's layout call returns true, but the preview
    // is redrawn either way.
    connect(m_byPitch, &QPushButton::clicked, this, [this] {
        ReadControls();
        if (m_session.layOutByPitch())
            WriteControls();
        RefreshPreview();
    });
    connect(m_byCount, &QPushButton::clicked, this, [this] {
        ReadControls();
        if (m_session.layOutByCount())
            WriteControls();
        RefreshPreview();
    });
    connect(centre, &QPushButton::clicked, this, [this] {
        ReadControls();
        m_session.centre();
        WriteControls();
        RefreshPreview();
    });
    // Only the session's flag changes; nothing is read or redrawn.
    connect(m_fromWalls, &QCheckBox::toggled, this, [this](bool on) { m_session.fromWalls = on; });
    connect(m_orientation, &QButtonGroup::idClicked, this, [this](int) {
        EnableByOrientation();
        RefreshPreview();
    });
    // ReadControls must come first: it copies the chosen quantity code into the working copy,
    // which EnableByQuantity then reads.
    connect(m_quantity, qOverload<int>(&QComboBox::activated), this, [this](int) {
        ReadControls();
        EnableByQuantity();
        RefreshPreview();
    });
    // The length and count edits are taken as editing finishes; the direction edits and the
    // reflectance box are read only by the next ReadControls.
    for (auto* edits : { &m_origin, &m_step1, &m_step2, &m_camera }) {
        for (QLineEdit* edit : *edits)
            connect(edit, &QLineEdit::editingFinished, this, [this, edit] { onFieldFinished(edit); });
    }
    for (QLineEdit* edit : { m_count1, m_count2 })
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { onFieldFinished(edit); });
    // Written straight into m_extra1 as 1 or 0, the same values OnInitDialog reads to set the box.
    connect(m_hideOff, &QCheckBox::toggled, this, [this](bool on) {
        m_session.working().m_extra1 = on ? 1 : 0;
        RefreshPreview();
    });
}

// Returns false, with nothing filled, when the session is not valid. The session is opened before
// the orientation and quantity are shown, and WriteControls runs before the two Enable calls, so
// the ReadControls inside EnableByOrientation reads back the area's own values.
bool CVisualTaskDialog::OnInitDialog()
{
    if (!m_session.valid())
        return false;
    CWorkSystem& area = m_session.working();
    m_name->setText(qs(area.m_name));
    m_reflected->setChecked(area.m_reflectedComponent == 1);
    m_hideOff->setChecked(area.m_extra1 == 1);

    m_session.open();
    if (QAbstractButton* radio = m_orientation->button(static_cast<int>(m_session.orientation())))
        radio->setChecked(true);
    for (const auto& [text, code] : kzev::quantityChoices())
        m_quantity->addItem(qs(text), code);
    // findData gives -1 for a code that is not among the choices, leaving nothing selected;
    // ReadControls then keeps the stored code.
    m_quantity->setCurrentIndex(m_quantity->findData(area.m_quantityCode));
    WriteControls();
    EnableByOrientation();
    EnableByQuantity();

    const CRoom& room = m_doc.m_rooms[static_cast<std::size_t>(m_session.roomIndex())];
    for (const CLampState& mode : room.m_modes)
        m_mode->addItem(qs(mode.m_name));
    m_mode->setCurrentIndex(area.m_modeIndex);
    // Choosing a mode only makes sense with at least two modes in the room.
    m_mode->setEnabled(room.m_modes.size() >= 2);
    (void)m_pick->attach(m_doc);
    // A stored position is used only when both coordinates are positive; finish receives the same
    // two document fields.
    if (m_doc.m_lxWorkDialog > 0 && m_doc.m_lyWorkDialog > 0)
        move(m_doc.m_lxWorkDialog, m_doc.m_lyWorkDialog);
    // Set only now: RefreshPreview and onFieldFinished do nothing until then, so filling the
    // fields above neither draws nor refuses anything.
    m_initialised = true;
    RefreshPreview();
    return true;
}

QString CVisualTaskDialog::lengthText(double metres) const { return qs(m_session.lengthText(metres)); }

void CVisualTaskDialog::WriteControls()
{
    const CWorkSystem& area = m_session.working();
    for (int k = 0; k < 3; ++k) {
        const auto i = static_cast<std::size_t>(k);
        // Copies are taken because axis needs a mutable CVector and the working area is const
        // here.
        CVector origin = area.m_origin, s1 = area.m_step1, s2 = area.m_step2, camera = area.m_cameraPosition;
        m_origin[i]->setText(lengthText(axis(origin, k)));
        m_step1[i]->setText(lengthText(axis(s1, k)));
        m_step2[i]->setText(lengthText(axis(s2, k)));
        m_camera[i]->setText(lengthText(axis(camera, k)));
    }
    m_count1->setText(QString::number(area.m_count1));
    m_count2->setText(QString::number(area.m_count2));
    m_directions[0]->setText(QString::number(area.m_tilt));
    m_directions[1]->setText(QString::number(area.m_firstDirection));
    m_directions[2]->setText(QString::number(area.m_directionCount));
    m_directions[3]->setText(QString::number(area.m_directionStep));
    m_reflectance->setEditText(qs(kzev::VisualTaskSession::reflectanceText(area.m_reflectance)));
}

void CVisualTaskDialog::ReadControls()
{
    // A text that reads no number keeps the stored value; OK names the first such field.
    m_refused = nullptr;
    // Only the first refused field is kept. Fields are read X first, each axis across origin, both
    // steps and camera, then the counts, reflectance and directions.
    const auto refused = [this](QWidget* field) {
        if (!m_refused)
            m_refused = field;
    };
    CWorkSystem& area = m_session.working();
    const auto take = [&](double& target, QLineEdit* edit) {
        // A disabled edit is not read, so its component keeps its stored value.
        if (edit->isEnabled() && !m_session.takeLength(target, edit->text().toStdString()))
            refused(edit);
    };
    for (int k = 0; k < 3; ++k) {
        const auto i = static_cast<std::size_t>(k);
        take(axis(area.m_origin, k), m_origin[i]);
        take(axis(area.m_step1, k), m_step1[i]);
        take(axis(area.m_step2, k), m_step2[i]);
        take(axis(area.m_cameraPosition, k), m_camera[i]);
    }
    const std::string count1 = m_count1->text().toStdString();
    // The counts are taken as a pair. When the pair fails, the first count is checked alone: if it
    // reads as a whole number from 0 up to the largest int32, the second is blamed; "12" with "x"
    // blames count2.
    if (!m_session.takeCounts(count1, m_count2->text().toStdString()))
        refused(kzev::readTypedWhole(count1, 0, std::numeric_limits<std::int32_t>::max()) ? m_count2 : m_count1);
    if (!m_session.takeReflectance(m_reflectance->currentText().toStdString()))
        refused(m_reflectance);
    // Parallel to m_directions: tilt, first direction, direction count, direction step.
    std::int32_t* const directions[] = { &area.m_tilt, &area.m_firstDirection, &area.m_directionCount,
        &area.m_directionStep };
    for (std::size_t k = 0; k < m_directions.size(); ++k) {
        if (m_directions[k]->isEnabled()
            && !kzev::VisualTaskSession::takeWhole(*directions[k], m_directions[k]->text().toStdString()))
            refused(m_directions[k]);
    }
    // checkedId is -1 when no button is checked, and the view code then stays.
    const int orientation = m_orientation->checkedId();
    if (orientation >= 0)
        area.m_viewCode = kzev::viewCodeOf(static_cast<kzev::AreaOrientation>(orientation));
    if (m_quantity->currentIndex() >= 0)
        area.m_quantityCode = m_quantity->currentData().toInt();
}

// Tells the session the checked orientation, treating none as 0, then chooses which step
// components stay editable. Horizontal, for example, keeps step 1 along X and step 2 along Y;
// every disabled component shows "0". General keeps all six editable but turns off layout by pitch
// and by count.
void CVisualTaskDialog::EnableByOrientation()
{
    const int id = m_orientation->checkedId();
    const auto orientation = static_cast<kzev::AreaOrientation>(id < 0 ? 0 : id);
    m_session.setOrientation(orientation);
    // Which step components stay editable: the first step's and the second step's axis.
    std::array<bool, 3> first { true, true, true };
    std::array<bool, 3> second { true, true, true };
    switch (orientation) {
    case kzev::AreaOrientation::Horizontal: first = { true, false, false }; second = { false, true, false }; break;
    case kzev::AreaOrientation::VerticalYZ: first = { false, true, false }; second = { false, false, true }; break;
    case kzev::AreaOrientation::VerticalXZ: first = { true, false, false }; second = { false, false, true }; break;
    case kzev::AreaOrientation::General: break;
    }
    for (std::size_t k = 0; k < 3; ++k) {
        m_step1[k]->setEnabled(first[k]);
        m_step2[k]->setEnabled(second[k]);
        if (!first[k])
            m_step1[k]->setText(QStringLiteral("0"));
        if (!second[k])
            m_step2[k]->setText(QStringLiteral("0"));
    }
    const bool general = orientation == kzev::AreaOrientation::General;
    m_byPitch->setEnabled(!general);
    m_byCount->setEnabled(!general);
    // The working copy takes the fields as they now stand; a refusal stays in m_refused and is not
    // said here.
    ReadControls();
}

// Reads the quantity code from the working copy, so callers must have read the controls first. A
// quantity with a fixed reflected component ticks the box and locks it.
void CVisualTaskDialog::EnableByQuantity()
{
    m_session.setQuantity(m_session.working().m_quantityCode);
    const kzev::QuantityControls controls = kzev::controlsFor(m_session.working().m_quantityCode);
    for (QLineEdit* edit : m_directions)
        edit->setEnabled(controls.directions);
    for (QLineEdit* edit : m_camera)
        edit->setEnabled(controls.camera);
    if (controls.reflectedFixed)
        m_reflected->setChecked(true);
    m_reflected->setEnabled(!controls.reflectedFixed);
    m_edit->setEnabled(controls.values);
}

// Does nothing before OnInitDialog ends. The working copy goes to the plan as the second of three
// edited objects, and the view is linked back to this dialog.
void CVisualTaskDialog::RefreshPreview()
{
    if (!m_initialised)
        return;
    if (CKzevView* view = kzev::theView()) {
        view->plan().setEditedObjects(nullptr, &m_session.working(), nullptr);
        view->setEditLink(this);
        view->setSceneShown(true);
        view->RefreshView(0, 1);
    }
}

// isModified stays false when editing ends without typing, so focus merely passing through a field
// does nothing. The flag is cleared before reading, so the same text is not taken twice.
void CVisualTaskDialog::onFieldFinished(QLineEdit* edit)
{
    // Taken when the user has finished typing, whole or not at all.
    if (!m_initialised || !edit->isModified())
        return;
    edit->setModified(false);
    ReadControls();
    if (m_refused) {
        refuseTyped();
        return;
    }
    RefreshPreview();
}

// The refused field is a line edit or the reflectance box, and the warning quotes its text. The
// refused value never reached the working copy, so WriteControls shows the previous value again
// before the focus returns to the field.
void CVisualTaskDialog::refuseTyped()
{
    // Nothing that is no number reaches the area: the field shows its value again.
    QWidget* field = m_refused;
    const auto* edit = qobject_cast<QLineEdit*>(field);
    const QString typed = edit ? edit->text() : m_reflectance->currentText();
    (void)kzev::services().messageBox->show(
        kzev::formatC(kzev::loadString(kBadNumber).c_str(), typed.toStdString().c_str()),
        kzev::MessageIcon::Warning, kzev::MessageButtons::Ok);
    WriteControls();
    field->setFocus(Qt::OtherFocusReason);
}

// When the point count does not match count1 times count2 (4 by 5 needs 20) and the counts are
// allowed, the points are rebuilt before the table opens. The table edits the working copy
// modally; only a store, which answers Accepted, redraws.
void CVisualTaskDialog::onEditValues()
{
    ReadControls();
    CWorkSystem& area = m_session.working();
    if (area.m_points.size() != static_cast<std::size_t>(area.m_count1) * static_cast<std::size_t>(area.m_count2)
        && kzev::countsAllowed(area))
        kzev::rebuildPoints(area);
    CValueTableDialog table(area, this);
    if (table.exec() == QDialog::Accepted)
        RefreshPreview();
}

// A PickPoint result of 0 or less means no corners were picked. The two points' x and y go to the
// session as corners, and the fields are rewritten only when it accepts them.
void CVisualTaskDialog::OnPickCorners()
{
    ReadControls();
    kzev::CadPicker& picker = m_pick->picker();
    if (picker.PickPoint() <= 0)
        return;
    const kzev::CadPickedPoint& a = picker.m_ptFirst;
    const kzev::CadPickedPoint& b = picker.m_ptSecond;
    if (!m_session.layOutByCadCorners({ a.x, a.y, b.x, b.y }))
        return;
    WriteControls();
    RefreshPreview();
}

// The name and the reflected box enter the working copy before the fields are read, and they stay
// there even when a refusal keeps the dialog open.
void CVisualTaskDialog::OnOK()
{
    CWorkSystem& area = m_session.working();
    area.m_name = m_name->text().toStdString();
    area.m_reflectedComponent = m_reflected->isChecked() ? 1 : 0;
    ReadControls();
    if (m_refused) {
        // The dialog stays.
        refuseTyped();
        return;
    }
    if (m_mode->currentIndex() >= 0)
        area.m_modeIndex = m_mode->currentIndex();
    // The session gets a callback that asks a yes-or-no question and answers true only on Yes.
    // DaylightDeclined returns quietly, and each other failure warns with its limit; the dialog
    // stays open in every case.
    const auto result = m_session.ok([] {
        return kzev::services().messageBox->show(kzev::loadString(62019), kzev::MessageIcon::Information,
                   kzev::MessageButtons::YesNo)
            == kzev::MessageAnswer::Yes;
    });
    if (result == kzev::VisualTaskSession::OkResult::DaylightDeclined)
        return;
    if (result == kzev::VisualTaskSession::OkResult::CountTooLarge) {
        (void)kzev::services().messageBox->show(
            kzev::formatC(kzev::loadString(62010).c_str(), kzev::kMaxAreaPointsPerRow), kzev::MessageIcon::Warning,
            kzev::MessageButtons::Ok);
        return;
    }
    if (result == kzev::VisualTaskSession::OkResult::DirectionsOutOfRange) {
        (void)kzev::services().messageBox->show(
            kzev::formatC(kzev::loadString(62016).c_str(), kzev::kMaxViewingDirections), kzev::MessageIcon::Warning,
            kzev::MessageButtons::Ok);
        return;
    }
    // Every check has passed, so the dialog finishes as accepted.
    finish(true, 1, m_doc.m_lxWorkDialog, m_doc.m_lyWorkDialog);
}

// Finishes without accepting, with the same position fields as OK.
void CVisualTaskDialog::OnCancel() { finish(false, 1, m_doc.m_lxWorkDialog, m_doc.m_lyWorkDialog); }

void CVisualTaskDialog::closeEvent(QCloseEvent* event)
{
    // A dialog already finished by OK or Cancel is not cancelled again.
    if (!finished())
        OnCancel();
    event->accept();
}
