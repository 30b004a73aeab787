/*
 * Edits the control's colours and scales in place. Each handler writes one member of m_control and
 * calls applyStyle at once, and nothing here saves to the file. Every time the dialog is shown,
 * FormShow selects the first colour and reloads the scale widgets from the control. Colour rows
 * map to members through colourAt, whose order matches the list's rows. Colours cross between the
 * control's integers and QColor through the two converters.
 */
#include "editor/Tchange_style.h"

#include "desktop/DesktopServices.h"
#include "editor/EditorControl.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

namespace editor {

namespace {
// Windows RGB numbers keep red in the low byte.
QColor toQColor(int rgb) { return QColor(rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff); }
// The inverse of toQColor: QColor(255, 0, 0) becomes 0x0000ff.
int fromQColor(const QColor& colour) { return colour.red() | (colour.green() << 8) | (colour.blue() << 16); }

// A combo box filled with the given items.
QComboBox* list(const QStringList& items, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->addItems(items);
    return box;
}
} // namespace

Tchange_style::Tchange_style(EditorControl& control, QWidget* parent)
    : QDialog(parent)
    , m_control(control)
{
    setWindowTitle(QStringLiteral("Change Style"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("All the changes will go into effect immediately after you do it."), this));
    pages = new QTabWidget(this);
    layout->addWidget(pages);

    auto* scales = new QWidget(pages);
    auto* scalesLayout = new QVBoxLayout(scales);
    auto* horizontal = new QGroupBox(QStringLiteral("Horizontal scale"), scales);
    auto* hForm = new QFormLayout(horizontal);
    chHSEnable = new QCheckBox(QStringLiteral("Visible"), horizontal);
    chHSGrid = new QCheckBox(QStringLiteral("Grid"), horizontal);
    cmbHSType = list({QStringLiteral("Samples"), QStringLiteral("Millisecond")}, horizontal);
    hForm->addRow(chHSEnable);
    hForm->addRow(chHSGrid);
    hForm->addRow(QStringLiteral("Scale Type"), cmbHSType);
    auto* vertical = new QGroupBox(QStringLiteral("Vrtical scale"), scales);
    auto* vForm = new QFormLayout(vertical);
    chVSEnable = new QCheckBox(QStringLiteral("Visible"), vertical);
    chVSGrid = new QCheckBox(QStringLiteral("Grid"), vertical);
    cmbVSType = list({QStringLiteral("Samples"), QStringLiteral("Normal Value"), QStringLiteral("dB Value")}, vertical);
    cmbVSOrien = list({QStringLiteral("Right"), QStringLiteral("Left")}, vertical);
    vForm->addRow(chVSEnable);
    vForm->addRow(chVSGrid);
    vForm->addRow(QStringLiteral("Scale Type"), cmbVSType);
    vForm->addRow(QStringLiteral("Scale Orientation"), cmbVSOrien);
    auto* groups = new QHBoxLayout;
    groups->addWidget(horizontal);
    groups->addWidget(vertical);
    scalesLayout->addLayout(groups);
    Button3 = new QPushButton(QStringLiteral("Default"), scales);
    scalesLayout->addWidget(Button3, 0, Qt::AlignRight);
    pages->addTab(scales, QStringLiteral(" Scales "));

    auto* colours = new QWidget(pages);
    auto* coloursLayout = new QHBoxLayout(colours);
    lstColors = new QListWidget(colours);
    // Row order must match colourAt's array, since the current row picks the member to show and
    // change.
    lstColors->addItems({QStringLiteral("Digital Waveform"), QStringLiteral("Background"),
                         QStringLiteral("Selected  Digital Waveform"), QStringLiteral("Selected Background"),
                         QStringLiteral("Grid"), QStringLiteral("Cursor"), QStringLiteral("Play Cursor"),
                         QStringLiteral("Boundary"), QStringLiteral("Scale")});
    coloursLayout->addWidget(lstColors, 1);
    auto* colourSide = new QVBoxLayout;
    shpColor = new QFrame(colours);
    shpColor->setFrameShape(QFrame::Box);
    shpColor->setMinimumSize(80, 60);
    shpColor->setAutoFillBackground(true);
    btnChangeColor = new QPushButton(QStringLiteral("Change Color"), colours);
    Button1 = new QPushButton(QStringLiteral("Default"), colours);
    colourSide->addWidget(shpColor);
    colourSide->addWidget(btnChangeColor);
    colourSide->addWidget(Button1);
    colourSide->addStretch();
    coloursLayout->addLayout(colourSide);
    pages->addTab(colours, QStringLiteral(" Colors "));

    Button2 = new QPushButton(QStringLiteral("Close"), this);
    layout->addWidget(Button2, 0, Qt::AlignRight);

    // itemClicked fires on a mouse click, so moving the row with the keys does not update the
    // sample.
    connect(lstColors, &QListWidget::itemClicked, this, &Tchange_style::lstColorsClick);
    connect(btnChangeColor, &QPushButton::clicked, this, &Tchange_style::btnChangeColorClick);
    connect(Button1, &QPushButton::clicked, this, &Tchange_style::Button1Click);
    connect(Button3, &QPushButton::clicked, this, &Tchange_style::Button3Click);
    connect(chHSEnable, &QCheckBox::clicked, this, &Tchange_style::chHSEnableClick);
    connect(chHSGrid, &QCheckBox::clicked, this, &Tchange_style::chHSGridClick);
    // activated fires only on a user's choice, not on setCurrentIndex, so loadScales can set these
    // lists without their handlers running.
    connect(cmbHSType, &QComboBox::activated, this, &Tchange_style::cmbHSTypeClick);
    connect(chVSEnable, &QCheckBox::clicked, this, &Tchange_style::chVSEnableClick);
    connect(chVSGrid, &QCheckBox::clicked, this, &Tchange_style::chVSGridClick);
    connect(cmbVSType, &QComboBox::activated, this, &Tchange_style::cmbVSTypeClick);
    connect(cmbVSOrien, &QComboBox::activated, this, &Tchange_style::cmbVSOrienClick);
    connect(Button2, &QPushButton::clicked, this, &Tchange_style::Button2Click);
}

// Runs after the base handling, so the widgets are refreshed on every show, not only the first.
void Tchange_style::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

int& Tchange_style::colourAt(int position)
{
    // Returns a reference into the control, so assigning through it changes the live colour.
    auto& c = m_control.Colors;
    int* members[] = {&c.DigitalWaveform, &c.Background, &c.SelectDigitalWaveform, &c.SelectBackground, &c.Grid,
                      &c.Cursor, &c.PlayCursor, &c.Boundary, &c.Scales};
    // Any position outside 0 to 8, such as -1 when no row is current, falls back to the first
    // member.
    return *members[position < 0 || position > 8 ? 0 : position];
}

void Tchange_style::paintSample(int colour)
{
    // m_sample keeps the shown value for the colour picker and for writing back.
    m_sample = colour;
    QPalette palette = shpColor->palette();
    // The frame fills its background from the Window role because autoFillBackground is on.
    palette.setColor(QPalette::Window, toQColor(colour));
    shpColor->setPalette(palette);
}

void Tchange_style::FormShow()
{
    lstColors->setCurrentRow(0);
    paintSample(colourAt(0));
    loadScales();
}

void Tchange_style::loadScales()
{
    // Setting a box writes the same value back through its handler, as a click would.
    chHSEnable->setChecked(m_control.ScaleX.Visible != 0);
    chHSEnableClick();
    chHSGrid->setChecked(m_control.ScaleX.Grid != 0);
    chHSGridClick();
    chVSEnable->setChecked(m_control.ScaleY.Visible != 0);
    chVSEnableClick();
    chVSGrid->setChecked(m_control.ScaleY.Grid != 0);
    chVSGridClick();
    // Types and orientation start at 1 while indices start at 0, so ScaleX.Type 2 selects
    // "Millisecond".
    cmbHSType->setCurrentIndex(m_control.ScaleX.Type - 1);
    cmbVSType->setCurrentIndex(m_control.ScaleY.Type - 1);
    cmbVSOrien->setCurrentIndex(m_control.ScaleY.Orientation - 1);
}

void Tchange_style::lstColorsClick() { paintSample(colourAt(lstColors->currentRow())); }

void Tchange_style::btnChangeColorClick()
{
    // The picker starts from the last colour chosen in this dialog, or else from the sample. When
    // it gives nothing, nothing changes.
    const auto chosen = desktop::services().colour(m_lastChosen.value_or(toQColor(m_sample)));
    if (!chosen)
        return;
    m_lastChosen = chosen;
    paintSample(fromQColor(*chosen));
    // The picked colour goes into the member for the current row after being drawn in the sample.
    colourAt(lstColors->currentRow()) = m_sample;
    m_control.applyStyle();
}

void Tchange_style::Button1Click()
{
    // Resets every colour to a default-built ColorsObject and applies them.
    m_control.Colors = EditorControl::ColorsObject();
    m_control.applyStyle();
}

void Tchange_style::Button3Click()
{
    // loadScales then shows these values and, through the check-box handlers, applies them to the
    // control.
    m_control.ScaleX = EditorControl::ScaleObject{-1, 0, 2, 1};
    m_control.ScaleY = EditorControl::ScaleObject{-1, 0, 1, 1};
    loadScales();
}

// The same -1 or 0 encoding that readStyle gives the scales.
static std::int16_t flag(const QCheckBox* box) { return box->isChecked() ? -1 : 0; }

void Tchange_style::chHSEnableClick() { m_control.ScaleX.Visible = flag(chHSEnable); m_control.applyStyle(); }
void Tchange_style::chHSGridClick() { m_control.ScaleX.Grid = flag(chHSGrid); m_control.applyStyle(); }
// Index + 1 gives the Type: index 0, Samples, stores 1.
void Tchange_style::cmbHSTypeClick() { m_control.ScaleX.Type = cmbHSType->currentIndex() + 1; m_control.applyStyle(); }
void Tchange_style::chVSEnableClick() { m_control.ScaleY.Visible = flag(chVSEnable); m_control.applyStyle(); }
void Tchange_style::chVSGridClick() { m_control.ScaleY.Grid = flag(chVSGrid); m_control.applyStyle(); }
void Tchange_style::cmbVSTypeClick() { m_control.ScaleY.Type = cmbVSType->currentIndex() + 1; m_control.applyStyle(); }
void Tchange_style::cmbVSOrienClick() { m_control.ScaleY.Orientation = cmbVSOrien->currentIndex() + 1; m_control.applyStyle(); }
// Close only accepts; the changes were applied already.
void Tchange_style::Button2Click() { accept(); }

} // namespace editor
