/*
 * Builds the style page: switches for the plan's layers, the curve scale and glare mark size
 * boxes, the brightness and perspective sliders, four surface colours, the document's font and six
 * view direction buttons. Each control writes the shared working settings, or the document, as
 * soon as it changes and calls one of three redraws, which is why OnSetActive and OnKillActive are
 * empty. The switches are kept as pairs of box and member pointer in m_switches. The constructor
 * uses these pairs to set the initial states with signals blocked and to find boxes by field.
 * refusesToLeave checks the current text of the two scale boxes and names the first one out of
 * range.
 */
#include "dialogs/settings/CViewProperties.h"

#include "dialogs/FieldRefusal.h"
#include "dialogs/RangeMessage.h"
#include "dialogs/settings/ColourButton.h"
#include "model/CKzevDoc.h"
#include "platform/Services.h"
#include "platform/TextUtil.h"
#include "platform/TypedNumber.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Range of the intensity curve scale, used both while typing and on leaving the page.
constexpr kzev::NumberRange kCurveScaleRange { 0.0, 1.0e6 };
// Glare mark sizes are taken as whole numbers from 0 up to this.
constexpr long kMostGlareMarkSize = 10000;

// Three decimals, so 0.05 shows as "0.050". This text starts the box and is the shown text
// compared in refusesToLeave.
std::string curveScaleText(double scale) { return kzev::formatC("%1.3lf", scale); }

// Redraws: a rebuild of the scene, a repaint, or a turn to a new direction.
void refreshScene() { kzev::services().view->refreshView(0, 1); }
void repaintView() { kzev::services().view->refreshView(0, 0); }
void turnView() { kzev::services().view->refreshView(1, 1); }

// Ticks, page step and single step are all 10, so keys and track clicks move the slider by tens.
QSlider* makeSlider(QWidget* parent, int low, int high)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setRange(low, high);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(10);
    slider->setPageStep(10);
    slider->setSingleStep(10);
    return slider;
}

// viewCode is what a button writes into m_viewCode; caption and tip are its label and tooltip.
struct Direction {
    int viewCode;
    const char* caption;
    const char* tip;
};

// Top to bottom on the right edge, as the view menu's directions.
constexpr Direction kDirections[] = {
    { 113, "Strop", "Pohled na strop" },
    { 114, "Stěna 1", "Pohled ke stěně 1" },
    { 115, "Stěna 2", "Pohled ke stěně 2" },
    { 116, "Stěna 3", "Pohled ke stěně 3" },
    { 117, "Stěna 4", "Pohled ke stěně 4" },
    { 112, "Podlaha", "Pohled k podlaze" },
};

} // namespace

CViewProperties::CViewProperties(CKzevDoc& doc, CViewSettings& working, int ownerIsRoom, bool sceneShown,
    QWidget* parent)
    : QWidget(parent)
    , m_doc(doc)
    , m_working(working)
{
    setWindowTitle(QStringLiteral("Styl zobrazení"));

    auto* editing = new QGroupBox(QStringLiteral("Editační zobrazení"), this);
    auto* editingLayout = new QGridLayout(editing);
    // Places the n-th editing switch, counting from 0, at row n % 8 and column n / 8. The tenth
    // switch (n = 9) lands at row 1, column 1, and sixteen switches fill two columns of eight
    // above the scales at row 8.
    const auto add = [&](const QString& caption, std::int32_t CViewSettings::*field, bool rebuild) {
        addSwitch(editing, caption, field, rebuild, true);
        const int n = static_cast<int>(m_switches.size()) - 1;
        editingLayout->addWidget(m_switches.back().box, n % 8, n / 8);
    };
    // Only the first two switches pass rebuild = true, so they call refreshScene; the rest only
    // repaint.
    add(QStringLiteral("&3D zobrazení"), &CViewSettings::m_draw3D, true);
    add(QStringLiteral("&Vyplnění odrazných ploch"), &CViewSettings::m_fillSurfaces, true);
    add(QStringLiteral("&Popis odrazných ploch"), &CViewSettings::m_surfaceLabels, false);
    add(QStringLiteral("Popis ve výpočtových &bodech "), &CViewSettings::m_pointLabels, false);
    add(QStringLiteral("\"&Hory - doly\""), &CViewSettings::m_relief, false);
    add(QStringLiteral("&Izolinie"), &CViewSettings::m_isolines, false);
    add(QStringLiteral("&Značky oslnění"), &CViewSettings::m_glareMarks, false);
    add(QStringLiteral("&Místnost"), &CViewSettings::m_drawRoom, false);
    add(QStringLiteral("Výpočtové bod&y"), &CViewSettings::m_drawPoints, false);
    add(QStringLiteral("&Svítidla"), &CViewSettings::m_luminaires, false);
    add(QStringLiteral("&Popis soustavy svítidel"), &CViewSettings::m_lampSystemLabels, false);
    add(QStringLiteral("&Osy svítidel"), &CViewSettings::m_luminaireAxes, false);
    add(QStringLiteral("S&ouřadnice svítidel"), &CViewSettings::m_luminaireCoordinates, false);
    add(QStringLiteral("C&harakteristika svítidel"), &CViewSettings::m_luminaireCharacteristics, false);
    add(QStringLiteral("&Typ svítidel"), &CViewSettings::m_luminaireType, false);
    add(QStringLiteral("Překáž&ky"), &CViewSettings::m_drawObstacles, false);

    m_curveScaleBox = new QComboBox(editing);
    // The box is editable with NoInsert, so a typed text is read as a number but never added to
    // the list.
    m_curveScaleBox->setEditable(true);
    m_curveScaleBox->setInsertPolicy(QComboBox::NoInsert);
    m_curveScaleBox->addItems({ "0.001", "0.002", "0.005", "0.01", "0.02", "0.05", "0.1", "0.2", "0.5", "1.0" });
    // The box starts from the working settings even when that value is not a list entry. The
    // signals are connected only later, so this does not write back.
    m_curveScaleBox->setEditText(QString::fromStdString(curveScaleText(m_working.m_intensityCurveScale)));
    m_glareSizeBox = new QComboBox(editing);
    m_glareSizeBox->setEditable(true);
    m_glareSizeBox->setInsertPolicy(QComboBox::NoInsert);
    m_glareSizeBox->addItems({ "1", "2", "3", "4", "5", "6", "7", "8" });
    m_glareSizeBox->setEditText(QString::fromStdString(kzev::formatC("%d", m_working.m_glareMarkSize)));
    auto* scales = new QGridLayout;
    scales->addWidget(new QLabel(QStringLiteral("Měřítko charakteristiky"), editing), 0, 0);
    scales->addWidget(m_curveScaleBox, 0, 1);
    scales->addWidget(new QLabel(QStringLiteral("Velikost značek oslnění"), editing), 1, 0);
    scales->addWidget(m_glareSizeBox, 1, 1);
    editingLayout->addLayout(scales, 8, 0, 1, 2);

    auto* visual = new QGroupBox(QStringLiteral("Vizualizace a tisk"), this);
    auto* visualLayout = new QGridLayout(visual);
    // These three switches are not editing switches, so they stay enabled when no scene is shown.
    addSwitch(visual, QStringLiteral("Vizualizace"), &CViewSettings::m_displaySwitch, true, false);
    visualLayout->addWidget(m_switches.back().box, 0, 0, 1, 2);
    addSwitch(visual, QStringLiteral("Tisknout"), &CViewSettings::m_print, true, false);
    visualLayout->addWidget(m_switches.back().box, 1, 0, 1, 2);
    addSwitch(visual, QStringLiteral("Zobrazit všechna m. ú."), &CViewSettings::m_allAreas, true, false);
    QCheckBox* allAreas = m_switches.back().box;
    visualLayout->addWidget(allAreas, 2, 0, 1, 2);
    m_brightnessSlider = makeSlider(visual, 0, 100);
    // Brightness is stored from 0 to 1 and shown in hundredths, so 0.456 becomes 46. The value is
    // set before valueChanged is connected, so it causes no write or redraw.
    m_brightnessSlider->setValue(static_cast<int>(std::lround(m_working.m_brightness * 100.0)));
    m_perspectiveSlider = makeSlider(visual, -100, 100);
    m_perspectiveSlider->setValue(static_cast<int>(m_working.m_perspective));
    visualLayout->addWidget(new QLabel(QStringLiteral("Jas"), visual), 3, 0);
    visualLayout->addWidget(m_brightnessSlider, 3, 1);
    visualLayout->addWidget(new QLabel(QStringLiteral("Perspektiva"), visual), 4, 0);
    visualLayout->addWidget(m_perspectiveSlider, 4, 1);

    auto* colours = new QGroupBox(QStringLiteral("Barvy a písmo"), this);
    auto* colourLayout = new QGridLayout(colours);
    const std::array<QString, 4> colourCaptions { QStringLiteral("Barva stropu"), QStringLiteral("Barva stěn"),
        QStringLiteral("Barva podlahy"), QStringLiteral("Barva překážek") };
    for (std::size_t i = 0; i < m_colours.size(); ++i) {
        m_colours[i] = new QPushButton(colourCaptions[i], colours);
        // Lays the four buttons out two by two: i / 2 is the row and i % 2 the column. Index i is
        // also the m_colors slot and, cast, the SurfaceColour that OnColour casts back.
        colourLayout->addWidget(m_colours[i], static_cast<int>(i / 2), static_cast<int>(i % 2));
        kzev::setColourFace(m_colours[i], m_working.m_colors[i]);
        const auto which = static_cast<kzev::SurfaceColour>(i);
        connect(m_colours[i], &QPushButton::clicked, this, [this, which] { OnColour(which); });
    }
    m_fontText = new QLineEdit(colours);
    m_fontText->setReadOnly(true);
    auto* fontButton = new QPushButton(QStringLiteral("Styl písma"), colours);
    colourLayout->addWidget(m_fontText, 2, 0);
    colourLayout->addWidget(fontButton, 2, 1);
    connect(fontButton, &QPushButton::clicked, this, [this] { OnFont(); });

    auto* directions = new QVBoxLayout;
    // The code is kept as the property "viewCode", so directionButton can find the button later.
    for (const Direction& d : kDirections) {
        auto* button = new QPushButton(QString::fromUtf8(d.caption), this);
        button->setToolTip(QString::fromUtf8(d.tip));
        button->setProperty("viewCode", d.viewCode);
        const int code = d.viewCode;
        connect(button, &QPushButton::clicked, this, [this, code] {
            m_working.m_viewCode = code;
            turnView();
        });
        directions->addWidget(button);
        m_directions.push_back(button);
    }
    directions->addStretch(1);

    auto* right = new QVBoxLayout;
    right->addWidget(visual);
    right->addWidget(colours);
    right->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(editing, 1);
    layout->addLayout(right);
    layout->addLayout(directions);

    // Every change counts, not only the end of a drag: a click on the track and the keys move the slider too.
    connect(m_brightnessSlider, &QSlider::valueChanged, this, [this](int value) {
        m_working.m_brightness = value * 0.01;
        refreshScene();
    });
    connect(m_perspectiveSlider, &QSlider::valueChanged, this, [this](int value) {
        m_working.m_perspective = value;
        refreshScene();
    });
    // Both a choice from the list and each typed change are taken, and both go through the same
    // handler.
    connect(m_curveScaleBox, &QComboBox::textActivated, this, [this](const QString& t) { OnCurveScale(t); });
    connect(m_curveScaleBox, &QComboBox::editTextChanged, this, [this](const QString& t) { OnCurveScale(t); });
    connect(m_glareSizeBox, &QComboBox::textActivated, this, [this](const QString& t) { OnGlareSize(t); });
    connect(m_glareSizeBox, &QComboBox::editTextChanged, this, [this](const QString& t) { OnGlareSize(t); });

    showFont();
    for (const Switch& s : m_switches) {
        // toggled fires on setChecked as well, so without the blocker each box would write its own
        // value back and redraw during construction.
        const QSignalBlocker quiet(s.box);
        s.box->setChecked(m_working.*s.field == 1);
    }
    // The five area switches are cleared and greyed with signals blocked, and "all areas" is
    // enabled only when ownerIsRoom is exactly 1.
    if (ownerIsRoom == 1) {
        // These belong to the visual-task areas: shown cleared for the room, its settings keep them.
        for (const auto field : { &CViewSettings::m_pointLabels, &CViewSettings::m_relief, &CViewSettings::m_isolines,
                 &CViewSettings::m_drawPoints, &CViewSettings::m_glareMarks }) {
            QCheckBox* box = switchBox(field);
            const QSignalBlocker quiet(box);
            box->setChecked(false);
            box->setEnabled(false);
        }
        allAreas->setEnabled(true);
    } else {
        allAreas->setEnabled(false);
    }
    // Without a shown scene, only the editing switches, the sliders and the directions are greyed.
    // The visualisation switches, scale boxes, colours and font stay usable.
    if (!sceneShown) {
        for (QCheckBox* box : m_editing)
            box->setEnabled(false);
        m_brightnessSlider->setEnabled(false);
        m_perspectiveSlider->setEnabled(false);
        for (QPushButton* button : m_directions)
            button->setEnabled(false);
    }
}

// Records the box with its field and redraw kind. Boxes made for the editing group are also listed
// in m_editing, so the constructor can grey them together.
void CViewProperties::addSwitch(
    QWidget* parent, const QString& caption, std::int32_t CViewSettings::*field, bool rebuild, bool editing)
{
    auto* box = new QCheckBox(caption, parent);
    m_switches.push_back({ box, field, rebuild });
    if (editing)
        m_editing.push_back(box);
    connect(box, &QCheckBox::toggled, this, [this, field, rebuild](bool on) {
        m_working.*field = on ? 1 : 0;
        if (rebuild)
            refreshScene();
        else
            repaintView();
    });
}

// Linear search that returns the first box bound to the field.
QCheckBox* CViewProperties::switchBox(std::int32_t CViewSettings::*field) const
{
    for (const Switch& s : m_switches) {
        if (s.field == field)
            return s.box;
    }
    return nullptr;
}

// Finds a direction button by the code stored in its property; null when no button carries it.
QPushButton* CViewProperties::directionButton(int viewCode) const
{
    for (QPushButton* button : m_directions) {
        if (button->property("viewCode").toInt() == viewCode)
            return button;
    }
    return nullptr;
}

void CViewProperties::OnCurveScale(const QString& text)
{
    // typedNumberOr is given the current scale as its fallback and kCurveScaleRange as the range.
    // The view is repainted on every keystroke.
    m_working.m_intensityCurveScale = kzev::typedNumberOr(text.toStdString(), m_working.m_intensityCurveScale, kCurveScaleRange);
    repaintView();
}

void CViewProperties::OnGlareSize(const QString& text)
{
    // A text that readTypedWhole cannot take in 0 to kMostGlareMarkSize leaves the stored size as
    // it was.
    m_working.m_glareMarkSize = static_cast<std::int32_t>(
        kzev::readTypedWhole(text.toStdString(), 0, kMostGlareMarkSize).value_or(m_working.m_glareMarkSize));
    repaintView();
}

// The curve scale is checked first, and the glare size only when the curve scale passes, so at
// most one field is named.
bool CViewProperties::refusesToLeave()
{
    // The two scales are taken as they are typed; a text out of range, or a figure read from a file that the
    // field still shows, is named here rather than quietly left as it was.
    const std::string scale = m_curveScaleBox->currentText().toStdString();
    const double stored = m_working.m_intensityCurveScale;
    QComboBox* refused = nullptr;
    std::string message;
    if (!kzev::readShownNumber(scale, curveScaleText(stored), stored, kCurveScaleRange)) {
        refused = m_curveScaleBox;
        message = kzev::rangeMessage("Měřítko charakteristiky", kCurveScaleRange);
    } else if (!kzev::readTypedWhole(m_glareSizeBox->currentText().toStdString(), 0, kMostGlareMarkSize)) {
        refused = m_glareSizeBox;
        message = kzev::wholeRangeMessage("Velikost značek oslnění", 0, kMostGlareMarkSize);
    }
    return refused && kzev::refuseField(*refused, message);
}

void CViewProperties::showFont()
{
    // The size in points of the font's height on a screen of 96 dots per inch.
    const int height = m_doc.m_logFont.height;
    // A negative height is converted from 96 dots per inch to points: -16 gives lround(16 × 72 /
    // 96) = 12. A zero or positive height falls back to m_fontHeight.
    const long points = height < 0 ? std::lround(-height * 72.0 / 96.0) : m_doc.m_fontHeight;
    m_fontText->setText(QString::fromStdString(kzev::formatC("%s, %ld", m_doc.m_baseFont.c_str(), points)));
}

void CViewProperties::OnFont()
{
    // The dialog starts at m_fontHeight, or at 9 points when that is not positive.
    QFont current(QString::fromStdString(m_doc.m_baseFont), m_doc.m_fontHeight > 0 ? m_doc.m_fontHeight : 9);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, current, this, QStringLiteral("Styl písma"));
    if (!ok)
        return;
    // A chosen font without a point size, such as one sized in pixels, keeps the document's
    // height.
    const int points = chosen.pointSize() > 0 ? chosen.pointSize() : m_doc.m_fontHeight;
    m_doc.m_baseFont = chosen.family().toStdString();
    m_doc.m_fontHeight = points;
    // pointFont receives the points times ten: 12 points passes 120.
    m_doc.m_logFont = kzev::LogFont::pointFont(points * 10, m_doc.m_baseFont);
    showFont();
    refreshScene();
}

// The colour goes into the working settings and the button. It is pushed into the selected room
// only when the view has a valid room selected, and the scene is rebuilt in every accepted case.
void CViewProperties::OnColour(kzev::SurfaceColour which)
{
    const auto slot = static_cast<std::size_t>(which);
    const QColor chosen = QColorDialog::getColor(kzev::toQColor(m_working.m_colors[slot]), this,
        m_colours[slot]->text());
    if (!chosen.isValid())
        return;
    const std::uint32_t colour = kzev::toColorRef(chosen);
    m_working.m_colors[slot] = colour;
    kzev::setColourFace(m_colours[slot], colour);
    const std::optional<int> room = kzev::services().view->selectedRoom();
    if (room && *room >= 0 && static_cast<std::size_t>(*room) < m_doc.m_rooms.size())
        kzev::pushSurfaceColour(m_doc.m_rooms[static_cast<std::size_t>(*room)], which, colour);
    refreshScene();
}
